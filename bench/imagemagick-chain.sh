#!/bin/sh
# The shadows-and-glow chain of write_chain_fonts done per glyph with
# ImageMagick 6, for comparing the whole font's time: each glyph of the
# Windows-1252 set at 32 pt in DejaVu Sans is rendered, given a 2-pixel
# outside stroke with a colour overlay, a gradient overlay, a drop shadow,
# an outer glow and an inner shadow, composed and mapped to a 256-colour
# palette; one process per glyph, in 8 shards at once. Prints the wall time.
#
#   bench/imagemagick-chain.sh [rounds]
set -eu
rounds=${1:-5}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work"

python3 - <<'PY'
colours = [(r * 51, g * 51, b * 51) for r in range(6) for g in range(6) for b in range(6)]
colours += [(i * 6, i * 6, i * 6) for i in range(40)]
with open("palette.ppm", "w") as f:
    f.write("P3\n256 1\n255\n" + " ".join("%d %d %d" % c for c in colours) + "\n")
with open("glyphs.txt", "w", encoding="utf-8") as f:
    for code in list(range(0x21, 0x7F)) + list(range(0x80, 0x100)):
        if code in (0xA0, 0xAD):
            continue
        try:
            text = bytes([code]).decode("cp1252")
        except UnicodeDecodeError:
            continue
        text = text.replace("\\", "\\\\").replace("%", "%%")
        f.write("%d\t%s\n" % (code, "\\" + text if text.startswith("@") else text))
PY

cat >glyph.sh <<'SH'
#!/bin/sh
convert -background none -fill black -font DejaVu-Sans -pointsize 32 label:"$1" -bordercolor none -border 12 \
  \( -clone 0 -alpha extract -write mpr:a +delete \) \
  \( -clone 0 -alpha extract -morphology Dilate Disk:2 mpr:a -compose MinusSrc -composite \
     -background '#C02020' -alpha shape \) \
  \( -clone 0 -sparse-color Barycentric '0,0 #202080 0,%h #E0E0FF' mpr:a -alpha off \
     -compose CopyOpacity -composite \) \
  \( mpr:a -blur 0x4 -roll +3+3 -background black -alpha shape -channel A -evaluate multiply 0.75 +channel \) \
  \( mpr:a -morphology Dilate Disk:1 -blur 0x4 -background '#FFFFBE' -alpha shape \) \
  \( mpr:a -negate -blur 0x3 -roll +3+3 mpr:a -compose Multiply -composite -background black -alpha shape \
     -channel A -evaluate multiply 0.75 +channel \) \
  -delete 0 \
  \( -clone 3 -clone 2 -compose Over -composite -clone 1 -compose Over -composite -clone 4 -compose Over \
     -composite -clone 0 -compose Over -composite \) \
  -delete 0-4 +dither -remap palette.ppm "$2"
SH
chmod +x glyph.sh

for round in $(seq "$rounds"); do
    start=$(date +%s%N)
    for shard in 0 1 2 3 4 5 6 7; do
        awk -F'\t' -v shard=$shard 'NR % 8 == shard' glyphs.txt | while IFS='	' read -r code text; do
            ./glyph.sh "$text" "$code.png"
        done &
    done
    wait
    echo "imagemagick whole font wall_ms $((($(date +%s%N) - start) / 1000000))"
done
