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


# Balloon pieces, each in its own colour so a test can tell which piece a pixel came from.
# Corners are 12 x 12 with their outermost pixel transparent (the rounded look); borders are
# 6 px thick tiles of 10 px; "bubble.png" is a 10 x 10 disc, "spike.png" a 16 x 12 wedge.
PIECES = {
    "bl.png": (6, 10, (200, 0, 0)),
    "br.png": (6, 10, (0, 200, 0)),
    "bu.png": (10, 6, (0, 0, 200)),
    "bd.png": (10, 6, (200, 200, 0)),
    "lu.png": (12, 12, (200, 0, 200)),
    "ru.png": (12, 12, (0, 200, 200)),
    "ld.png": (12, 12, (100, 50, 0)),
    "rd.png": (12, 12, (0, 50, 100)),
}
CORNER_HOLE = {"lu.png": (0, 0), "ru.png": (11, 0), "ld.png": (0, 11), "rd.png": (11, 11)}

for name, (w, h, (r, g, b)) in PIECES.items():
    pixels = bytearray(bytes((r, g, b, 255)) * (w * h))
    if name in CORNER_HOLE:
        x, y = CORNER_HOLE[name]
        pixels[(y * w + x) * 4 + 3] = 0
    write_png(name, w, h, pixels)

bubble = bytearray(10 * 10 * 4)
for y in range(10):
    for x in range(10):
        inside = (x - 4.5) ** 2 + (y - 4.5) ** 2 <= 20.25
        bubble[(y * 10 + x) * 4:(y * 10 + x) * 4 + 4] = bytes((90, 90, 255, 255 if inside else 0))
write_png("bubble.png", 10, 10, bubble)

spike = bytearray(16 * 12 * 4)
for y in range(12):
    for x in range(16):
        inside = x >= y  # a wedge whose point is at the bottom right
        spike[(y * 16 + x) * 4:(y * 16 + x) * 4 + 4] = bytes((255, 120, 0, 255 if inside else 0))
write_png("spike.png", 16, 12, spike)
