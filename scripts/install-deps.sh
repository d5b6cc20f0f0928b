#!/usr/bin/env bash
# Installs the Debian packages that building and testing need, only those
# that are missing. Runs apt-get through sudo when not root.
set -euo pipefail

packages=(
  cmake ninja-build g++ make pkg-config
  libsdl2-dev libpng-dev libjpeg-dev zlib1g-dev libtiff-dev libstb-dev
  console-setup-linux
  libgtest-dev libgmock-dev libbenchmark-dev
  clang libclang-rt-14-dev
  xvfb xdotool imagemagick openbox
  libopencv-dev python3-opencv
  emscripten node-acorn chromium nodejs
  parallel rsync
)
# npm comes with some builds of nodejs; Debian's own nodejs needs the package.
command -v npm >/dev/null || packages+=(npm)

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
web_tests="$(dirname "$0")/../tests/web"
if [ ! -d "$web_tests/node_modules/puppeteer-core" ]; then
  PUPPETEER_SKIP_DOWNLOAD=1 npm ci --prefix "$web_tests" --no-audit --no-fund --loglevel=error
fi
