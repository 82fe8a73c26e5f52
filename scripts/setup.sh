#!/usr/bin/env bash
# Installs whatever build and test packages are missing (Debian 12), then
# configures and builds the project. Safe to run again: it installs nothing
# that is present and rebuilds only what changed.
#   BUILD_DIR=...        build folder (default: build, build-asan or build-tsan)
#   KORVA_SANITIZE=1     build with AddressSanitizer and UBSan
#   KORVA_SANITIZE=thread  build with ThreadSanitizer
#   JOBS=n               parallel build jobs (default: all processors)
#   KORVA_PROGRAM_ONLY=1 only what the program and its plug-ins need: no
#                        test or benchmark packages, no tests or benchmarks
#                        built (scripts/run.sh)
set -euo pipefail
cd "$(dirname "$0")/.."

program_only=${KORVA_PROGRAM_ONLY:-0}
packages=(
    build-essential cmake pkg-config ccache
    qtbase5-dev qttools5-dev-tools
    zlib1g-dev liblcms2-dev libjpeg-dev libpng-dev
    libopencv-core-dev libopencv-imgproc-dev
    fonts-dejavu-core
    xauth xvfb
)
if [ "$program_only" != "1" ]; then
    packages+=(
        libbenchmark-dev
        imagemagick python3 python3-pil
        gimp-data unzip
    )
fi

missing=()
for p in "${packages[@]}"; do
    if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
        missing+=("$p")
    fi
done
if ((${#missing[@]})); then
    echo "==> Installing missing packages: ${missing[*]}"
    sudo=""
    if [ "$(id -u)" -ne 0 ]; then sudo="sudo"; fi
    $sudo apt-get update
    DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y --no-install-recommends "${missing[@]}"
else
    echo "==> All required packages are installed"
fi

source scripts/sanitize.sh
build_dir=${BUILD_DIR:-$default_dir}
jobs=${JOBS:-$(nproc 2>/dev/null || echo 2)}

echo "==> Configuring in $build_dir (sanitizers: $sanitize)"
cmake -S . -B "$build_dir" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DKORVA_SANITIZE=$sanitize >/dev/null
if [ "$program_only" = "1" ]; then
    echo "==> Building the program and its plug-ins with $jobs jobs"
    cmake --build "$build_dir" -j "$jobs" --target korvadesk.program
else
    echo "==> Building with $jobs jobs"
    cmake --build "$build_dir" -j "$jobs"
fi
