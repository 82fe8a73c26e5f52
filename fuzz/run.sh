#!/usr/bin/env bash
# Builds the fuzz targets with clang, libFuzzer, ASan and UBSan, and runs one.
#   bash fuzz/run.sh <name> [seconds]     e.g. bash fuzz/run.sh imagereaders 300
set -euo pipefail
cd "$(dirname "$0")/.."
name=${1:?name of the fuzz target, e.g. korvafileio}
seconds=${2:-120}
build_dir=${BUILD_DIR:-build-fuzz}
if ! command -v clang++ >/dev/null; then
    echo "==> Fuzzing needs clang with libFuzzer: apt-get install clang" >&2
    exit 1
fi
cmake -S . -B "$build_dir" -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ \
    -DCMAKE_CXX_FLAGS=-fsanitize=fuzzer-no-link -DCMAKE_C_FLAGS=-fsanitize=fuzzer-no-link \
    -DKORVA_FUZZ=ON -DKORVA_SANITIZE=ON -DKORVA_BUILD_TESTS=OFF -DKORVA_BUILD_BENCH=OFF >/dev/null
cmake --build "$build_dir" -j "${JOBS:-$(nproc)}" --target "fuzz_$name"
work=$(mktemp -d)
cp -r "fuzz/corpus/$name/." "$work/" 2>/dev/null || true
export QT_QPA_PLATFORM=offscreen
exec "$build_dir/fuzz/fuzz_$name" "$work" -max_total_time="$seconds" -rss_limit_mb=1024 -malloc_limit_mb=1024
