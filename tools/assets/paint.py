"""Cairo drawing helpers for the sample game's pictures: a small seaside town at dusk."""
import math

import cairo
from PIL import Image


def surface(w, h):
    s = cairo.ImageSurface(cairo.FORMAT_ARGB32, w, h)
    return s, cairo.Context(s)


def to_pil(s):
    """Cairo's premultiplied BGRA to a straight-alpha PIL RGBA picture."""
    s.flush()
    img = Image.frombuffer("RGBa", (s.get_width(), s.get_height()), bytes(s.get_data()), "raw", "BGRa", 0, 1)
    return img.convert("RGBA")


def hexc(h, a=1.0):
    h = h.lstrip("#")
    return (int(h[0:2], 16) / 255, int(h[2:4], 16) / 255, int(h[4:6], 16) / 255, a)


def mix(c1, c2, t):
    return tuple(a + (b - a) * t for a, b in zip(c1, c2))


def vgrad(ctx, x, y0, w, y1, stops):
    g = cairo.LinearGradient(0, y0, 0, y1)
    for t, c in stops:
        g.add_color_stop_rgba(t, *(hexc(c) if isinstance(c, str) else c))
    ctx.set_source(g)
    ctx.rectangle(x, y0, w, y1 - y0)
    ctx.fill()


def glow(ctx, x, y, r, colour, alpha=0.6):
    g = cairo.RadialGradient(x, y, 0, x, y, r)
    c = hexc(colour) if isinstance(colour, str) else colour
    g.add_color_stop_rgba(0, c[0], c[1], c[2], alpha)
    g.add_color_stop_rgba(0.4, c[0], c[1], c[2], alpha * 0.35)
    g.add_color_stop_rgba(1, c[0], c[1], c[2], 0)
    ctx.set_source(g)
    ctx.arc(x, y, r, 0, 2 * math.pi)
    ctx.fill()


def fill(ctx, colour):
    ctx.set_source_rgba(*(hexc(colour) if isinstance(colour, str) else colour))
    ctx.fill()


def stroke(ctx, colour, width=1.0):
    ctx.set_source_rgba(*(hexc(colour) if isinstance(colour, str) else colour))
    ctx.set_line_width(width)
    ctx.stroke()


def poly(ctx, pts):
    ctx.move_to(*pts[0])
    for p in pts[1:]:
        ctx.line_to(*p)
    ctx.close_path()


def dusk_sky(ctx, w, horizon, r):
    vgrad(ctx, 0, 0, w, horizon, [(0, "#141233"), (0.35, "#3b2a5e"), (0.65, "#8a4a6e"),
                                   (0.85, "#e0805a"), (1.0, "#f5b877")])
    for _ in range(int(w * 0.08)):
        x, y = r.uniform(0, w), r.uniform(0, horizon * 0.45)
        a = r.uniform(0.3, 0.9) * (1 - y / (horizon * 0.45))
        ctx.set_source_rgba(1, 1, 0.9, a)
        ctx.arc(x, y, r.uniform(0.5, 1.3), 0, 2 * math.pi)
        ctx.fill()
    # long thin clouds lit from below
    for _ in range(int(w / 140)):
        cx, cy = r.uniform(-100, w + 100), r.uniform(horizon * 0.35, horizon * 0.85)
        cw, ch = r.uniform(120, 320), r.uniform(6, 14)
        g = cairo.LinearGradient(0, cy - ch, 0, cy + ch)
        g.add_color_stop_rgba(0, 0.45, 0.28, 0.45, 0.0)
        g.add_color_stop_rgba(0.5, 0.55, 0.30, 0.45, 0.55)
        g.add_color_stop_rgba(1, 0.98, 0.62, 0.45, 0.7)
        ctx.set_source(g)
        ctx.save()
        ctx.translate(cx, cy)
        ctx.scale(cw, ch)
        ctx.arc(0, 0, 1, 0, 2 * math.pi)
        ctx.restore()
        ctx.fill()


