#!/usr/bin/env bash
# Installs everything that building, running and testing Mervolt needs:
# Debian packages with apt-get and the page's packages from its lock file.
# Safe to run again: what is there already is left as it is.
set -euo pipefail
cd "$(dirname "$0")/.."

packages=(
  # build
  cmake ninja-build g++ pkg-config python3 git ca-certificates
  libgtk-3-dev libwebkit2gtk-4.1-dev
  libbrotli-dev libpcre2-dev nlohmann-json3-dev liburiparser-dev libasio-dev libssl-dev
  # tests, fuzzing, benchmarks
  libgtest-dev libgmock-dev libbenchmark-dev clang libclang-rt-14-dev
  hyperfine time x11-apps
  # end-to-end: a real window under Xvfb, real input events, the X clipboard,
  # window properties (xprop, xwininfo) and a window manager for maximising
  # and move drags
  xvfb xauth xdotool xclip x11-xkb-utils x11-utils imagemagick fonts-noto-cjk dbus-x11 openbox
)

missing=()
for package in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q "install ok installed" \
    || missing+=("$package")
done
if ! command -v npm >/dev/null 2>&1; then
  missing+=(nodejs npm)
fi
if [ ${#missing[@]} -gt 0 ]; then
  export DEBIAN_FRONTEND=noninteractive
  apt-get update -q
  apt-get install -y -q --no-install-recommends "${missing[@]}"
fi

# An older Node.js than the page's tools declare would fail only later, deep in the bundler.
python3 page/node_engines.py needs page/package-lock.json "$(node --version)"
if [ ! -d page/node_modules ] || [ page/package-lock.json -nt page/node_modules ]; then
  npm --prefix page ci --no-audit --no-fund
  touch page/node_modules
fi
