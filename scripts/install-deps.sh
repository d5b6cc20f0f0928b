#!/usr/bin/env bash
# Installs the Debian packages of the named groups, only those that are
# missing: install-deps.sh build [test] [web] [fuzz] [bench] (build when
# none is named). Runs apt-get through sudo when not root. Each make target
# names the groups it needs; the README says which.
set -euo pipefail

# One list per group, by what needs it.
# build: compiling the programs (make build, make run).
build=(
  cmake ninja-build g++ make pkg-config
  libsdl2-dev libpng-dev libjpeg-dev zlib1g-dev libtiff-dev libstb-dev
  console-setup-linux scdoc dpkg-dev
  libgstreamer1.0-dev libgstreamer-plugins-base1.0-dev
  gstreamer1.0-plugins-base gstreamer1.0-plugins-good gstreamer1.0-tools
)
# test: the unit and end-to-end tests, the window tests under a virtual
# display, and the parallel batch runs (rsync carries parallel's transfers
# to other machines).
test=(
  libgtest-dev libgmock-dev
  xvfb xdotool imagemagick openbox
  parallel rsync
  desktop-file-utils shared-mime-info man-db lintian
)
# web: the WebAssembly build and the browser tests.
web=(
  emscripten node-acorn chromium nodejs
)
# fuzz: the libFuzzer targets.
fuzz=(
  clang libclang-rt-14-dev
)
# bench: the benchmarks, the library they are measured beside, and strace
# for the system calls an image costs.
bench=(
  libbenchmark-dev libopencv-dev python3-opencv strace
)

groups=("$@")
[ ${#groups[@]} -gt 0 ] || groups=(build)
packages=()
for g in "${groups[@]}"; do
  case "$g" in
    build) packages+=("${build[@]}") ;;
    test) packages+=("${test[@]}") ;;
    web)
      packages+=("${web[@]}")
      # npm comes with some builds of nodejs; Debian's own nodejs needs the package.
      command -v npm >/dev/null || packages+=(npm)
      ;;
    fuzz) packages+=("${fuzz[@]}") ;;
    bench) packages+=("${bench[@]}") ;;
    *) echo "install-deps.sh: no group \"$g\" (build, test, web, fuzz, bench)" >&2; exit 2 ;;
  esac
done

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed'; then
    missing+=("$p")
  fi
done
if [ ${#missing[@]} -gt 0 ]; then
  echo "Installing: ${missing[*]}"
  sudo=""
  [ "$(id -u)" -ne 0 ] && sudo="sudo"
  export DEBIAN_FRONTEND=noninteractive
  $sudo apt-get update -qq
  $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi

# The browser tests' driver, pinned by its lockfile; it uses the system's
# chromium and downloads no browser of its own.
if [[ " ${groups[*]} " == *" web "* ]]; then
  web_tests="$(dirname "$0")/../tests/web"
  if [ ! -d "$web_tests/node_modules/puppeteer-core" ]; then
    PUPPETEER_SKIP_DOWNLOAD=1 npm ci --prefix "$web_tests" --no-audit --no-fund --loglevel=error
  fi
fi
