#!/usr/bin/env python3
"""Writes Photoshop gradient files (version 5 descriptors and version 3
records) from the file layouts alone, as fixtures for the gradient readers
and as the bytes the writers must produce.

    make_photoshop_gradients.py <folder>
"""
import struct
import sys
from pathlib import Path


def u32(v):
    return struct.pack(">I", v)


def i32(v):
    return struct.pack(">i", v)


def key(k):
    k = k.encode("latin-1")
    return u32(0 if len(k) == 4 else len(k)) + k


def ustr(text):
    units = text.encode("utf-16-be")
    return u32(len(units) // 2 + 1) + units + b"\0\0"


def objc(name, class_id, items):
    body = ustr(name) + key(class_id) + u32(len(items))
    for k, value in items:
        body += key(k) + value
    return b"Objc" + body


def objc_body(name, class_id, items):
    return objc(name, class_id, items)[4:]


def vlls(values):
    return b"VlLs" + u32(len(values)) + b"".join(values)


def doub(v):
    return b"doub" + struct.pack(">d", v)


def untf(units, v):
    return b"UntF" + units.encode() + struct.pack(">d", v)


def text(t):
    return b"TEXT" + ustr(t)


def enum(t, v):
    return b"enum" + key(t) + key(v)


def long_(v):
    return b"long" + i32(v)


def color_stop(location, midpoint, color=None, kind="UsrS"):
    items = []
    if color is not None:
        items.append(("Clr ", color))
    items += [("Type", enum("Clry", kind)), ("Lctn", long_(location)), ("Mdpn", long_(midpoint))]
    return objc("", "Clrt", items)


def opacity_stop(location, midpoint, percent, units="#Prc"):
    return objc("", "TrnS", [("Opct", untf(units, percent)), ("Lctn", long_(location)), ("Mdpn", long_(midpoint))])


def rgb(r, g, b):
    return objc("", "RGBC", [("Rd  ", doub(r)), ("Grn ", doub(g)), ("Bl  ", doub(b))])


def gradient(name, colors, opacities, form="CstS", extra=None, descriptor_name="Gradient"):
    items = [("Nm  ", text(name)), ("GrdF", enum("GrdF", form)), ("Intr", doub(4096.0)),
             ("Clrs", vlls(colors)), ("Trns", vlls(opacities))]
    if extra:
        items.append(extra)
    inner = objc(descriptor_name, "Grdn", items)
    return objc(descriptor_name, "Grdn", [("Grad", inner)])


def v5_file(gradients, root_class="null"):
    return b"8BGR" + struct.pack(">H", 5) + u32(16) + objc_body("", root_class, [("GrdL", vlls(gradients))])


def opaque(location=0):
    return opacity_stop(location, 50, 100.0)


def v3_file(records):
    out = b"8BGR" + struct.pack(">HH", 3, len(records))
    for name, colors, opacities in records:
        raw = name.encode("utf-8")
        out += bytes([len(raw)]) + raw + struct.pack(">H", len(colors))
        for location, midpoint, model, c, kind in colors:
            out += struct.pack(">iiH4HH", location, midpoint, model, *c, kind)
        out += struct.pack(">H", len(opacities))
        for location, midpoint, opacity in opacities:
            out += struct.pack(">iiH", location, midpoint, opacity)
        out += bytes(6)
    return out


# The writers' own output for the gradient "Dawn é": (10, 20, 30, 255) at
# 0, (200, 100, 50, 128) at 0.5, (255, 255, 255, 0) at 1, and a second,
# unnamed gradient with the default black to white.
WRITER_STOPS = [(0.0, (10, 20, 30, 255)), (0.5, (200, 100, 50, 128)), (1.0, (255, 255, 255, 0))]
DEFAULT_STOPS = [(0.0, (0, 0, 0, 255)), (1.0, (255, 255, 255, 255))]


def writer_v5():
    entries = []
    for name, stops in (("Dawn \u00e9", WRITER_STOPS), ("", DEFAULT_STOPS)):
        colors = [objc("", "Clrt", [("Clr ", rgb(*c[:3])), ("Type", enum("Clry", "UsrS")),
                                    ("Lctn", long_(int(4096 * p))), ("Mdpn", long_(50))]) for p, c in stops]
        opacities = [opacity_stop(int(4096 * p), 50, c[3] * 100.0 / 255.0) for p, c in stops]
        entries.append(gradient(name, colors, opacities))
    return v5_file(entries)


def writer_v3():
    records = []
    for name, stops in (("Dawn \u00e9", WRITER_STOPS), ("", DEFAULT_STOPS)):
        colors = [(int(4096 * p), 50, 0, (c[0] * 257, c[1] * 257, c[2] * 257, 0), 0) for p, c in stops]
        opacities = [(int(4096 * p), 50, c[3]) for p, c in stops]
        records.append((name, colors, opacities))
    return v3_file(records)


def sample_v5():
    """Every colour class and stop type the reader knows."""
    black_white = [color_stop(0, 50, rgb(0, 0, 0)), color_stop(4096, 50, rgb(255, 255, 255))]
    opaque_pair = [opaque(0), opaque(4096)]
    return v5_file([
        gradient("RGB", [color_stop(0, 50, rgb(255, 0, 0)), color_stop(2048, 25, rgb(0, 0, 255)),
                         color_stop(4096, 50, rgb(0, 255, 0))],
                 [opacity_stop(0, 50, 100.0), opacity_stop(4096, 50, 0.0)]),
        gradient("Types", [color_stop(0, 50, rgb(9, 9, 9), "FrgC"), color_stop(4096, 50, None, "BckC")], opaque_pair),
        gradient("Grey HSB", [color_stop(0, 50, objc("", "Grsc", [("Gry ", doub(25.0))])),
                              color_stop(4096, 50, objc("", "HSBC", [("H   ", untf("#Ang", 120.0)),
                                                                     ("Strt", doub(100.0)),
                                                                     ("Brgh", doub(100.0))]))], opaque_pair),
        gradient("Book", [color_stop(0, 50, objc("", "BkCl", [("Bk  ", text("x")), ("Nm  ", text("y")),
                                                               ("bookKey", text("z")), ("bookID", long_(1))])),
                          color_stop(4096, 50, rgb(255, 255, 255))], opaque_pair),
        gradient("Six items", black_white, opaque_pair, extra=("Smth", doub(1.0))),
        gradient("One stop", black_white[:1], opaque_pair),
        gradient("Translucent", black_white, [opacity_stop(1024, 50, 50.0), opacity_stop(3072, 50, 100.0)]),
    ])


def main():
    folder = Path(sys.argv[1])
    folder.mkdir(parents=True, exist_ok=True)
    black_white = [color_stop(0, 50, rgb(0, 0, 0)), color_stop(4096, 50, rgb(255, 255, 255))]
    opaque_pair = [opaque(0), opaque(4096)]
    files = {
        "writer.grd": writer_v5(),
        "writer.PspGradient": writer_v3(),
        "sample.grd": sample_v5(),
        "empty-list.grd": v5_file([]),
        "root-class.grd": v5_file([gradient("A", black_white, opaque_pair)], root_class="Grdn"),
        "form.grd": v5_file([gradient("A", black_white, opaque_pair, form="ClNs")]),
        "hue-percent.grd": v5_file([gradient("A", [color_stop(0, 50, objc("", "HSBC", [
            ("H   ", untf("#Prc", 10.0)), ("Strt", doub(1.0)), ("Brgh", doub(1.0))])), black_white[1]], opaque_pair)]),
        # A second colour stop at the end, over translucent opacity stops.
        "end-stops.grd": v5_file([gradient("End", [color_stop(0, 50, rgb(0, 0, 0)), color_stop(4096, 50, rgb(255, 0, 0)),
                                                   color_stop(4096, 50, rgb(255, 255, 255))],
                                           [opacity_stop(0, 50, 100.0), opacity_stop(4096, 50, 50.0)])]),
        "late-failure.grd": v5_file([gradient("Good", black_white, opaque_pair),
                                     gradient("Bad", [color_stop(0, 50, rgb(0, 0, 0), "Nope"), black_white[1]],
                                              opaque_pair)]),
        "sample.PspGradient": v3_file([
            ("Skipped", [(0, 50, 0, (0, 0, 0, 0), 0)], [(0, 50, 255)] * 5),
            ("Models", [(0, 50, 4, (5000, 0, 0, 0), 0), (1024, 50, 0, (65535, 0, 0, 0), 1),
                        (2048, 50, 0, (0, 0, 0, 0), 2), (3072, 50, 7, (0, 0, 0, 0), 0),
                        (4096, 50, 1, (0, 65535, 65535, 0), 0)], [(0, 50, 255), (4096, 50, 255)]),
        ]),
    }
    for name, data in files.items():
        (folder / name).write_bytes(data)


if __name__ == "__main__":
    main()
