#!/usr/bin/python3
"""The shadows-and-glow chain of write_chain_fonts done per glyph with Pillow,
serially, for comparing the whole font's time: each glyph of the Windows-1252
set at 32 pt (43 pixels) in DejaVu Sans is rendered, given a 2-pixel outside
stroke with a colour overlay, a gradient overlay, a drop shadow, an outer glow
and an inner shadow, composed and mapped to a 256-colour palette. Prints the
wall time of the glyphs' work, the font loaded beforehand.

    /usr/bin/python3 bench/pillow-chain.py [rounds]
"""
import sys
import time

from PIL import Image, ImageChops, ImageDraw, ImageFilter, ImageFont

FONT = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf"
PAD = 12


def glyph_texts():
    for code in list(range(0x21, 0x7F)) + list(range(0x80, 0x100)):
        if code in (0xA0, 0xAD):
            continue
        try:
            yield bytes([code]).decode("cp1252")
        except UnicodeDecodeError:
            pass


def palette_image():
    colours = [(r * 51, g * 51, b * 51) for r in range(6) for g in range(6) for b in range(6)]
    colours += [(i * 6, i * 6, i * 6) for i in range(40)]
    image = Image.new("P", (1, 1))
    image.putpalette([channel for colour in colours for channel in colour])
    return image


def coloured(alpha, colour):
    layer = Image.new("RGBA", alpha.size, colour)
    layer.putalpha(alpha)
    return layer


def scaled(alpha, factor):
    return alpha.point(lambda value: int(value * factor))


def one_glyph(text, font, palette):
    left, top, right, bottom = font.getbbox(text)
    size = (max(1, right - left) + 2 * PAD, max(1, bottom - top) + 2 * PAD)
    shape = Image.new("L", size, 0)
    ImageDraw.Draw(shape).text((PAD - left, PAD - top), text, font=font, fill=255)

    stroke = ImageChops.subtract(shape.filter(ImageFilter.MaxFilter(5)), shape)
    gradient = Image.linear_gradient("L").resize(size).convert("RGBA")
    gradient = Image.merge("RGBA", (gradient.getchannel(0).point(lambda v: 32 + v * 192 // 255),) * 2
                           + (gradient.getchannel(0).point(lambda v: 128 + v * 127 // 255), shape))
    shadow = ImageChops.offset(shape.filter(ImageFilter.GaussianBlur(4)), 3, 3)
    glow = shape.filter(ImageFilter.MaxFilter(3)).filter(ImageFilter.GaussianBlur(4))
    inner = ImageChops.multiply(ImageChops.offset(ImageChops.invert(shape).filter(ImageFilter.GaussianBlur(3)), 3, 3),
                                shape)

    result = coloured(glow, (255, 255, 190))
    result.alpha_composite(coloured(scaled(shadow, 0.75), (0, 0, 0)))
    result.alpha_composite(gradient)
    result.alpha_composite(coloured(scaled(inner, 0.75), (0, 0, 0)))
    result.alpha_composite(coloured(stroke, (192, 32, 32)))
    flat = Image.alpha_composite(Image.new("RGBA", size, (0, 0, 0, 255)), result)
    return flat.convert("RGB").quantize(palette=palette, dither=Image.Dither.NONE)


def main():
    rounds = int(sys.argv[1]) if len(sys.argv) > 1 else 5
    font = ImageFont.truetype(FONT, 43)
    palette = palette_image()
    texts = list(glyph_texts())
    for _ in range(rounds):
        start = time.perf_counter()
        for text in texts:
            one_glyph(text, font, palette)
        print("pillow whole font wall_ms %.0f (%d glyphs)" % ((time.perf_counter() - start) * 1000, len(texts)))


if __name__ == "__main__":
    main()
