#!/usr/bin/env python3
"""Writes the 256 glyphs of an 8x16 PCF font (gzipped, as X11 installs them) as 16 bytes each,
one per pixel row with the leftmost pixel in the high bit: the page's font.bin."""
import gzip
import struct
import sys

PCF_METRICS = 1 << 2
PCF_BITMAPS = 1 << 3
PCF_BDF_ENCODINGS = 1 << 5
PCF_COMPRESSED_METRICS = 0x100
WIDTH, HEIGHT = 8, 16


def tables(data):
    if data[:4] != b"\x01fcp":
        sys.exit("not a PCF font")
    (count,) = struct.unpack_from("<I", data, 4)
    found = {}
    for index in range(count):
        kind, fmt, size, offset = struct.unpack_from("<IIII", data, 8 + index * 16)
        found[kind] = (fmt, offset)
    return found


def table_format(data, offset):
    (fmt,) = struct.unpack_from("<I", data, offset)
    return fmt, ">" if fmt & 4 else "<"


def metrics(data, offset):
    fmt, order = table_format(data, offset)
    if fmt & PCF_COMPRESSED_METRICS:
        (count,) = struct.unpack_from(order + "H", data, offset + 4)
        rows = [struct.unpack_from("5B", data, offset + 6 + i * 5) for i in range(count)]
        return [tuple(value - 0x80 for value in row) for row in rows]
    (count,) = struct.unpack_from(order + "I", data, offset + 4)
    return [struct.unpack_from(order + "5h", data, offset + 8 + i * 12)[:5] for i in range(count)]


def bitmaps(data, offset):
    fmt, order = table_format(data, offset)
    (count,) = struct.unpack_from(order + "I", data, offset + 4)
    starts = struct.unpack_from(order + "%dI" % count, data, offset + 8)
    sizes_at = offset + 8 + 4 * count
    size = struct.unpack_from(order + "I", data, sizes_at + 4 * (fmt & 3))[0]
    base = sizes_at + 16
    return fmt, starts, data[base:base + size]


def encodings(data, offset):
    _, order = table_format(data, offset)
    first_col, last_col, first_row, last_row, default = struct.unpack_from(
        order + "5H", data, offset + 4)
    columns = last_col - first_col + 1
    count = columns * (last_row - first_row + 1)
    glyphs = struct.unpack_from(order + "%dH" % count, data, offset + 14)
    code = {}
    for index, glyph in enumerate(glyphs):
        if glyph != 0xFFFF:
            code[(first_row + index // columns) * 256 + first_col + index % columns] = glyph
    return code


def glyph_rows(fmt, start, bits, metric):
    left, right, _width, ascent, descent = metric
    pad = 1 << (fmt & 3)
    row_bytes = ((right - left + 7) // 8 + pad - 1) // pad * pad
    msbit_first = bool(fmt & 8)
    rows = []
    for y in range(ascent + descent):
        value = bits[start + y * row_bytes]
        if not msbit_first:
            value = int("{:08b}".format(value)[::-1], 2)
        rows.append((value >> left) if left > 0 else value)
    return rows


def main():
    source, target = sys.argv[1], sys.argv[2]
    data = gzip.open(source).read()
    found = tables(data)
    glyph_metrics = metrics(data, found[PCF_METRICS][1])
    fmt, starts, bits = bitmaps(data, found[PCF_BITMAPS][1])
    code = encodings(data, found[PCF_BDF_ENCODINGS][1])
    out = bytearray()
    for byte in range(256):
        glyph = code.get(byte)
        if glyph is None:
            out += bytes(HEIGHT)
            continue
        rows = glyph_rows(fmt, starts[glyph], bits, glyph_metrics[glyph])
        if len(rows) != HEIGHT:
            sys.exit("glyph %d is %d rows high, not %d" % (byte, len(rows), HEIGHT))
        out += bytes(rows)
    with open(target, "wb") as file:
        file.write(out)


main()
