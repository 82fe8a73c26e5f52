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


# --- Adobe swatches: big-endian, names as a count of UTF-16 units that
# includes a closing zero unit (32-bit in ".aco", 16-bit in ".ase").

def utf16_name(text, width):
    units = text.encode("utf-16-be") + b"\0\0"
    return struct.pack(">I" if width == 4 else ">H", len(units) // 2) + units


def aco_section(version, entries):
    data = struct.pack(">HH", version, len(entries))
    for space, values, name in entries:
        data += struct.pack(">5H", space, *values)
        if version == 2:
            data += utf16_name(name, 4)
    return data


def ase_block(kind, body):
    return struct.pack(">HI", kind, len(body)) + body


def ase_color(name, model, floats, color_type=2):
    body = utf16_name(name, 2) + model + struct.pack(">%df" % len(floats), *floats)
    return ase_block(1, body + struct.pack(">H", color_type))


def ase(blocks):
    return b"ASEF" + struct.pack(">II", 0x00010000, len(blocks)) + b"".join(blocks)


PROFILE = os.path.join(os.path.dirname(os.path.abspath(__file__)),
                       "../../../resources/common/color/ISOcoated_v2_300_bas.icc")


# CMYK (0 = no ink) and Lab (L 0..255, a and b + 128) to sRGB through Little
# CMS as Pillow drives it.
def converted(mode, values):
    from PIL import Image, ImageCms
    srgb = ImageCms.createProfile("sRGB")
    source = ImageCms.getOpenProfile(PROFILE) if mode == "CMYK" else ImageCms.createProfile("LAB")
    transform = ImageCms.buildTransform(source, srgb, mode, "RGB", renderingIntent=0)
    image = ImageCms.applyTransform(Image.new(mode, (1, 1), tuple(values)), transform)
    return list(image.getpixel((0, 0)))


def hsv(h, s, v):
    import colorsys
    r, g, b = colorsys.hsv_to_rgb(h / 360.0, s / 255.0, v / 255.0)
    return [round(r * 255), round(g * 255), round(b * 255)]


def swatches(add):
    rgb_entries = [(0, (65535, 32768, 0, 0), "Orange"), (0, (0, 257 * 10, 65535, 0), "Blue"),
                   (0, (0, 0, 0, 0), "")]
    rgb_colors = [[255, 127, 0], [0, 10, 255], [0, 0, 0]]
    add("v1.aco", aco_section(1, rgb_entries), 6, rgb_colors)
    add("both.aco", aco_section(1, rgb_entries) + aco_section(2, rgb_entries), 6, rgb_colors,
        ["Orange", "Blue", ""])

    cmyk = [20, 40, 60, 10]  # inks 0..255, stored as 65535 - ink * 257
    lab = (5000, (-2000) & 0xFFFF, 3000)  # L 50, a -20, b 30
    spaces = [
        (1, (0, 65535, 65535, 0), "hsb red", hsv(0, 255, 255), 2),
        (1, (65535, 65535, 32896, 0), "hue 359", hsv(359, 255, 128), 2),
        (2, tuple(65535 - c * 257 for c in cmyk), "cmyk", converted("CMYK", cmyk), 2),
        (3, (1, 2, 3, 4), "unknown space", None, 0),
        (7, lab + (0,), "lab", converted("LAB", [5000 * 255 // 10000, (-2000 + 12800) // 100,
                                                  (3000 + 12800) // 100]), 2),
        (8, (5000, 0, 0, 0), "grey", [127, 127, 127], 0),
        (8, (12000, 0, 0, 0), "grey beyond white", [255, 255, 255], 0),
    ]
    entries = [(space, values, name) for space, values, name, _, _ in spaces]
    kept = [item for item in spaces if item[3] is not None]
    add("spaces.aco", aco_section(2, entries), 6, [item[3] for item in kept], [item[2] for item in kept],
        tolerance=2)

    blocks = [
        ase_color("before", b"RGB ", [1.0, 0.5, 0.0]),
        ase_block(0xC001, utf16_name("Group A", 2)),
        ase_color("cmyk", b"CMYK", [c / 255.0 for c in cmyk]),
        ase_color("lab", b"LAB ", [0.5, -20.0, 30.0]),
        ase_color("xyz", b"XYZ ", [0.1, 0.2, 0.3]),
        ase_block(0xC002, b""),
        ase_color("gray", b"Gray", [0.2]),
        ase_block(0x0099, b"\x01\x02\x03"),
        ase_color("\u00e9t\u00e9", b"RGB ", [0.0, 0.2, 1.0]),
    ]
    add("groups.ase", ase(blocks), 7,
        [[255, 127, 0], converted("CMYK", [int(c / 255.0 * 255) for c in cmyk]),
         converted("LAB", [127, 108, 158]), [51, 51, 51], [0, 51, 255]],
        ["before", "cmyk", "lab", "gray", "\u00e9t\u00e9"], tolerance=2,
        descriptions=["", "Group A", "Group A", "Group A", "Group A"])
    add("empty.ase", ase([]), 7, [])


def write(folder):
    cases = []

    def add(name, data, fmt, colors, names=None, title="", tolerance=0, descriptions=None):
        with open(os.path.join(folder, name), "wb") as f:
            f.write(data)
        cases.append({"file": name, "format": fmt, "colors": colors,
                      "names": names or [""] * len(colors), "name": title, "tolerance": tolerance,
                      "descriptions": descriptions or [""] * len(colors)})

    add("riff16.pal", riff(palette(16, 1)), 4, palette(16, 1))
    add("riff256.pal", riff(palette(256, 2)), 4, palette(256, 2))
    add("jasc3.pal", jasc(palette(3, 3)), 3, palette(3, 3))
    add("jasc256.pal", jasc(palette(256, 4)), 3, palette(256, 4))
    add("full.act", act(palette(256, 5), False), 5, palette(256, 5))
    add("counted.ACT", act(palette(7, 6), True), 5, palette(7, 6))
    swatches(add)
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
