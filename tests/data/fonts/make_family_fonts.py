#!/usr/bin/env python3
"""Tiny TrueType fonts for the font family list's tests.

family-template.ttf: the family "Korva 0000 iiiiiiii", Latin-1 coverage (so
fontconfig gives it the Latin languages). A test makes as many families as
it needs by rewriting the name's "0000" and "iiiiiiii" in the file's bytes
(both are written once as ASCII and once as UTF-16BE in every name record),
which keeps every offset. "i" is a narrow glyph and "W" a wide one whose ink
ends at its advance, so that names of one length differ in width; every
other character is a thin stroke, so that a line of text leaves most of its
columns blank.

dingbats-regular.ttf, dingbats-bold.ttf: the family "Korva Dingbats". The
regular style maps Latin-1 to solid blocks, as a dingbat font does that puts
its pictures on letters' codes; the bold style holds only a few dingbat
codes, so fontconfig names no language for it and the family is listed as
both Latin and symbol.

usage: make_family_fonts.py DIR   (needs fontTools)
"""
import os
import sys

from fontTools.fontBuilder import FontBuilder
from fontTools.pens.ttGlyphPen import TTGlyphPen

from make_foundry_fonts import box

LATIN1 = list(range(0x21, 0x7F)) + list(range(0xA1, 0x100))


def empty():
    return TTGlyphPen(None).glyph()


def build(path, family, style, vendor, glyphs, cmap):
    """glyphs: name -> (advance, left side bearing, outline); cmap: code -> glyph name."""
    order = [".notdef", "space"] + sorted(glyphs)
    outlines = {".notdef": box(50, 0, 450, 700), "space": empty()}
    metrics = {".notdef": (500, 50), "space": (300, 0)}
    for name, (advance, left, outline) in glyphs.items():
        outlines[name] = outline
        metrics[name] = (advance, left)
    builder = FontBuilder(1000, isTTF=True)
    builder.setupGlyphOrder(order)
    builder.setupCharacterMap({**cmap, 0x20: "space"})
    builder.setupGlyf(outlines)
    builder.setupHorizontalMetrics(metrics)
    builder.setupHorizontalHeader(ascent=800, descent=-200)
    builder.setupNameTable({"familyName": family, "styleName": style, "manufacturer": vendor,
                            "psName": family.replace(" ", "-") + "-" + style})
    builder.setupOS2(achVendID=vendor, sTypoAscender=800, sTypoDescender=-200, usWinAscent=800,
                     usWinDescent=200, usWeightClass=700 if style == "Bold" else 400,
                     fsSelection=0x20 if style == "Bold" else 0x40)
    builder.setupPost()
    builder.font["head"].macStyle = 1 if style == "Bold" else 0
    builder.save(path)


def template(folder):
    glyphs = {"stroke": (500, 200, box(200, 0, 300, 700)), "narrow": (250, 100, box(100, 0, 150, 700)),
              "wide": (1600, 1500, box(1500, 0, 1600, 700))}
    cmap = {code: "stroke" for code in LATIN1}
    cmap[ord("i")] = "narrow"
    cmap[ord("W")] = "wide"
    build(os.path.join(folder, "family-template.ttf"), "Korva 0000 iiiiiiii", "Regular", "KRVA", glyphs, cmap)


def dingbats(folder):
    block = {"block": (600, 0, box(0, -200, 600, 800))}
    build(os.path.join(folder, "dingbats-regular.ttf"), "Korva Dingbats", "Regular", "KRVA", block,
          {code: "block" for code in LATIN1})
    build(os.path.join(folder, "dingbats-bold.ttf"), "Korva Dingbats", "Bold", "KRVA", block,
          {code: "block" for code in range(0x2701, 0x2708)})


def main():
    folder = sys.argv[1]
    template(folder)
    dingbats(folder)


if __name__ == "__main__":
    main()
