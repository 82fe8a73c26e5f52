#!/usr/bin/env python3
"""Two tiny TrueType fonts of one family, "Korva Foundry Test", from two
foundries (vendor ids KRVA and KRVB). With both added, the font database
lists the family only with its foundries ("Korva Foundry Test [KRVA]"), as
it does for an installed family that more than one foundry provides.

usage: make_foundry_fonts.py DIR   (needs fontTools)
"""
import os
import sys

from fontTools.fontBuilder import FontBuilder
from fontTools.pens.ttGlyphPen import TTGlyphPen

FAMILY = "Korva Foundry Test"


def box(left, bottom, right, top):
    pen = TTGlyphPen(None)
    pen.moveTo((left, bottom))
    pen.lineTo((left, top))
    pen.lineTo((right, top))
    pen.lineTo((right, bottom))
    pen.closePath()
    return pen.glyph()


def build(vendor, path):
    builder = FontBuilder(1000, isTTF=True)
    builder.setupGlyphOrder([".notdef", "space", "A"])
    builder.setupCharacterMap({0x20: "space", 0x41: "A"})
    builder.setupGlyf({".notdef": box(50, 0, 450, 700), "space": TTGlyphPen(None).glyph(),
                       "A": box(100, 0, 500, 700)})
    builder.setupHorizontalMetrics({".notdef": (500, 50), "space": (250, 0), "A": (600, 100)})
    builder.setupHorizontalHeader(ascent=800, descent=-200)
    builder.setupNameTable({"familyName": FAMILY, "styleName": "Regular",
                            "manufacturer": vendor})
    builder.setupOS2(achVendID=vendor, sTypoAscender=800, sTypoDescender=-200, usWinAscent=800,
                     usWinDescent=200)
    builder.setupPost()
    builder.save(path)


def main():
    folder = sys.argv[1]
    for vendor in ("KRVA", "KRVB"):
        build(vendor, os.path.join(folder, "foundry-" + vendor.lower() + ".ttf"))


if __name__ == "__main__":
    main()
