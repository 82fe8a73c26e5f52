#!/usr/bin/env python3
"""Compressed (and compressed, coded) Korva MAP and PAL files whose blocks
hold fewer bytes than the item a reader asks for, written from the block
layout of the container, independently of the program's writers. Files
named "valid-*" are whole and must load; every other one must be refused.

usage: make_short_items.py DIR
"""
import os
import struct
import sys
import zlib

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from korvacoder import keystream  # noqa: E402

PASSWORD = b"secret"
COMPRESSED = b"gz!\x1a\x0d\x0a\xff\x00"
CODED = b"ge!\x1a\x0d\x0a\xff\x00"
CHECK = b"ge!encrypt7\x1a\x0d\x0a\xff\x00"


def code(data):
    return bytes(a ^ b for a, b in zip(data, keystream(PASSWORD, len(data))))


def stored(data, coded=False):
    return struct.pack("<II", 0, len(data)) + (code(data) if coded else data)


def packed(data, coded=False, claimed=None):
    body = zlib.compress(data)
    if coded:
        body = code(body)
    size = len(data) if claimed is None else claimed
    return struct.pack("<III", 1, size, len(body)) + body


def block(data, coded=False):
    # What the container writes: items above 255 bytes are packed.
    return packed(data, coded) if len(data) > 255 else stored(data, coded)


def map_items(width=16, height=16):
    palette = bytes((i * 7) & 63 for i in range(768))
    trailer = b"".join(bytes([16, 0, 0, 0]) + bytes([16 * r]) * 32 for r in range(16))
    pixels = bytes((i * 13 + 5) & 255 for i in range(width * height))
    return [
        ("magic", b"map\x1a\x0d\x08\x00\x00"),
        ("width", struct.pack("<H", width)),
        ("height", struct.pack("<H", height)),
        ("code", struct.pack("<I", 7)),
        ("description", b"short items".ljust(256, b"\0")),
        ("palette", palette),
        ("trailer", trailer),
        ("points", struct.pack("<H", 0)),
        ("pixels", pixels),
    ]


def container(items, coded, cut=None, how=None):
    """items: (name, bytes); the item named `cut` is written short."""
    out = stored(COMPRESSED)
    if coded:
        out += stored(CODED) + stored(CHECK, True)
    for name, data in items:
        item_coded = coded and name == "pixels"
        if name != cut:
            out += block(data, item_coded)
        elif how == "one byte":
            out += stored(data[:1], item_coded)
        elif how == "packed":
            # A packed block that unpacks to 17 bytes less than the item.
            out += packed(data[: len(data) - 17], item_coded)
    return out


def main():
    folder = sys.argv[1]
    os.makedirs(folder, exist_ok=True)
    files = {}
    items = map_items()
    for coded in (False, True):
        prefix = "coded-" if coded else ""
        files["valid-%smap8.map" % prefix] = container(items, coded)
        for name, data in items:
            if name == "magic":
                continue
            files["%smap8-%s-one-byte.map" % (prefix, name)] = container(items, coded, name, "one byte")
            if len(data) > 255:
                files["%smap8-%s-packed-short.map" % (prefix, name)] = container(items, coded, name, "packed")
    pal = [("magic", b"pal\x1a\x0d\x0a\x00\x00"), ("palette", bytes((i * 5) & 63 for i in range(768)))]
    files["valid-pal.pal"] = container(pal, False)
    files["pal-palette-one-byte.pal"] = container(pal, False, "palette", "one byte")
    files["pal-palette-packed-short.pal"] = container(pal, False, "palette", "packed")
    files["coded-pal-palette-one-byte.pal"] = container(pal, True, "palette", "one byte")
    # The check item of a coded file, cut to half its size.
    files["coded-check-item-short.map"] = stored(COMPRESSED) + stored(CODED) + stored(CHECK[:8], True) + b"".join(
        block(d, n == "pixels") for n, d in items)
    for name, data in files.items():
        with open(os.path.join(folder, name), "wb") as f:
            f.write(data)


if __name__ == "__main__":
    main()
