#!/usr/bin/env python3
"""Reads a Korva bitmap font (".fnt"), plain, compressed and/or coded, written
separately from the C++ writer so that the tests compare two implementations.

usage: fntread.py <file> <password> [<file> <password> ...]
(an empty argument for no password) prints a JSON list with one object per
file: depth byte, group word, palette (hex of the 768 stored bytes, depth 8
only), coded, compressed, the block kinds, the 256 records and each glyph's
data (hex); or {"error": text} when the file does not read.
"""
import json
import os
import struct
import sys
import zlib

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "korva"))
from korvacoder import keystream  # noqa: E402

COMPRESSED = b"gz!\x1a\x0d\x0a\xff\x00"
CODED = b"ge!\x1a\x0d\x0a\xff\x00"
CHECK = b"ge!encrypt7\x1a\x0d\x0a\xff\x00"


class Reader:
    def __init__(self, data, password):
        self.data = data
        self.pos = 0
        self.blocks = data[8:16] == COMPRESSED and data[:8] == b"\0\0\0\0\x08\0\0\0"
        self.password = password.encode("latin-1")

    def take(self, n):
        if self.pos + n > len(self.data):
            raise ValueError("truncated at %d" % self.pos)
        chunk = self.data[self.pos:self.pos + n]
        self.pos += n
        return chunk

    def decode(self, chunk):
        stream = keystream(self.password, len(chunk))
        return bytes(a ^ b for a, b in zip(chunk, stream))

    def item(self, n, coded):
        """One write call of n bytes."""
        use_code = coded and len(self.password) > 0
        if not self.blocks:
            chunk = self.take(n)
            return self.decode(chunk) if use_code else chunk
        kind, size = struct.unpack("<II", self.take(8))
        if size != n:
            raise ValueError("block of %d bytes where %d expected" % (size, n))
        if kind == 0:
            chunk = self.take(size)
            return self.decode(chunk) if use_code else chunk
        if kind != 1:
            raise ValueError("block kind %d" % kind)
        (packed,) = struct.unpack("<I", self.take(4))
        chunk = self.take(packed)
        if use_code:
            chunk = self.decode(chunk)
        out = zlib.decompress(chunk)
        if len(out) != n:
            raise ValueError("packed block unpacks to %d" % len(out))
        return out

    def kinds(self):
        """Kinds of every block in the file, for block-mode files."""
        result = []
        pos = 0
        while pos < len(self.data):
            kind, size = struct.unpack_from("<II", self.data, pos)
            if kind == 0:
                pos += 8 + size
            else:
                (packed,) = struct.unpack_from("<I", self.data, pos + 8)
                pos += 12 + packed
            result.append(kind)
        if pos != len(self.data):
            raise ValueError("blocks overrun the file")
        return result


def parse(path, password):
    data = open(path, "rb").read()
    r = Reader(data, password)
    out = {"compressed": r.blocks, "coded": False}
    if r.blocks:
        r.item(8, False)
        out["kinds"] = r.kinds()
    if r.data[r.pos + (8 if r.blocks else 0):][:8] == CODED:
        r.item(8, False)
        if r.item(16, True) != CHECK:
            raise ValueError("wrong password")
        out["coded"] = True
    magic = r.item(8, False)
    if magic[:5] != b"fnt\x1a\x0d" or magic[6:] != b"\0\0":
        raise ValueError("not a font: %r" % magic)
    out["depthByte"] = magic[5]
    if magic[5] == 0x08:
        out["palette"] = r.item(768, False).hex()
    (out["groups"],) = struct.unpack("<I", r.item(4, False))
    table = r.item(4096, False)
    records = [list(struct.unpack_from("<iiiI", table, 16 * i)) for i in range(256)]
    out["records"] = records
    bpp = {0x08: 1, 0x16: 2, 0x32: 4}[magic[5]]
    glyphs = {}
    expected_offset = 8 + 4 + 4096 + (768 if magic[5] == 0x08 else 0)
    for code, (w, h, top, offset) in enumerate(records):
        if w == 0 and h == 0:
            continue
        if offset != expected_offset:
            raise ValueError("offset of %d is %d, expected %d" % (code, offset, expected_offset))
        glyphs[str(code)] = r.item(w * h * bpp, True).hex()
        expected_offset += w * h * bpp
    if r.pos != len(r.data):
        raise ValueError("%d bytes after the last glyph" % (len(r.data) - r.pos))
    out["glyphs"] = glyphs
    return out


def main():
    results = []
    arguments = sys.argv[1:]
    for path, password in zip(arguments[0::2], arguments[1::2]):
        try:
            results.append(parse(path, password))
        except (ValueError, OSError, zlib.error, struct.error) as error:
            results.append({"error": str(error)})
    print(json.dumps(results))


if __name__ == "__main__":
    main()
