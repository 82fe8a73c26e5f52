#!/bin/sh
# Compares two built trees on the layer-style chains: the fonts they write
# must be byte for byte the same, and the whole-font time is measured
# alternately, one tree after the other, so that both see the same load:
# as a pass after a whole-font pass with the same font ("font"), and as the
# first pass after the font was chosen ("font-new"), where glyphs kept from
# pass to pass do not help. Each process times five passes after one that is
# not timed.
#
#   scripts/compare-chain-builds.sh <before tree> <after tree> [rounds]
#
# Each tree must be built (cmake --build <tree>/build). The font writer
# bench/write_chain_fonts.cpp of this tree is compiled against each tree's
# engine objects, shared library and plug-ins. Extra environment, such as
# OPENCV_FOR_THREADS_NUM=1, passes through to the runs; CHAIN_FONT_DEPTH and
# CHAIN_FONT_COMPRESS=0 time the whole font at another depth or plain.
#
# Qt picks its pixel routines by processor, once per process: the fonts are
# compared and the times taken under each set this machine can run, AVX-512
# (all on), AVX2, SSE4.1 and plain (SSE2, the floor of an x86-64 build), by
# QT_NO_CPU_FEATURE. With QT_NO_CPU_FEATURE given, under that set alone.
set -eu

here=$(cd "$(dirname "$0")/.." && pwd)
before=$(cd "$1" && pwd)
after=$(cd "$2" && pwd)
rounds=${3:-10}
work=$(mktemp -d)
mkdir -m 700 "$work/runtime"
export XDG_RUNTIME_DIR="$work/runtime"
trap 'rm -rf "$work"' EXIT

# Older trees keep some headers elsewhere: every header at the top of
# fntgenerator/ before the folder was split by role, the glyph set in files/
# before it moved to engine/. The writer's folder-qualified includes reach
# them through one-line forwarding headers to the header of the same name,
# wherever it is under the tree's fntgenerator/.
forwarding_headers() { # tree, output folder
    for header in "$here"/fntgenerator/*/*.h; do
        relative=${header#"$here"/fntgenerator/}
        [ -e "$1/fntgenerator/$relative" ] && continue
        name=$(basename "$header")
        found=$(find "$1/fntgenerator" -name "$name" -type f | sort | head -n 1)
        [ -n "$found" ] || continue
        mkdir -p "$2/$(dirname "$relative")"
        echo "#include \"$found\"" >"$2/$relative"
    done
}

build_writer() { # tree, output
    forwarding_headers "$1" "$2.include"
    # The engine's objects, but not those a source deleted since the tree
    # was configured has left behind.
    dir="$1/build/fntgenerator/CMakeFiles/korvadesk.fntgenerator.core.dir"
    objects=$(find "$dir" -name '*.o' | sort | while read -r object; do
        relative=${object#"$dir"/}
        case $relative in
        *_autogen/*) echo "$object" ;;
        *) [ ! -e "$1/fntgenerator/${relative%.o}" ] || echo "$object" ;;
        esac
    done)
    # shellcheck disable=SC2046,SC2086
    c++ -std=c++17 -O2 -fPIC -DQT_NO_DEBUG -I"$here/bench" -I"$2.include" -I"$1/fntgenerator" -I"$1/fntgenerator/plugin" \
        -I"$1/common" $(pkg-config --cflags Qt5Widgets) -isystem /usr/include/opencv4 \
        "$here/bench/write_chain_fonts.cpp" $objects -o "$2" -Wl,-rpath,"$1/build/bin" \
        "$1/build/bin/libkorvadesk.common.so" $(pkg-config --libs Qt5Widgets fontconfig) -lopencv_core -lpthread
}

for side in before after; do
    eval tree=\$$side
    build_writer "$tree" "$work/$side"
done

if [ -n "${QT_NO_CPU_FEATURE+set}" ]; then
    sets="given"
else
    sets="avx512 avx2 sse4 plain"
fi
disabled_for() {
    case $1 in
    given) echo "$QT_NO_CPU_FEATURE" ;;
    avx512) echo "" ;;
    # Naming avx512f turns off "avx" as well: Qt's AVX2 routines, with its
    # SSE4.1 premultiplication.
    avx2) echo "avx512f" ;;
    sse4) echo "avx512f avx2" ;;
    plain) echo "avx512f avx2 avx sse4.2 sse4.1 ssse3 sse3" ;;
    esac
}

status=0
for routines in $sets; do
    QT_NO_CPU_FEATURE=$(disabled_for "$routines")
    export QT_NO_CPU_FEATURE
    echo "== Qt routines: $routines (QT_NO_CPU_FEATURE=\"$QT_NO_CPU_FEATURE\")"
    for side in before after; do
        eval tree=\$$side
        rm -rf "$work/$side-fonts"
        "$work/$side" "$tree/build/bin/plugins" write "$work/$side-fonts" >/dev/null
    done
    for font in "$work"/before-fonts/*.fnt; do
        name=$(basename "$font")
        if cmp -s "$font" "$work/after-fonts/$name"; then
            echo "identical  $name ($(stat -c %s "$font") bytes)"
        else
            echo "DIFFERENT  $name"
            status=1
        fi
    done

    [ "$rounds" -gt 0 ] || continue
    rm -f "$work/times"
    echo "load before: $(cut -d' ' -f1-3 /proc/loadavg)"
    for round in $(seq "$rounds"); do
        for mode in font font-new; do
            "$work/before" "$before/build/bin/plugins" $mode 5 | sed 's/^/before /' >>"$work/times"
            "$work/after" "$after/build/bin/plugins" $mode 5 | sed 's/^/after /' >>"$work/times"
        done
    done
    for side in before after; do
        eval tree=\$$side
        taskset -c 0,1 "$work/$side" "$tree/build/bin/plugins" preview 200 | sed "s/^/$side /" >>"$work/times"
    done
    echo "load after:  $(cut -d' ' -f1-3 /proc/loadavg)"

    python3 - "$work/times" <<'PY'
import statistics, sys
rows = [line.split() for line in open(sys.argv[1])]
def values(side, kind, field):
    return [float(r[r.index(field) + 1]) for r in rows if r[0] == side and r[1] == kind]
def p90(v):
    v = sorted(v)
    return v[min(len(v) - 1, int(0.9 * (len(v) - 1) + 0.5))]
for kind, label in (("font", "whole font"), ("font-new", "whole font, new font")):
    for field in ("wall_ms", "cpu_ms"):
        b, a = values("before", kind, field), values("after", kind, field)
        print(f"{label} {field}: before median {statistics.median(b):.1f}, after median {statistics.median(a):.1f}, "
              f"ratio {statistics.median(a) / statistics.median(b):.3f} ({len(a)} runs each)")
for side in ("before", "after"):
    v = values(side, "preview", "wall_ms")
    print(f"preview 24 pt on CPUs 0,1, {side}: median {statistics.median(v):.2f} ms, p90 {p90(v):.2f} ms")
PY
done
exit $status
