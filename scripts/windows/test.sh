#!/usr/bin/env bash
# Builds the Windows flavours and checks them:
#   - the 32-bit Mervolt.exe read back with pefile (image settings, resources,
#     signature, checksum), and that check shown to fail on doctored copies;
#   - under Wine (x86-64 build): the Win32 backend tests, the failed start of
#     Mervolt.exe and the shell's unit tests, group by group.
# Prints a summary, with what the Windows build leaves out of the tests and
# why, and exits non-zero when anything failed; a failed build ends the run.
set -uo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
cd "$root"

results=()
record() {  # name, status
  if [ "$2" -eq 0 ]; then results+=("pass  $1"); else results+=("FAIL  $1"); fi
}

# The checks of a finished build.
check_builds() {
  /usr/bin/python3 tests/win32/check_pe.py build-win32/Mervolt.exe icons build-win32/signing/mervolt-test.crt
  record "Mervolt.exe (i686) image and resources" $?

  /usr/bin/python3 tests/win32/check_pe_doctored.py build-win32/Mervolt.exe icons
  record "the image check fails on doctored copies" $?

  export WINEPREFIX=$root/build-win64/wine-prefix
  local session=(bash scripts/with-x-server.sh -s "-screen 0 1280x1024x24" bash scripts/windows/wine-session.sh)

  "${session[@]}" ctest --test-dir build-win64 -L wine --output-on-failure
  record "Win32 backend and Mervolt.exe under Wine" $?

  # The shell's unit tests, group by group, so that the summary names each; a
  # group without tests fails.
  local folder group
  for folder in tests/unit/*/; do
    group=unit/$(basename "$folder")
    [ -f "$folder/CMakeLists.txt" ] || continue
    if grep -q "^FOLDER $group:" "$left_out"; then continue; fi
    "${session[@]}" ctest --test-dir "build-win64/tests/$group" -L unit --no-tests=error \
      --output-on-failure -j "$(nproc)"
    record "$group under Wine" $?
  done
}

# What the Windows build leaves out of the tests, with the reasons: the list in
# tests/CMakeLists.txt, as the build wrote it.
left_out=build-win64/tests-left-out.txt

bash scripts/windows/setup.sh >/dev/null
bash scripts/windows/build.sh
built=$?
record "Windows builds" $built
if [ $built -eq 0 ]; then
  check_builds
fi

echo
echo "Windows summary:"
failed=0
for line in "${results[@]}"; do
  echo "  $line"
  case $line in FAIL*) failed=1 ;; esac
done
if [ -f "$left_out" ]; then
  echo "Left out of the Windows tests, with the reasons (tests/CMakeLists.txt):"
  sed 's/^/  /' "$left_out"
fi
exit $failed
