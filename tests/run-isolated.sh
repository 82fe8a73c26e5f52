#!/bin/sh
# Runs one test program with the offscreen platform and a private HOME and
# XDG tree that is removed afterwards.
set -u
scratch=$(mktemp -d "${TMPDIR:-/tmp}/korva-test.XXXXXX") || exit 1
trap 'rm -rf "$scratch"' EXIT
mkdir -p "$scratch/home" "$scratch/config" "$scratch/data" "$scratch/cache" "$scratch/runtime"
chmod 700 "$scratch/runtime"
# Only read by sanitizer builds: the known leaks of Qt's offscreen platform
# and the hand-overs inside Qt that ThreadSanitizer cannot see are
# suppressed, undefined behaviour stops the test with a stack.
here=$(cd "$(dirname "$0")" && pwd)
export LSAN_OPTIONS="${LSAN_OPTIONS:-suppressions=$here/lsan.supp:print_suppressions=0}"
export UBSAN_OPTIONS="${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}"
export TSAN_OPTIONS="${TSAN_OPTIONS:-suppressions=$here/tsan.supp:print_suppressions=0}"
HOME="$scratch/home" \
XDG_CONFIG_HOME="$scratch/config" \
XDG_DATA_HOME="$scratch/data" \
XDG_CACHE_HOME="$scratch/cache" \
XDG_RUNTIME_DIR="$scratch/runtime" \
QT_QPA_PLATFORM="${KORVA_TEST_PLATFORM:-offscreen}" \
TMPDIR="$scratch" \
"$@"
