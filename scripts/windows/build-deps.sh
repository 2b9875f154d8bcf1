#!/usr/bin/env bash
# Builds the libraries that the Windows builds link (Brotli, PCRE2, uriparser,
# GoogleTest) from Debian's source packages, as static libraries, once per
# target, into build-windows-deps/<triple>/ with pkg-config files.
# A prefix that is already complete is reused.
#   build-deps.sh [triple...]   default: i686-w64-mingw32 x86_64-w64-mingw32
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
deps=$root/build-windows-deps
sources=$deps/src
jobs=$(nproc)

triples=("$@")
[ ${#triples[@]} -gt 0 ] || triples=(i686-w64-mingw32 x86_64-w64-mingw32)

fetch_sources() {
  mkdir -p "$sources"
  cd "$sources"
  local package
  for package in brotli pcre2 googletest uriparser; do
    if ls "$package"_*.orig.tar.* >/dev/null 2>&1; then continue; fi
    # The main suite's version; should its tarball be gone from the archive,
    # the next release's source of the same library.
    apt-get source --download-only "$package/bookworm" >/dev/null 2>&1 \
      || apt-get source --download-only "$package/trixie" >/dev/null 2>&1 || true
    ls "$package"_*.orig.tar.* >/dev/null 2>&1 \
      || { echo "no source tarball for $package (run scripts/windows/setup.sh)" >&2; exit 1; }
  done
}

# Unpacks the upstream tarball of $1 into $sources/$1 and prints the folder.
unpack() {
  local package=$1 tarball
  tarball=$(ls "$sources/$package"_*.orig.tar.* | sort -V | head -n1)
  if [ ! -d "$sources/$package" ]; then
    mkdir -p "$sources/$package.tmp"
    tar -xf "$tarball" -C "$sources/$package.tmp" --strip-components=1
    mv "$sources/$package.tmp" "$sources/$package"
  fi
  echo "$sources/$package"
}

cmake_build() {
  local triple=$1 name=$2 source=$3
  shift 3
  local work=$deps/work/$triple/$name
  cmake -S "$source" -B "$work" -G Ninja \
    -DCMAKE_TOOLCHAIN_FILE="$root/cmake/toolchains/$triple.cmake" \
    -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX="$deps/$triple" \
    -DCMAKE_POLICY_DEFAULT_CMP0091=NEW "$@" >"$work.log" 2>&1 \
    || { tail -n 30 "$work.log" >&2; return 1; }
  cmake --build "$work" -j "$jobs" >>"$work.log" 2>&1 && cmake --install "$work" >>"$work.log" 2>&1 \
    || { tail -n 30 "$work.log" >&2; return 1; }
}

# Brotli builds shared and static libraries side by side; keep the static ones
# under the plain names and describe them with our own pkg-config files.
brotli_static_only() {
  local prefix=$1 lib
  rm -f "$prefix"/lib/libbrotli*.dll.a "$prefix"/bin/libbrotli*.dll "$prefix"/lib/pkgconfig/libbrotli*.pc
  for lib in common dec enc; do
    mv "$prefix/lib/libbrotli$lib-static.a" "$prefix/lib/libbrotli$lib.a"
  done
  write_pc "$prefix" libbrotlicommon "Brotli common" "-lbrotlicommon" ""
  write_pc "$prefix" libbrotlidec "Brotli decoder" "-lbrotlidec -lbrotlicommon" ""
  write_pc "$prefix" libbrotlienc "Brotli encoder" "-lbrotlienc -lbrotlicommon" ""
}

write_pc() {
  local prefix=$1 name=$2 description=$3 libs=$4 cflags=$5
  cat >"$prefix/lib/pkgconfig/$name.pc" <<PC
prefix=$prefix
libdir=\${prefix}/lib
includedir=\${prefix}/include

Name: $name
Description: $description
Version: 0
Libs: -L\${libdir} $libs
Cflags: -I\${includedir} $cflags
PC
}

build_triple() {
  local triple=$1 prefix=$deps/$1
  if [ -f "$prefix/.complete" ]; then
    echo "deps for $triple: reused $prefix"
    return
  fi
  echo "deps for $triple: building into $prefix"
  rm -rf "$prefix" "$deps/work/$triple"
  mkdir -p "$prefix/lib/pkgconfig" "$deps/work/$triple"

  cmake_build "$triple" brotli "$(unpack brotli)" -DBROTLI_DISABLE_TESTS=ON
  brotli_static_only "$prefix"

  cmake_build "$triple" pcre2 "$(unpack pcre2)" -DBUILD_SHARED_LIBS=OFF \
    -DPCRE2_BUILD_PCRE2_8=ON -DPCRE2_BUILD_PCRE2_16=OFF -DPCRE2_BUILD_PCRE2_32=OFF \
    -DPCRE2_SUPPORT_UNICODE=ON -DPCRE2_SUPPORT_JIT=OFF -DPCRE2_BUILD_PCRE2GREP=OFF \
    -DPCRE2_BUILD_TESTS=OFF
  write_pc "$prefix" libpcre2-8 "PCRE2, 8-bit code units" "-lpcre2-8" "-DPCRE2_STATIC"

  cmake_build "$triple" uriparser "$(unpack uriparser)" -DBUILD_SHARED_LIBS=OFF \
    -DURIPARSER_BUILD_DOCS=OFF -DURIPARSER_BUILD_TESTS=OFF -DURIPARSER_BUILD_TOOLS=OFF \
    -DURIPARSER_BUILD_WCHAR_T=ON
  write_pc "$prefix" liburiparser "uriparser" "-luriparser" "-DURI_STATIC_BUILD"

  cmake_build "$triple" googletest "$(unpack googletest)" -DBUILD_SHARED_LIBS=OFF \
    -DBUILD_GMOCK=ON -DINSTALL_GTEST=ON -Dgtest_disable_pthreads=OFF

  touch "$prefix/.complete"
}

fetch_sources
for triple in "${triples[@]}"; do
  build_triple "$triple"
done
