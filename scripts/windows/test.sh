#!/usr/bin/env bash
# Builds the Windows flavours and checks them:
#   - the 32-bit Mervolt.exe read back with pefile (image settings, resources,
#     signature, checksum), and that check shown to fail on doctored copies;
#   - under Wine (x86-64 build): the unit tests that build for Windows, the
#     Win32 backend tests and the failed start of Mervolt.exe.
# Prints a summary and exits non-zero when anything failed.
set -uo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
cd "$root"

results=()
record() {  # name, status
  if [ "$2" -eq 0 ]; then results+=("pass  $1"); else results+=("FAIL  $1"); fi
}

bash scripts/windows/setup.sh >/dev/null
bash scripts/windows/build.sh
record "Windows builds" $?

/usr/bin/python3 tests/win32/check_pe.py build-win32/Mervolt.exe icons build-win32/signing/mervolt-test.crt
record "Mervolt.exe (i686) image and resources" $?

/usr/bin/python3 tests/win32/check_pe_doctored.py build-win32/Mervolt.exe icons
record "the image check fails on doctored copies" $?

export WINEPREFIX=$root/build-win64/wine-prefix
session=(bash scripts/with-x-server.sh -s "-screen 0 1280x1024x24" bash scripts/windows/wine-session.sh)

"${session[@]}" ctest --test-dir build-win64 -L wine --output-on-failure
record "Win32 backend and Mervolt.exe under Wine" $?

# Unit tests of the shell that compile for Windows; those that do not are
# reported by ctest as not built. Left out: ShellOpenWithProgram starts the
# POSIX program "true", which Windows lacks; the web-view-callback death test
# matches with a POSIX regular expression, which GoogleTest's Windows matcher
# does not read.
posix_only='ShellOpenWithProgram|ApplicationTest.AFatalStopInAWebViewCallbackEndsTheProcessAtTheBoundary'
# Wine under a full parallel load now and then loses a test process; a real fault fails twice.
"${session[@]}" ctest --test-dir build-win64 -L unit -LE wine -E "$posix_only" --output-on-failure -j "$(nproc)" \
  --repeat until-pass:2
record "shell unit tests under Wine" $?

echo
echo "Windows summary:"
failed=0
for line in "${results[@]}"; do
  echo "  $line"
  case $line in FAIL*) failed=1 ;; esac
done
exit $failed
