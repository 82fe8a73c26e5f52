#!/bin/sh
# Runs one test program with the offscreen platform and a private HOME and
# XDG tree that is removed afterwards.
set -u
scratch=$(mktemp -d "${TMPDIR:-/tmp}/korva-test.XXXXXX") || exit 1
trap 'rm -rf "$scratch"' EXIT
mkdir -p "$scratch/home" "$scratch/config" "$scratch/data" "$scratch/cache" "$scratch/runtime"
chmod 700 "$scratch/runtime"
HOME="$scratch/home" \
XDG_CONFIG_HOME="$scratch/config" \
XDG_DATA_HOME="$scratch/data" \
XDG_CACHE_HOME="$scratch/cache" \
XDG_RUNTIME_DIR="$scratch/runtime" \
QT_QPA_PLATFORM="${KORVA_TEST_PLATFORM:-offscreen}" \
TMPDIR="$scratch" \
"$@"
