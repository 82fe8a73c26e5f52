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
    zlib1g-dev liblcms2-dev libjpeg-dev libpng-dev libfontconfig-dev
    libopencv-core-dev libopencv-imgproc-dev
    fonts-dejavu-core
    xauth xvfb
)
if [ "$program_only" != "1" ]; then
    packages+=(
        libbenchmark-dev
        imagemagick python3 python3-pil
        gimp-data unzip
        # What ordinary desktops have and the suite must hold with: the
        # fonts that Ghostscript brings (symbol, dingbat and CJK fallback
        # families) and a second language.
        fonts-urw-base35 fonts-droid-fallback locales
    )
fi

# One query for the whole list: a package that is not installed, or that
# dpkg has never heard of, is missing.
installed=$(dpkg-query -W -f='${db:Status-Abbrev} ${Package}\n' "${packages[@]}" 2>/dev/null |
    awk '$1 == "ii" { print $2 }' || true)
missing=()
for p in "${packages[@]}"; do
    if ! grep -qxF "$p" <<<"$installed"; then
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

# The program's build is known to be current when no source file or folder
# changed since it last succeeded and its files are there: then even the
# build tool's own check (most of a second) is skipped.
program_stamp="$build_dir/.korva-program-built"
sources=(CMakeLists.txt cmake common fntgenerator plugins resources presets)
if [ "$program_only" = "1" ] && [ -f "$program_stamp" ] &&
    [ -x "$build_dir/bin/korvadesk.fntgenerator" ] && [ -d "$build_dir/bin/plugins" ] &&
    [ -z "$(find "${sources[@]}" -newer "$program_stamp" -print -quit)" ]; then
    echo "==> The program in $build_dir is up to date"
    exit 0
fi

# A configured tree reconfigures itself when a list file changes; only a new
# tree, or one made with other sanitizers, needs cmake's configure step.
if [ "$program_only" != "1" ] || ! grep -qx "KORVA_SANITIZE:[A-Z]*=$sanitize" "$build_dir/CMakeCache.txt" 2>/dev/null; then
    echo "==> Configuring in $build_dir (sanitizers: $sanitize)"
    cmake -S . -B "$build_dir" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DKORVA_SANITIZE=$sanitize >/dev/null
fi
if [ "$program_only" = "1" ]; then
    echo "==> Building the program and its plug-ins with $jobs jobs"
    # Stamped with the time the build started, so that a file changed
    # during the build is built again next time.
    touch "$program_stamp.new"
    cmake --build "$build_dir" -j "$jobs" --target korvadesk.program
    mv "$program_stamp.new" "$program_stamp"
else
    echo "==> Building with $jobs jobs"
    cmake --build "$build_dir" -j "$jobs"
fi
