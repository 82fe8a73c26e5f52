#!/usr/bin/env bash
# Installs what is missing, builds, and runs the whole test suite with ctest,
# then once more under a German locale.
#   KORVA_SANITIZE=1 bash scripts/test.sh        runs it under ASan and UBSan.
#   KORVA_SANITIZE=thread bash scripts/test.sh   runs it under ThreadSanitizer.
#   Arguments after the command go to ctest (-R <regex> chooses tests).
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh
source scripts/sanitize.sh
build_dir=${BUILD_DIR:-$default_dir}
jobs=${JOBS:-$(nproc 2>/dev/null || echo 2)}

# The second run's language: German writes numbers, sizes and the system's
# reasons otherwise than English, and its locale is only there once built.
second_locale=de_DE.UTF-8
if ! locale -a 2>/dev/null | grep -qix 'de_DE\.utf-\?8'; then
    echo "==> Building the $second_locale locale"
    sudo=""
    if [ "$(id -u)" -ne 0 ]; then sudo="sudo"; fi
    $sudo localedef -i de_DE -f UTF-8 "$second_locale"
fi

cd "$build_dir"
status=0
echo "==> Running the test suite"
ctest --output-on-failure -j "$jobs" "$@" || status=$?
echo "==> Running the test suite again under $second_locale"
env -u LC_ALL -u LANGUAGE -u LC_MESSAGES -u LC_NUMERIC -u LC_CTYPE LANG="$second_locale" \
    ctest --output-on-failure -j "$jobs" "$@" || status=$?
exit "$status"
