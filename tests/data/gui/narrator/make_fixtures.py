#!/usr/bin/env python3
# Writes the small committed fixtures of the font and narrator tests (standard library only):
# font8.png, a 128 x 128 glyph sheet whose 8 x 8 cell c is painted in the colour
# (c, 255 - c, 0x80), and font8.dat, its 256-byte width table (c % 5 + 3).
import struct
import zlib


def write_png(path, width, height, rgba):
    def chunk(kind, data):
        body = kind + data
        return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body) & 0xFFFFFFFF)

    rows = b"".join(b"\x00" + bytes(rgba[y * width * 4:(y + 1) * width * 4]) for y in range(height))
    header = struct.pack(">IIBBBBB", width, height, 8, 6, 0, 0, 0)
    with open(path, "wb") as f:
        f.write(b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) + chunk(b"IDAT", zlib.compress(rows, 9)) + chunk(b"IEND", b""))


def glyph_sheet(cell):
    size = cell * 16
    pixels = bytearray(size * size * 4)
    for y in range(size):
        for x in range(size):
            c = (y // cell) * 16 + x // cell
            pixels[(y * size + x) * 4:(y * size + x) * 4 + 4] = bytes((c, 255 - c, 0x80, 255))
    return size, pixels


size, pixels = glyph_sheet(8)
write_png("font8.png", size, size, pixels)
with open("font8.dat", "wb") as f:
    f.write(bytes(c % 5 + 3 for c in range(256)))
