#!/usr/bin/env bash
# Installs what is missing, builds, and runs the whole test suite with ctest.
#   KORVA_SANITIZE=1 bash scripts/test.sh   runs it under ASan and UBSan.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh
default_dir=build
if [ "${KORVA_SANITIZE:-0}" = "1" ]; then default_dir=build-asan; fi
build_dir=${BUILD_DIR:-$default_dir}
jobs=${JOBS:-$(nproc 2>/dev/null || echo 2)}
echo "==> Running the test suite"
cd "$build_dir"
exec ctest --output-on-failure -j "$jobs" "$@"
