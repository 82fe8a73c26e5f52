#!/usr/bin/env python3
"""Palette and swatch files written straight from their published layouts,
independently of the program's writers, plus a check of our GIMP palettes
with Pillow's reader.

  make_palette_files.py write DIR   writes the files and DIR/manifest.json
  make_palette_files.py gimp FILE   prints FILE's colours as Pillow reads them
"""
import json
import os
import struct
import sys

# A fixed pseudo-random palette, so every run writes the same files.
def palette(count, seed):
    colors = []
    state = seed
    for _ in range(count):
        rgb = []
        for _ in range(3):
            state = (state * 1103515245 + 12345) & 0x7FFFFFFF
            rgb.append((state >> 16) & 0xFF)
        colors.append(rgb)
    return colors


def riff(colors):
    entries = b"".join(struct.pack("<BBBB", r, g, b, 0) for r, g, b in colors)
    data = struct.pack("<HH", 0x0300, len(colors)) + entries
    chunk = b"data" + struct.pack("<I", len(data)) + data
    # The RIFF size counts the form type "PAL " and the chunk.
    return b"RIFF" + struct.pack("<I", 4 + len(chunk)) + b"PAL " + chunk


def jasc(colors):
    lines = ["JASC-PAL", "0100", str(len(colors))]
    lines += ["%d %d %d" % tuple(c) for c in colors]
    return ("\r\n".join(lines) + "\r\n").encode("ascii")


def act(colors, counted):
    table = b"".join(bytes(c) for c in colors)
    table += b"\0" * (768 - len(table))
    if counted:
        table += struct.pack(">HH", len(colors), 0xFFFF)
    return table


def write(folder):
    cases = []

    def add(name, data, fmt, colors, names=None, title=""):
        with open(os.path.join(folder, name), "wb") as f:
            f.write(data)
        cases.append({"file": name, "format": fmt, "colors": colors,
                      "names": names or [""] * len(colors), "name": title})

    add("riff16.pal", riff(palette(16, 1)), 4, palette(16, 1))
    add("riff256.pal", riff(palette(256, 2)), 4, palette(256, 2))
    add("jasc3.pal", jasc(palette(3, 3)), 3, palette(3, 3))
    add("jasc256.pal", jasc(palette(256, 4)), 3, palette(256, 4))
    add("full.act", act(palette(256, 5), False), 5, palette(256, 5))
    add("counted.ACT", act(palette(7, 6), True), 5, palette(7, 6))
    with open(os.path.join(folder, "manifest.json"), "w") as f:
        json.dump(cases, f)


def gimp(path):
    from PIL import GimpPaletteFile
    with open(path, "rb") as f:
        data, mode = GimpPaletteFile.GimpPaletteFile(f).getpalette()
    print(" ".join(str(b) for b in data))


if __name__ == "__main__":
    if sys.argv[1] == "write":
        write(sys.argv[2])
    else:
        gimp(sys.argv[2])
