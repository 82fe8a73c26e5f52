#!/usr/bin/python3
"""Times Pillow (libjpeg-turbo; zlib for PNG) and ImageMagick (libpng,
libjpeg-turbo) on the files bench_imagefiles left in KORVA_BENCH_DIR.
    KORVA_BENCH_DIR=/tmp/b build/bench/bench_imagefiles && bench/compare_imagefiles.py /tmp/b
ImageMagick is timed as `convert file null:` minus the same on a 1x1 file,
which takes its start-up out."""
import os
import subprocess
import sys
import time

from PIL import Image

folder = sys.argv[1]
files = ["bench.tga", "bench-rle.tga", "bench.bmp", "bench-rle8.bmp", "bench.pcx", "bench.png",
         "bench-rgba.png", "bench.jpg"]


def best(fn, repeat=5):
    times = []
    for _ in range(repeat):
        start = time.perf_counter()
        fn()
        times.append(time.perf_counter() - start)
    return min(times) * 1000


def pil_load(path):
    with Image.open(path) as im:
        im.load()


tiny = os.path.join(folder, "tiny.png")
Image.new("RGB", (1, 1)).save(tiny)
startup = best(lambda: subprocess.run(["convert", tiny, "null:"], check=True))
print("%-16s %12s %12s %14s" % ("file", "Pillow load", "Pillow save", "IM load (net)"))
for name in files:
    path = os.path.join(folder, name)
    if not os.path.exists(path):
        continue
    load = best(lambda: pil_load(path))
    im = Image.open(path)
    im.load()
    ext = os.path.splitext(name)[1]
    options = {"quality": 90} if ext == ".jpg" else ({"compress_level": 6} if ext == ".png" else {})
    if name == "bench-rle.tga":
        options = {"compression": "tga_rle"}
    out = os.path.join(folder, "pil-out" + ext)
    save = best(lambda: im.save(out, **options))
    magick = best(lambda: subprocess.run(["convert", path, "null:"], check=True)) - startup
    print("%-16s %10.1fms %10.1fms %12.1fms" % (name, load, save, magick))
