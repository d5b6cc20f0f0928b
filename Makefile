# The two commands a new user types are `make run` and `make test`.
BUILD     ?= build
ASAN      ?= build-asan
FUZZBUILD ?= build-fuzz
JOBS      ?= $(shell nproc)
FUZZ_MINUTES ?= 10
CMAKE_GEN  = -G Ninja
# The builds of `make test` allow no warning.
WERROR     = -DHALVORAN_WERROR=ON

.PHONY: all deps configure build run test test-asan fuzz fuzz-run fuzz-long bench clean web web-run web-test web-bench \
        install uninstall deb

all: build

# The package groups a target needs (scripts/install-deps.sh): a target
# sets them for itself and for what it builds first.
DEPS_GROUPS = build
test: DEPS_GROUPS = build test web fuzz bench
test-asan: DEPS_GROUPS = build test
fuzz: DEPS_GROUPS = build fuzz
bench: DEPS_GROUPS = build bench
web web-run web-test web-bench: DEPS_GROUPS = build web

deps:
	@bash scripts/install-deps.sh $(DEPS_GROUPS)

configure: deps
	@cmake -S . -B $(BUILD) $(CMAKE_GEN) $(WERROR) -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null

# The programs, the help, the samples and the man pages; no test,
# benchmark or fuzzer (their targets build them).
build: configure
	@cmake --build $(BUILD) -j $(JOBS) --target programs

run: build
	cd $(BUILD)/demo && ../bin/halvoran

test: build
	@cmake --build $(BUILD) -j $(JOBS)
	cd $(BUILD) && ctest --no-tests=error --output-on-failure -j $(JOBS)
	@$(MAKE) --no-print-directory test-asan
	@$(MAKE) --no-print-directory fuzz-run
	@$(MAKE) --no-print-directory web-test

# The same tests once more with AddressSanitizer and UBSan, without benchmarks.
test-asan: deps
	@cmake -S . -B $(ASAN) $(CMAKE_GEN) $(WERROR) -DCMAKE_BUILD_TYPE=Debug -DHALVORAN_SANITIZE=ON -DHALVORAN_BENCH=OFF >/dev/null
	@cmake --build $(ASAN) -j $(JOBS)
	cd $(ASAN) && ASAN_OPTIONS=detect_leaks=0 ctest --no-tests=error --output-on-failure -j $(JOBS)

fuzz: deps
	@CC=clang CXX=clang++ cmake -S . -B $(FUZZBUILD) $(CMAKE_GEN) $(WERROR) -DCMAKE_BUILD_TYPE=RelWithDebInfo -DHALVORAN_FUZZ=ON -DHALVORAN_BENCH=OFF >/dev/null
	@cmake --build $(FUZZBUILD) -j $(JOBS) --target fuzzers

# A short run of every fuzz target over its committed seeds.
fuzz-run: fuzz
	@bash scripts/fuzz-run.sh $(FUZZBUILD)/bin

# A campaign: FUZZ_MINUTES minutes a target on every core (make fuzz-long FUZZ_MINUTES=60).
fuzz-long: fuzz
	@FUZZ_SECONDS=$$(( $(FUZZ_MINUTES) * 60 )) FUZZ_FORKS=$(JOBS) bash scripts/fuzz-run.sh $(FUZZBUILD)/bin

bench: build
	@cmake --build $(BUILD) -j $(JOBS)
	@ls $(BUILD)/bin/bench_* >/dev/null 2>&1 || { echo "no benchmark was built" >&2; exit 1; }
	@for b in $(BUILD)/bin/bench_*; do [ -x "$$b" ] && "$$b"; done

# The workbench as a web page (WebAssembly, Debian's emscripten). It takes
# the font table and the sample folder from the native build; emscripten's
# cache lives in $(WEB), seeded with links to Debian's prebuilt libraries.
# It is built for size (what a first visit downloads), its hot parts for
# speed (src/frontends/web/CMakeLists.txt), the kernels with SIMD. $(WEB)/site holds exactly the files
# to publish; make web-run PORT=N
# serves it on that port (8086 unless given).
WEB     ?= build-web
PORT    ?= 8086
WEB_ENV  = EM_CACHE=$(CURDIR)/$(WEB)/emcache EM_FROZEN_CACHE= NODE_PATH=/usr/share/nodejs
web: configure
	@cmake --build $(BUILD) -j $(JOBS) --target halvoran_system demo
	@[ -e $(WEB)/emcache/sysroot ] || { mkdir -p $(WEB)/emcache && \
	  cp -rs /usr/share/emscripten/cache/sysroot /usr/share/emscripten/cache/sysroot_install.stamp $(WEB)/emcache/; }
	@$(WEB_ENV) emcmake cmake -S . -B $(WEB) $(CMAKE_GEN) $(WERROR) -DCMAKE_BUILD_TYPE=MinSizeRel -DHALVORAN_NATIVE_BUILD=$(CURDIR)/$(BUILD) >/dev/null
	@$(WEB_ENV) cmake --build $(WEB) -j $(JOBS)

web-run: web
	@node scripts/web-serve.mjs $(WEB)/site $(PORT)

# The page in Debian's chromium, compared with the headless runner.
web-test: web
	@cmake --build $(BUILD) -j $(JOBS) --target halvoran-headless halvoran-im
	@node tests/web/browser_test.mjs $(WEB) $(BUILD)

# The web build's speed beside the native build's (figures, not tests).
web-bench: web
	@$(WEB_ENV) cmake --build $(WEB) -j $(JOBS) --target web-bench-programs
	@cmake --build $(BUILD) -j $(JOBS) --target halvoran-headless
	@node bench/web/web_bench.mjs $(WEB) $(BUILD)

# make install [PREFIX=/usr/local] [DESTDIR=...]: the programs in bin/, the
# help and samples in share/halvoran/, the man pages, desktop entry, icons,
# MIME types, thumbnailer and bash completion where the desktop finds them.
# make uninstall removes exactly what the last install wrote
# (CPack rewrites install_manifest.txt, so the install keeps a copy, with
# DESTDIR in front of each name as the files were written.)
PREFIX ?= /usr/local
install: build
	@DESTDIR="$(DESTDIR)" cmake --install $(BUILD) --prefix "$(PREFIX)"
	@sed 's|^|$(DESTDIR)|' $(BUILD)/install_manifest.txt > $(BUILD)/installed-files.txt

uninstall:
	@cmake -DMANIFEST=$(BUILD)/installed-files.txt -P packaging/uninstall.cmake

# The Debian package: $(BUILD)/halvoran_<version>_<arch>.deb.
deb: build
	@cd $(BUILD) && cpack -G DEB

clean:
	rm -rf $(BUILD) $(ASAN) $(FUZZBUILD) $(WEB)