def sea(ctx, x0, w, y0, y1, r, dark="#1d2d4a", light="#3b4f72"):
    vgrad(ctx, x0, y0, w, y1, [(0, "#e6a070"), (0.04, light), (1, dark)])
    for _ in range(int(w * (y1 - y0) / 900)):
        y = r.uniform(y0 + 2, y1)
        t = (y - y0) / max(1, (y1 - y0))
        x = r.uniform(x0, x0 + w)
        lw = r.uniform(8, 40) * (0.4 + t)
        warm = r.random() < 0.5 * (1 - t)
        ctx.set_source_rgba(*(hexc("#f2a66e", 0.55) if warm else hexc("#8fa6c8", 0.35 * (1 - t * 0.5))))
        ctx.rectangle(x, y, lw, 1.2 + t * 1.5)
        ctx.fill()


def planks(ctx, x0, y0, x1, y1, r, base="#5b3b28", gap="#2a1a12", horizontal=True, board=16):
    ctx.rectangle(x0, y0, x1 - x0, y1 - y0)
    fill(ctx, base)
    if horizontal:
        y, k = y0, 0
        while y < y1:
            h = board * (0.7 + 0.6 * (y - y0) / max(1, y1 - y0))
            shade = r.uniform(-0.06, 0.06)
            c = hexc(base)
            ctx.rectangle(x0, y, x1 - x0, h)
            ctx.set_source_rgba(min(1, c[0] + shade), min(1, c[1] + shade), min(1, c[2] + shade), 1)
            ctx.fill()
            ctx.rectangle(x0, y + h - 1.5, x1 - x0, 1.5)
            fill(ctx, gap)
            x = x0 + r.uniform(0, 200)
            while x < x1:
                ctx.rectangle(x, y, 1.5, h)
                fill(ctx, gap)
                ctx.set_source_rgba(0.1, 0.06, 0.04, 0.6)
                ctx.arc(x + 6, y + h / 2, 1.2, 0, 2 * math.pi)
                ctx.fill()
                x += r.uniform(140, 260)
            y += h
            k += 1


def cobbles(ctx, x0, y0, x1, y1, r, base="#4a4450", joint="#26222c"):
    ctx.rectangle(x0, y0, x1 - x0, y1 - y0)
    fill(ctx, joint)
    y = y0
    while y < y1:
        t = (y - y0) / max(1, y1 - y0)
        h = 6 + 12 * t
        x = x0 - r.uniform(0, 20)
        while x < x1:
            w = h * r.uniform(1.2, 1.9)
            c = mix(hexc(base), hexc("#6d6272"), r.uniform(0, 0.6))
            ctx.save()
            ctx.translate(x + w / 2, y + h / 2)
            ctx.scale(w / 2 - 1, h / 2 - 1)
            ctx.arc(0, 0, 1, 0, 2 * math.pi)
            ctx.restore()
            ctx.set_source_rgba(*c)
            ctx.fill()
            x += w
        y += h


def window(ctx, x, y, w, h, lit=True, frame="#2b1e1a"):
    ctx.rectangle(x - 3, y - 3, w + 6, h + 6)
    fill(ctx, frame)
    if lit:
        g = cairo.LinearGradient(0, y, 0, y + h)
        g.add_color_stop_rgba(0, 1.0, 0.85, 0.45, 1)
        g.add_color_stop_rgba(1, 0.95, 0.6, 0.25, 1)
        ctx.set_source(g)
    else:
        ctx.set_source_rgba(*hexc("#2a3350"))
    ctx.rectangle(x, y, w, h)
    ctx.fill()
    ctx.rectangle(x + w / 2 - 1, y, 2, h)
    ctx.rectangle(x, y + h / 2 - 1, w, 2)
    fill(ctx, frame)


