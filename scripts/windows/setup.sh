#!/usr/bin/env bash
# Installs what the Windows cross builds need: the MinGW-w64 compilers, Wine,
# pefile, osslsigncode, and deb-src entries so that the cross dependencies can
# be built from Debian's source packages: the main suite first; the next
# release's sources only as a fallback for a package whose bookworm tarball
# the archive no longer serves (uriparser).
# Safe to run again.
set -euo pipefail

packages=(
  g++-mingw-w64-i686-posix g++-mingw-w64-x86-64-posix
  wine64 python3-pefile osslsigncode openssl dpkg-dev xvfb xauth
)

sources=/etc/apt/sources.list.d/mervolt-src.sources
need_update=0
if ! grep -qs trixie "$sources"; then
  cat > "$sources" <<'STANZA'
Types: deb-src
URIs: http://deb.debian.org/debian
Suites: bookworm trixie
Components: main
Signed-By: /usr/share/keyrings/debian-archive-keyring.gpg
STANZA
  need_update=1
fi

missing=()
for package in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q "install ok installed" \
    || missing+=("$package")
done
if [ ${#missing[@]} -gt 0 ] || [ "$need_update" = 1 ]; then
  export DEBIAN_FRONTEND=noninteractive
  apt-get update -q
fi
if [ ${#missing[@]} -gt 0 ]; then
  apt-get install -y -q --no-install-recommends "${missing[@]}"
fi
