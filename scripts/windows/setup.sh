#!/usr/bin/env bash
# Installs what the Windows cross builds need: the MinGW-w64 compilers, Wine,
# pefile, osslsigncode, and deb-src entries (in
# /etc/apt/sources.list.d/mervolt-src.sources, from the same archive as the
# machine's own bookworm entry) so that the cross dependencies can be built
# from Debian's source packages: the main suite first; the next release's
# sources only as a fallback for a package whose bookworm tarball the archive
# no longer serves (uriparser).
# Safe to run again.
set -euo pipefail

packages=(
  g++-mingw-w64-i686-posix g++-mingw-w64-x86-64-posix
  wine64 python3-pefile osslsigncode openssl dpkg-dev xvfb xauth
)

sources=/etc/apt/sources.list.d/mervolt-src.sources

# The archive address of this machine's own bookworm entry (deb822 or one-line
# form), so that the source packages come through the user's mirror or proxy.
bookworm_uris() {
  local file
  for file in /etc/apt/sources.list.d/*.sources; do
    [ -f "$file" ] && [ "$file" != "$sources" ] || continue
    awk 'BEGIN { RS = ""; FS = "\n" }
         {
           types = ""; uris = ""; suites = ""
           for (i = 1; i <= NF; i++) {
             if ($i ~ /^Types:/) types = $i
             if ($i ~ /^URIs:/) uris = $i
             if ($i ~ /^Suites:/) suites = $i
           }
           if (types ~ /[ \t]deb([ \t]|$)/ && suites ~ /[ \t]bookworm([ \t]|$)/) {
             sub(/^URIs:[ \t]*/, "", uris); print uris; exit
           }
         }' "$file"
  done
  for file in /etc/apt/sources.list /etc/apt/sources.list.d/*.list; do
    [ -f "$file" ] || continue
    sed -n -E 's/^deb[[:space:]]+(\[[^]]*\][[:space:]]+)?([^[:space:]]+)[[:space:]]+bookworm[[:space:]].*/\2/p' "$file"
  done
}
uris=$(bookworm_uris | sed -n 1p)
if [ -z "$uris" ]; then
  echo "no bookworm entry in this machine's apt sources: cannot add Debian's source packages" >&2
  exit 1
fi

stanza="Types: deb-src
URIs: $uris
Suites: bookworm trixie
Components: main
Signed-By: /usr/share/keyrings/debian-archive-keyring.gpg"
need_update=0
if [ "$(cat "$sources" 2>/dev/null)" != "$stanza" ]; then
  printf '%s\n' "$stanza" > "$sources"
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