def house(ctx, x, base, w, h, roof, wall, roof_col, r, lit=0.6, door=True, chimney=True):
    ctx.rectangle(x, base - h, w, h)
    fill(ctx, wall)
    # a little shading on the wall
    g = cairo.LinearGradient(x, 0, x + w, 0)
    g.add_color_stop_rgba(0, 0, 0, 0, 0.0)
    g.add_color_stop_rgba(1, 0, 0, 0.1, 0.35)
    ctx.set_source(g)
    ctx.rectangle(x, base - h, w, h)
    ctx.fill()
    if chimney:
        cx = x + w * r.uniform(0.6, 0.8)
        ctx.rectangle(cx, base - h - roof * 0.9, 16, roof * 0.6)
        fill(ctx, "#3a2a2a")
    poly(ctx, [(x - 8, base - h), (x + w / 2, base - h - roof), (x + w + 8, base - h)])
    fill(ctx, roof_col)
    poly(ctx, [(x - 8, base - h), (x + w / 2, base - h - roof), (x + w + 8, base - h)])
    stroke(ctx, "#1e1420", 2)
    rows = max(1, int((h - 30) // 55))
    cols = max(1, int(w // 50))
    for i in range(rows):
        for j in range(cols):
            wx = x + (j + 0.5) * w / cols - 11
            wy = base - h + 18 + i * 55
            if door and i == rows - 1 and j == cols // 2:
                continue
            lit_now = r.random() < lit
            window(ctx, wx, wy, 22, 26, lit_now)
            if lit_now:
                glow(ctx, wx + 11, wy + 13, 30, "#ffcf80", 0.25)
    if door:
        dx = x + (cols // 2 + 0.5) * w / cols - 18
        ctx.rectangle(dx, base - 76, 36, 76)
        fill(ctx, "#3b2418")
        ctx.rectangle(dx + 4, base - 72, 28, 72)
        fill(ctx, "#5a3620")
        ctx.arc(dx + 26, base - 36, 2.5, 0, 2 * math.pi)
        fill(ctx, "#c8a040")


def lamp_post(ctx, x, base, h=170, glow_r=90):
    glow(ctx, x, base - h + 8, glow_r, "#ffd27a", 0.45)
    ctx.rectangle(x - 3, base - h + 14, 6, h - 14)
    fill(ctx, "#1c1a22")
    ctx.rectangle(x - 7, base - 8, 14, 8)
    fill(ctx, "#1c1a22")
    poly(ctx, [(x - 10, base - h + 16), (x + 10, base - h + 16), (x + 7, base - h), (x - 7, base - h)])
    fill(ctx, "#ffe3a0")
    poly(ctx, [(x - 12, base - h), (x + 12, base - h), (x, base - h - 10)])
    fill(ctx, "#1c1a22")


def bollard(ctx, x, base, w=26, h=34):
    ctx.rectangle(x - w / 2, base - h, w, h)
    fill(ctx, "#23212a")
    ctx.save()
    ctx.translate(x, base - h)
    ctx.scale(w / 2 + 4, 6)
    ctx.arc(0, 0, 1, 0, 2 * math.pi)
    ctx.restore()
    fill(ctx, "#34313d")


def shadow(ctx, x, y, w, h, a=0.35):
    ctx.save()
    ctx.translate(x, y)
    ctx.scale(w / 2, h / 2)
    ctx.arc(0, 0, 1, 0, 2 * math.pi)
    ctx.restore()
    ctx.set_source_rgba(0, 0, 0.05, a)
    ctx.fill()


def text(ctx, x, y, s, size, colour="#2a1a10", font="DejaVu Serif", bold=False, italic=False):
    ctx.select_font_face(font, cairo.FONT_SLANT_ITALIC if italic else cairo.FONT_SLANT_NORMAL,
                         cairo.FONT_WEIGHT_BOLD if bold else cairo.FONT_WEIGHT_NORMAL)
    ctx.set_font_size(size)
    ctx.move_to(x, y)
    ctx.set_source_rgba(*hexc(colour))
    ctx.show_text(s)


def text_width(ctx, s, size, font="DejaVu Serif", bold=False):
    ctx.select_font_face(font, cairo.FONT_SLANT_NORMAL, cairo.FONT_WEIGHT_BOLD if bold else cairo.FONT_WEIGHT_NORMAL)
    ctx.set_font_size(size)
    return ctx.text_extents(s).x_advance


def signpost(ctx, x, y, label, arrow="", post=40, size=13):
    """A small painted board with a way's name, on a post of the given length. Returns the
    box (x, y, w, h) of board and post."""
    w = text_width(ctx, label + (" " + arrow if arrow else ""), size, "DejaVu Serif", True) + 16
    ctx.rectangle(x + w / 2 - 3, y + 18, 6, post)
    fill(ctx, "#3a2616")
    ctx.rectangle(x, y, w, 22)
    fill(ctx, "#d8c8a0")
    ctx.rectangle(x, y, w, 22)
    stroke(ctx, "#3a2616", 2)
    text(ctx, x + 8, y + 16, label + (" " + arrow if arrow else ""), size, "#3a2616", bold=True)
    return (x, y, w, 18 + post)
