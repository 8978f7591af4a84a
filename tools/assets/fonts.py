"""Glyph sheets for the bitmap fonts: 16 x 16 cells indexed by Windows-1250 codes (Polish
letters included), white glyphs on transparent ground (the game tints them), and the 256-byte
table of advance widths. Rendered from the DejaVu fonts of Debian's fonts-dejavu-core."""
import os

from PIL import Image, ImageDraw, ImageFont

FONT_DIR = "/usr/share/fonts/truetype/dejavu"


def make_font(folder, base, ttf, size, cell, spacing=1, top=None):
    """top: the glyphs' row in their cell; by default they are centred in it."""
    font = ImageFont.truetype(os.path.join(FONT_DIR, ttf), size)
    sheet = Image.new("RGBA", (16 * cell, 16 * cell), (255, 255, 255, 0))
    draw = ImageDraw.Draw(sheet)
    ascent, descent = font.getmetrics()
    if top is None:
        top = max(0, (cell - (ascent + descent)) // 2)
    widths = bytearray(256)
    for code in range(32, 256):
        try:
            ch = bytes([code]).decode("cp1250")
        except UnicodeDecodeError:
            continue
        if not ch.isprintable() and ch != " ":
            continue
        x, y = (code % 16) * cell, (code // 16) * cell
        adv = font.getlength(ch)
        draw.text((x + 1, y + top), ch, font=font, fill=(255, 255, 255, 255))
        widths[code] = min(cell, int(round(adv)) + spacing)
    os.makedirs(folder, exist_ok=True)
    sheet.save(os.path.join(folder, base + ".png"), optimize=True)
    with open(os.path.join(folder, base + ".dat"), "wb") as f:
        f.write(bytes(widths))
    return base + ".png", base + ".dat"
