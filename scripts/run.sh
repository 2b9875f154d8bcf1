#!/usr/bin/env bash
# Sets everything up, builds Mervolt and starts it. Needs a display; without
# one, run it as: xvfb-run -a bash scripts/run.sh
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh
bash scripts/build.sh release
exec build/mervolt "$@"
