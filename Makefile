# The two commands a new user types are `make run` and `make test`.
BUILD     ?= build
ASAN      ?= build-asan
FUZZBUILD ?= build-fuzz
JOBS      ?= $(shell nproc)
CMAKE_GEN  = -G Ninja
# The builds of `make test` allow no warning.
WERROR     = -DHALVORAN_WERROR=ON

.PHONY: all deps configure build run test test-asan fuzz fuzz-run bench clean

all: build

deps:
	@bash scripts/install-deps.sh

configure: deps
	@cmake -S . -B $(BUILD) $(CMAKE_GEN) $(WERROR) -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null

build: configure
	@cmake --build $(BUILD) -j $(JOBS)

run: build
	cd $(BUILD)/demo && ../bin/halvoran

test: build
	cd $(BUILD) && ctest --output-on-failure -j $(JOBS)
	@$(MAKE) --no-print-directory test-asan
	@$(MAKE) --no-print-directory fuzz-run

# The same tests once more with AddressSanitizer and UBSan, without benchmarks.
test-asan: deps
	@cmake -S . -B $(ASAN) $(CMAKE_GEN) $(WERROR) -DCMAKE_BUILD_TYPE=Debug -DHALVORAN_SANITIZE=ON -DHALVORAN_BENCH=OFF >/dev/null
	@cmake --build $(ASAN) -j $(JOBS)
	cd $(ASAN) && ASAN_OPTIONS=detect_leaks=0 ctest --output-on-failure -j $(JOBS)

fuzz: deps
	@CC=clang CXX=clang++ cmake -S . -B $(FUZZBUILD) $(CMAKE_GEN) $(WERROR) -DCMAKE_BUILD_TYPE=RelWithDebInfo -DHALVORAN_FUZZ=ON -DHALVORAN_BENCH=OFF >/dev/null
	@cmake --build $(FUZZBUILD) -j $(JOBS) --target fuzzers

# A short run of every fuzz target over its committed seeds.
fuzz-run: fuzz
	@bash scripts/fuzz-run.sh $(FUZZBUILD)/bin

bench: build
	@for b in $(BUILD)/bin/bench_*; do [ -x "$$b" ] && "$$b"; done

clean:
	rm -rf $(BUILD) $(ASAN) $(FUZZBUILD)
