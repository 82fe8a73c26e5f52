#!/usr/bin/env bash
# Installs what is missing, builds, and runs the whole test suite with ctest.
#   KORVA_SANITIZE=1 bash scripts/test.sh        runs it under ASan and UBSan.
#   KORVA_SANITIZE=thread bash scripts/test.sh   runs the generator's threaded
#       tests under ThreadSanitizer (ctest arguments choose other tests).
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh
source scripts/sanitize.sh
build_dir=${BUILD_DIR:-$default_dir}
jobs=${JOBS:-$(nproc 2>/dev/null || echo 2)}
echo "==> Running the test suite"
cd "$build_dir"
if [ "$sanitize" = thread ] && [ $# -eq 0 ]; then
    # Qt is not built with ThreadSanitizer: the suite's widget tests would
    # mostly report Qt's own hand-overs, so the threaded engine, and the
    # glyphs its lanes share, are what runs.
    set -- -R '^(tst_fntgenerator|tst_glyphcache|tst_lanepool)'
fi
exec ctest --output-on-failure -j "$jobs" "$@"
