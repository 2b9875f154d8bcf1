#!/usr/bin/env bash
# Sets everything up and runs every test: the unit, page and end-to-end tests
# of the Linux build, the unit tests again under AddressSanitizer and
# UndefinedBehaviorSanitizer, short fuzzing runs, and the Windows builds with
# their checks. The end-to-end tests start their own Xvfb.
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/setup.sh
bash scripts/windows/setup.sh

bash scripts/build.sh sanitize
ctest --test-dir build-sanitize -L unit --output-on-failure --no-tests=error

bash scripts/build.sh fuzz
ctest --test-dir build-fuzz -L fuzz --output-on-failure --no-tests=error

bash scripts/windows/test.sh

bash scripts/build.sh release
ctest --test-dir build --output-on-failure --no-tests=error
