#!/usr/bin/env bash
# The Windows builds, cross-compiled with MinGW-w64:
#   build-win32/   i686, the product: Mervolt.exe (signed, checksummed)
#   build-win64/   x86_64, the same sources for Wine, with the tests
# The asset table generator is built natively first (build-windows-host/).
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
cd "$root"

bash scripts/windows/build-deps.sh

# Header-only libraries from the host, and nothing else of /usr/include.
host_include=$root/build-windows-host/host-include
mkdir -p "$host_include"
for entry in nlohmann asio asio.hpp; do
  ln -sfn "/usr/include/$entry" "$host_include/$entry"
done

host_log=$root/build-windows-host/configure.log
cmake -S . -B build-windows-host -G Ninja -DCMAKE_BUILD_TYPE=Release \
  -DMERVOLT_TESTS=OFF -DMERVOLT_BENCHMARKS=OFF >"$host_log" 2>&1 \
  || { tail -n 40 "$host_log" >&2; exit 1; }
cmake --build build-windows-host --target mervolt_asset_table_gen
generator=$(find "$root/build-windows-host" -type f -name mervolt_asset_table_gen -perm -u+x | head -n1)

configure() {
  local folder=$1 triple=$2 tests=$3 build_type=$4
  cmake -S . -B "$folder" -G Ninja -DCMAKE_BUILD_TYPE="$build_type" \
    -DCMAKE_TOOLCHAIN_FILE="$root/cmake/toolchains/$triple.cmake" \
    -DMERVOLT_DEPS_PREFIX="$root/build-windows-deps/$triple" \
    -DMERVOLT_HOST_INCLUDE_DIR="$host_include" \
    -DMERVOLT_HOST_ASSET_TABLE_GEN="$generator" \
    -DMERVOLT_BENCHMARKS=OFF -DMERVOLT_TESTS="$tests" \
    -DCMAKE_CROSSCOMPILING_EMULATOR="$root/scripts/windows/wine-run.sh" \
    -DCMAKE_GTEST_DISCOVER_TESTS_DISCOVERY_MODE=PRE_TEST
}

export PKG_CONFIG_LIBDIR
PKG_CONFIG_LIBDIR=$root/build-windows-deps/i686-w64-mingw32/lib/pkgconfig
configure build-win32 i686-w64-mingw32 OFF Release
cmake --build build-win32

PKG_CONFIG_LIBDIR=$root/build-windows-deps/x86_64-w64-mingw32/lib/pkgconfig
# Only run under Wine: no optimisation keeps the many test sources quick to
# compile.
configure build-win64 x86_64-w64-mingw32 ON ""
# Every target must build: what the tests leave out on Windows is listed,
# with the reasons, in tests/CMakeLists.txt.
cmake --build build-win64
