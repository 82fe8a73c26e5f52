#!/usr/bin/python3
"""Writes image files with Pillow and ImageMagick into a folder, each with the
pixels the tool that made it decodes from it (8-bit RGBA), and a manifest.
A few layouts neither tool writes (4-bit and RLE4 BMP, 16-bit BMP, TGA stored
right to left) are laid out here byte by byte from the same pixels.

manifest.json: list of {name, file, expected, width, height, depth, alpha,
tolerance, compare}; compare is "rgba", or "rgb5" for 16-bit records whose
channels hold 5 significant bits."""
import json
import os
import struct
import subprocess
import sys

from PIL import Image

W, H = 37, 13
out = sys.argv[1]
cases = []


def base_rgba():
    im = Image.new("RGBA", (W, H))
    px = im.load()
    for y in range(H):
        for x in range(W):
            # flat runs of 4 for the run-length coders, odd width for padding
            r = (x // 4 * 29) % 256
            g = (y * 21) % 256
            b = 200 if x < 20 else 15
            a = 255 if y < 3 else (0 if y > 10 else (x * 7 + y * 13) % 256)
            px[x, y] = (r, g, b, a)
    return im


BASE = base_rgba()
RGB = BASE.convert("RGB")
PAL = RGB.quantize(48)
GREY = RGB.convert("L")


def add(name, file, expected_bytes, depth, alpha, tolerance=0, compare="rgba"):
    exp = name + ".rgba"
    with open(os.path.join(out, exp), "wb") as f:
        f.write(expected_bytes)
    cases.append(dict(name=name, file=file, expected=exp, width=W, height=H, depth=depth,
                      alpha=alpha, tolerance=tolerance, compare=compare))


def pil(name, image, ext, depth, alpha, tolerance=0, expected=None, **options):
    file = name + "." + ext
    path = os.path.join(out, file)
    image.save(path, **options)
    add(name, file, expected or Image.open(path).convert("RGBA").tobytes(), depth, alpha, tolerance)


pending = []


def magick(name, source, args, target, depth, alpha, tolerance=0):
    """Queues a conversion; run_magick() runs them all at once and reads
    what they wrote back with Pillow."""
    src = os.path.join(out, name + ".src.png")
    source.save(src)
    kind, ext = target.split(":")
    ext = ext or {"bmp3": "bmp", "bmp2": "bmp", "png48": "png", "png64": "png", "png32": "png",
                  "png8": "png"}.get(kind.lower(), kind.lower())
    file = name + "." + ext
    command = ["convert", src] + args + [kind + ":" + os.path.join(out, file)]
    pending.append((subprocess.Popen(command), name, file, depth, alpha, tolerance))


def run_magick():
    for process, name, file, depth, alpha, tolerance in pending:
        if process.wait() != 0:
            raise SystemExit("convert failed for " + name)
        add(name, file, Image.open(os.path.join(out, file)).convert("RGBA").tobytes(), depth, alpha, tolerance)


# Pillow
pil("pil_tga_rgb", RGB, "tga", 32, False)
pil("pil_tga_rgb_rle_top", RGB, "tga", 32, False, compression="tga_rle", orientation=1)
pil("pil_tga_rgba_rle", BASE, "tga", 32, True, compression="tga_rle")
pil("pil_tga_grey", GREY, "tga", 8, False)
pil("pil_tga_mapped_rle", PAL, "tga", 8, False, compression="tga_rle")
pil("pil_bmp_1", RGB.convert("1"), "bmp", 8, False)
pil("pil_bmp_grey", GREY, "bmp", 8, False)
pil("pil_bmp_8", PAL, "bmp", 8, False)
pil("pil_bmp_24", RGB, "bmp", 32, False)
# Pillow reads the 4th byte of a 32-bit BMP as padding; we read it as the
# alpha it wrote there.
pil("pil_bmp_32", BASE, "bmp", 32, True, expected=BASE.tobytes())
pil("pil_pcx_8", PAL, "pcx", 8, False)
pil("pil_pcx_grey", GREY, "pcx", 8, False)
pil("pil_pcx_24", RGB, "pcx", 32, False)
pil("pil_png_1", RGB.convert("1"), "png", 8, False)
pil("pil_png_p2", RGB.quantize(4), "png", 8, False, bits=2)
pil("pil_png_p4", RGB.quantize(16), "png", 8, False, bits=4)
pil("pil_png_p8", PAL, "png", 8, False)
pil("pil_png_grey", GREY, "png", 8, False)
pil("pil_png_grey_alpha", BASE.convert("LA"), "png", 32, True)
pil("pil_png_rgb", RGB, "png", 32, False)
pil("pil_png_rgba", BASE, "png", 32, True)
# Transparency chunks (tRNS): an alpha per palette entry, one transparent
# grey level, one transparent RGB colour.
pil("pil_png_p_trns", PAL, "png", 32, True, transparency=bytes((i * 37) % 256 for i in range(48)))
pil("pil_png_grey_trns", GREY, "png", 32, True, transparency=GREY.getpixel((0, 5)))
pil("pil_png_rgb_trns", RGB, "png", 32, True, transparency=RGB.getpixel((0, 5)))
pil("pil_jpeg_grey", GREY, "jpg", 8, False, 2, quality=95)
pil("pil_jpeg_rgb", RGB, "jpg", 32, False, 2, quality=95, subsampling=0)

# ImageMagick
magick("im_tga_rle24", RGB, ["-compress", "RLE", "-type", "truecolor"], "tga:tga", 32, False)
magick("im_tga_mapped_rle", PAL.convert("RGB"), ["-compress", "RLE", "-type", "palette"], "tga:tga", 8, False)
magick("im_tga_32", BASE, [], "tga:tga", 32, True)
magick("im_tga_top", RGB, ["-orient", "TopLeft"], "tga:tga", 32, False)
magick("im_bmp_1", RGB, ["-monochrome"], "BMP3:bmp", 8, False)
magick("im_bmp_8", PAL.convert("RGB"), ["-type", "palette"], "BMP3:bmp", 8, False)
magick("im_bmp_rle8", PAL.convert("RGB"), ["-type", "palette", "-compress", "RLE"], "BMP3:bmp", 8, False)
magick("im_bmp_24", RGB, [], "BMP3:bmp", 32, False)
magick("im_bmp_old24", RGB, [], "BMP2:bmp", 32, False)
magick("im_bmp_old8", PAL.convert("RGB"), ["-type", "palette"], "BMP2:bmp", 8, False)
# What ImageMagick writes by default: the 124-byte header, with bit-field
# masks and alpha for a picture with transparency; and the 108-byte one.
magick("im_bmp_v5_24", RGB, [], "BMP:bmp", 32, False)
magick("im_bmp_v5_32", BASE, [], "BMP:bmp", 32, True)
magick("im_bmp_v4_32", BASE, ["-define", "bmp:format=bmp4"], "BMP:bmp", 32, True)
magick("im_pcx_8", PAL.convert("RGB"), ["-type", "palette"], "pcx:pcx", 8, False)
magick("im_pcx_24", RGB, ["-type", "truecolor"], "pcx:pcx", 32, False)
magick("im_png_grey2", GREY.point(lambda v: v // 64 * 85), ["-colorspace", "Gray", "-depth", "2"], "png:png", 8, False)
magick("im_png_grey4", GREY.point(lambda v: v // 16 * 17), ["-colorspace", "Gray", "-depth", "4"], "png:png", 8, False)
magick("im_png_rgb16", RGB, [], "PNG48:png", 32, False, 1)
magick("im_png_rgba16", BASE, [], "PNG64:png", 32, True, 1)
magick("im_png_rgba_interlaced", BASE, ["-interlace", "PNG"], "PNG32:png", 32, True)
magick("im_png_p_interlaced", PAL.convert("RGB"), ["-interlace", "PNG"], "PNG8:png", 8, False)
magick("im_png_p_trns", BASE, [], "PNG8:png", 32, True)
magick("im_jpeg_grey", GREY, ["-quality", "95"], "jpg:jpg", 8, False, 2)
magick("im_jpeg_rgb", RGB, ["-quality", "95", "-sampling-factor", "1x1"], "jpg:jpg", 32, False, 2)

# 16-bit grey: every value v stored as v * 257, whose high byte is v again
grey16 = Image.frombytes("I;16", (W, H), b"".join(struct.pack("<H", v * 257) for v in GREY.getdata()))
grey16.save(os.path.join(out, "pil_png_grey16.png"))
add("pil_png_grey16", "pil_png_grey16.png", GREY.convert("RGBA").tobytes(), 8, False)


# Laid out by hand
def bmp(name, bits, rows_bottom_up, palette=None, compression=0, masks=None, top_down=False, raw=None,
        header=40, header_masks=None):
    """header 40: masks (3) follow it; 124: header_masks (4) are its bytes
    40-55; 64 (OS/2 2.x): its own 24 bytes after the first 40 are zero.
    Colour-table entries are blue, green, red and a zero byte."""
    table = b"".join(struct.pack("<BBBB", b, g, r, 0) for (r, g, b) in (palette or []))
    extra = b"".join(struct.pack("<I", m) for m in masks) if masks else b""
    data = raw if raw is not None else b"".join(rows_bottom_up)
    offset = 14 + header + len(extra) + len(table)
    height = -H if top_down else H
    info = struct.pack("<IiiHHIIiiII", header, W, height, 1, bits, compression, len(data), 2835, 2835,
                       len(palette or []), 0)
    if header_masks:
        info += struct.pack("<4I", *header_masks)
    info = info.ljust(header, b"\0")
    head = b"BM" + struct.pack("<IHHI", offset + len(data), 0, 0, offset)
    with open(os.path.join(out, name + ".bmp"), "wb") as f:
        f.write(head + info + extra + table + data)


def pad4(row):
    return row + b"\0" * (-len(row) % 4)


pal16 = RGB.quantize(16)
p16 = pal16.getpalette()[:48]
colors16 = [tuple(p16[3 * i:3 * i + 3]) for i in range(16)]
idx = list(pal16.getdata())
rows4 = []
for y in range(H):
    line = idx[y * W:(y + 1) * W] + [0]
    rows4.append(pad4(bytes((line[i] << 4) | line[i + 1] for i in range(0, W, 2))))
expected16 = b"".join(bytes(colors16[i]) + b"\xff" for i in idx)
bmp("hand_bmp_4", 4, rows4[::-1], colors16)
add("hand_bmp_4", "hand_bmp_4.bmp", expected16, 8, False)

# RLE4: each row as runs of equal indices (count, two nibbles of the value)
rle = b""
for y in reversed(range(H)):
    line = idx[y * W:(y + 1) * W]
    x = 0
    while x < W:
        n = 1
        while x + n < W and n < 255 and line[x + n] == line[x]:
            n += 1
        rle += bytes((n, (line[x] << 4) | line[x]))
        x += n
    rle += b"\0\0"
rle += b"\0\1"
bmp("hand_bmp_rle4", 4, None, colors16, compression=2, raw=rle)
add("hand_bmp_rle4", "hand_bmp_rle4.bmp", expected16, 8, False)

rgb = list(RGB.getdata())
expected_rgb = b"".join(bytes(p) + b"\xff" for p in rgb)
rows555 = [pad4(b"".join(struct.pack("<H", ((r >> 3) << 10) | ((g >> 3) << 5) | (b >> 3))
                         for (r, g, b) in rgb[y * W:(y + 1) * W])) for y in range(H)]
bmp("hand_bmp_555", 16, rows555[::-1])
add("hand_bmp_555", "hand_bmp_555.bmp", expected_rgb, 16, False, compare="rgb5")
rows565 = [pad4(b"".join(struct.pack("<H", ((r >> 3) << 11) | ((g >> 2) << 5) | (b >> 3))
                         for (r, g, b) in rgb[y * W:(y + 1) * W])) for y in range(H)]
bmp("hand_bmp_565", 16, rows565[::-1], compression=3, masks=(0xF800, 0x07E0, 0x001F))
add("hand_bmp_565", "hand_bmp_565.bmp", expected_rgb, 16, False, compare="rgb5")
# 10 bits per channel, each the 8-bit value with its top bits repeated below
rows10 = [b"".join(struct.pack("<I", (((r << 2) | (r >> 6)) << 20) | (((g << 2) | (g >> 6)) << 10)
                               | ((b << 2) | (b >> 6))) for (r, g, b) in rgb[y * W:(y + 1) * W]) for y in range(H)]
bmp("hand_bmp_v5_10bit", 32, rows10[::-1], compression=3, header=124,
    header_masks=(0x3FF00000, 0x000FFC00, 0x000003FF, 0))
add("hand_bmp_v5_10bit", "hand_bmp_v5_10bit.bmp", expected_rgb, 32, False)
pal200 = RGB.quantize(200)
p200 = pal200.getpalette()[:600]
colors200 = [tuple(p200[3 * i:3 * i + 3]) for i in range(200)]
idx200 = list(pal200.getdata())
rows8 = [pad4(bytes(idx200[y * W:(y + 1) * W])) for y in range(H)]
bmp("hand_bmp_os2v2_8", 8, rows8[::-1], colors200, header=64)
add("hand_bmp_os2v2_8", "hand_bmp_os2v2_8.bmp", b"".join(bytes(colors200[i]) + b"\xff" for i in idx200), 8, False)
rows24 = [pad4(b"".join(bytes((b, g, r)) for (r, g, b) in rgb[y * W:(y + 1) * W])) for y in range(H)]
bmp("hand_bmp_topdown", 24, rows24, top_down=True)
add("hand_bmp_topdown", "hand_bmp_topdown.bmp", expected_rgb, 32, False)


def tga(name, descriptor_order):
    """24-bit TGA in one of the four orders (descriptor bits 4-5)."""
    rows = [rgb[y * W:(y + 1) * W] for y in range(H)]
    if descriptor_order in (0, 1):
        rows = rows[::-1]
    if descriptor_order in (1, 3):
        rows = [r[::-1] for r in rows]
    data = b"".join(bytes((b, g, r)) for row in rows for (r, g, b) in row)
    head = struct.pack("<BBBHHBHHHHBB", 0, 0, 2, 0, 0, 0, 0, 0, W, H, 24, descriptor_order << 4)
    with open(os.path.join(out, name + ".tga"), "wb") as f:
        f.write(head + data)
    add(name, name + ".tga", expected_rgb, 32, False)


for order in range(4):
    tga("hand_tga_order%d" % order, order)

run_magick()
with open(os.path.join(out, "manifest.json"), "w") as f:
    json.dump(cases, f, indent=1)
