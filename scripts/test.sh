#!/usr/bin/env bash
# Installs what is missing, builds, and runs the whole test suite with ctest.
#   KORVA_SANITIZE=1 bash scripts/test.sh        runs it under ASan and UBSan.
#   KORVA_SANITIZE=thread bash scripts/test.sh   runs it under ThreadSanitizer.
#   Arguments after the command go to ctest (-R <regex> chooses tests).
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh
source scripts/sanitize.sh
build_dir=${BUILD_DIR:-$default_dir}
jobs=${JOBS:-$(nproc 2>/dev/null || echo 2)}
echo "==> Running the test suite"
cd "$build_dir"
exec ctest --output-on-failure -j "$jobs" "$@"
