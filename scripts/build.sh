#!/usr/bin/env bash
# Configures and builds one flavour of Mervolt into its own folder.
#   build.sh            the program and its tests            -> build/
#   build.sh sanitize   AddressSanitizer + UBSan, unit tests -> build-sanitize/
#   build.sh fuzz       clang libFuzzer targets              -> build-fuzz/
set -euo pipefail
cd "$(dirname "$0")/.."

flavour=${1:-release}
case "$flavour" in
  release)
    folder=build
    cmake -S . -B "$folder" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo ;;
  sanitize)
    folder=build-sanitize
    cmake -S . -B "$folder" -G Ninja -DCMAKE_BUILD_TYPE=Debug -DMERVOLT_SANITIZE=ON \
      -DMERVOLT_BENCHMARKS=OFF ;;
  fuzz)
    folder=build-fuzz
    CC=clang CXX=clang++ cmake -S . -B "$folder" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
      -DMERVOLT_FUZZ=ON -DMERVOLT_BENCHMARKS=OFF ;;
  *)
    echo "unknown flavour: $flavour (release, sanitize or fuzz)" >&2
    exit 2 ;;
esac
if [ "$flavour" = fuzz ]; then
  # Only the fuzz targets: the rest of the tree is built and tested elsewhere.
  mapfile -t targets < <(cmake --build "$folder" --target help | sed -n 's/^\(mervolt_fuzz_[A-Za-z0-9_]*\):.*/\1/p')
  cmake --build "$folder" --target "${targets[@]}"
else
  cmake --build "$folder"
fi
