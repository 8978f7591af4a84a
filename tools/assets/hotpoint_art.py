"""The hotpoints' pictures and animations, the background animations and the static pictures
of the sample game, drawn with Cairo."""
import math
import os

import cairo
from PIL import Image

import common
import paint as P


def frames_of(w, h, n, draw):
    out = []
    for i in range(n):
        s, c = P.surface(w, h)
        draw(c, i, n)
        out.append(P.to_pil(s))
    return out


def loop_cycles(n):
    if n <= 1:
        return [([0], 1), ([], 1)]
    if n == 2:
        return [([0], 1), ([1], 1)]
    return [([0], 1), ([n - 1], 1), (list(range(1, n - 1)), 1)]


def anim(L, name, w, h, n, draw, fps, foot, cycles=None, end_foot=None, popup=(-1, -1)):
    frames = frames_of(w, h, n, draw)
    common.write_animation(name, frames, fps, cycles or loop_cycles(n), foot, end_foot=end_foot, popup=popup)
    return frames


def place(L, short, x, y, z, idle, foot, visible=True):
    L.hotpoint(short, x, y, z, idle, visible)
    L.checks.append((x + foot[0], y + foot[1], "the way to " + short))


def exit_area(L, short, x, y, w, h, foot, shape=None):
    """An exit: an almost transparent area over the way out, found by the pointer only. A
    signpost the background shows for this way (L.signs) belongs to the exit too: the pointer
    finds the exit over the sign as well."""
    areas = [[(x + px, y + py) for px, py in (shape or [(0, 0), (w, 0), (w, h), (0, h)])]]
    if short in L.signs:
        sx, sy, sw, sh = L.signs[short]
        areas.append([(sx, sy), (sx + sw, sy), (sx + sw, sy + sh), (sx, sy + sh)])
    left = int(math.floor(min(px for area in areas for px, py in area)))
    top = int(math.floor(min(py for area in areas for px, py in area)))
    right = int(math.ceil(max(px for area in areas for px, py in area)))
    bottom = int(math.ceil(max(py for area in areas for px, py in area)))

    def draw(c, i, n):
        for area in areas:
            P.poly(c, [(px - left, py - top) for px, py in area])
            c.set_source_rgba(1, 1, 1, 3 / 255)
            c.fill()
    foot = (foot[0] + x - left, foot[1] + y - top)
    anim(L, short + "_idle", right - left, bottom - top, 2, draw, 1.0, foot)
    place(L, short, left, top, 5, short + "_idle", foot)


# ---------------------------------------------------------------------------------------
# creatures and things

def gull(c, x, y, s=1.0, wing=0.0, beak=0.0, head=0.0, key=True):
    c.save()
    c.translate(x, y)
    c.scale(s, s)
    # legs
    c.rectangle(-5, -10, 2, 10)
    c.rectangle(3, -10, 2, 10)
    P.fill(c, "#e0902a")
    # body
    c.save()
    c.translate(0, -22)
    c.scale(20, 13)
    c.arc(0, 0, 1, 0, 2 * math.pi)
    c.restore()
    P.fill(c, "#f2f0ec")
    # tail
    P.poly(c, [(16, -26), (30, -30), (28, -20), (16, -18)])
    P.fill(c, "#3a3a44")
    # wing: folded or raised
    a = wing
    P.poly(c, [(-10, -26), (18, -28 - 30 * a), (26, -22 - 34 * a), (12, -16)])
    P.fill(c, "#8a8e9a")
    P.poly(c, [(18, -28 - 30 * a), (26, -22 - 34 * a), (30, -26 - 38 * a)])
    P.fill(c, "#2a2a32")
    # head
    hx, hy = -16 + head * 2, -36 - head
    c.arc(hx, hy, 9, 0, 2 * math.pi)
    P.fill(c, "#f7f6f2")
    c.arc(hx - 3, hy - 2, 1.8, 0, 2 * math.pi)
    P.fill(c, "#101014")
    # beak, opening for a squawk
    P.poly(c, [(hx - 7, hy), (hx - 20, hy + 1 - beak * 3), (hx - 7, hy + 3)])
    P.fill(c, "#f0b020")
    P.poly(c, [(hx - 7, hy + 3), (hx - 18, hy + 4 + beak * 5), (hx - 7, hy + 5)])
    P.fill(c, "#e09018")
    if key:
        c.arc(hx - 16, hy + 10, 4, 0, 2 * math.pi)
        P.stroke(c, "#f0c850", 2)
        c.rectangle(hx - 17, hy + 13, 2.5, 12)
        c.rectangle(hx - 17, hy + 21, 6, 2.5)
        P.fill(c, "#f0c850")
    c.restore()


def crate(c, x, y):
    c.rectangle(x, y, 80, 70)
    P.fill(c, "#8a6238")
    for k in range(4):
        c.rectangle(x, y + k * 17.5, 80, 2)
        P.fill(c, "#4a3018")
    c.move_to(x + 4, y + 4)
    c.line_to(x + 76, y + 66)
    P.stroke(c, "#5a3a1e", 5)
    c.rectangle(x, y, 80, 70)
    P.stroke(c, "#2a1a0c", 3)
    # old nets spilling over the top
    for k in range(6):
        c.move_to(x + 6 + k * 12, y + 2)
        c.curve_to(x + 10 + k * 12, y - 12, x + 16 + k * 12, y - 6, x + 18 + k * 12, y + 4)
    P.stroke(c, "#a89a7a", 1.5)


def glint(c, x, y, size, a):
    c.set_source_rgba(1, 1, 0.85, a)
    c.move_to(x - size, y)
    c.line_to(x + size, y)
    c.move_to(x, y - size)
    c.line_to(x, y + size)
    c.set_line_width(1.5)
    c.stroke()
    P.glow(c, x, y, size, "#fff0b0", a * 0.8)


# ---------------------------------------------------------------------------------------
# locations' hotpoints

def quay_hotpoints(L):
    # the gull on the bollard, holding the lighthouse key
    gx, gy = 60, 160
    foot = (160, 218)  # right of the bollard: Tevo does not stand in front of the gull
    anim(L, "gull_idle", 260, 200, 4, lambda c, i, n: gull(c, gx, gy, head=(0, 1, 2, 1)[i]), 4.0, foot)
    anim(L, "gull_squawk", 260, 200, 5, lambda c, i, n: gull(c, gx, gy, beak=(0, 1, 0.3, 1, 0)[i], head=(0, 2, 1, 2, 0)[i]),
         8.0, foot)
    anim(L, "gull_flap", 260, 200, 6, lambda c, i, n: gull(c, gx, gy - (0, 4, 8, 4, 2, 0)[i], wing=(0, 0.6, 1, 0.6, 0.3, 0)[i]),
         10.0, foot)

    def fly(c, i, n):
        t = i / (n - 1)
        gull(c, gx + 170 * t, gy - 140 * t, s=1 - 0.5 * t, wing=(0.2, 1, 0.3, 1, 0.2, 1, 0.3, 1)[i], key=False)
    anim(L, "gull_fly_away", 260, 200, 8, fly, 10.0, foot)
    place(L, "gull", 160, 252, 150, "gull_idle", foot)

    # the crate, and its slide to the right that uncovers the oil can
    cfoot = (50, 98)
    anim(L, "crate_idle", 80, 80, 2, lambda c, i, n: crate(c, 0, 8), 1.0, cfoot)
    anim(L, "crate_slide", 160, 80, 6, lambda c, i, n: crate(c, 80 * i / 5, 8), 8.0, cfoot,
         cycles=[([0], 1), ([5], 1), ([1, 2, 3, 4], 1)], end_foot=(cfoot[0] + 80, cfoot[1]))
    place(L, "crate", 530, 372, 160, "crate_idle", cfoot)

    def oilcan(c, i, n):
        c.rectangle(8, 10, 22, 26)
        P.fill(c, "#b8322a")
        c.rectangle(8, 10, 22, 26)
        P.stroke(c, "#3a0e0a", 1.5)
        P.poly(c, [(28, 14), (38, 4), (40, 6), (30, 18)])
        P.fill(c, "#9a9aa4")
        c.arc(19, 9, 6, math.pi, 2 * math.pi)
        P.stroke(c, "#2a2a30", 2)
        if i == 1:
            glint(c, 14, 16, 5, 0.9)
    ofoot = (-23, 70)  # left of the can and nearer: Tevo does not hide it
    anim(L, "oilcan_idle", 42, 40, 2, oilcan, 1.5, ofoot)
    place(L, "oilcan", 548, 420, 150, "oilcan_idle", ofoot, visible=False)

    def key(c, i, n):
        c.arc(8, 12, 6, 0, 2 * math.pi)
        P.stroke(c, "#e8c040", 3)
        c.rectangle(14, 10.5, 20, 3)
        c.rectangle(28, 13, 3, 6)
        c.rectangle(33, 13, 3, 5)
        P.fill(c, "#e8c040")
        glint(c, (8, 20, 30, 20)[i], 10, 4, (0.9, 0.5, 0.8, 0.3)[i])
    kfoot = (20, 30)
    anim(L, "key_idle", 40, 24, 4, key, 4.0, kfoot)
    place(L, "key", 250, 478, 170, "key_idle", kfoot, visible=False)

    def notice(c, i, n):
        c.rectangle(8, 40, 6, 70)
        c.rectangle(66, 40, 6, 70)
        P.fill(c, "#3a2616")
        c.rectangle(0, 0, 80, 64)
        P.fill(c, "#6a4a2c")
        c.rectangle(4, 4, 72, 56)
        P.fill(c, "#8a6a44")
        c.rectangle(8, 8, 36, 28)
        P.fill(c, "#e8e0c8")
        for k in range(4):
            c.rectangle(11, 12 + k * 6, 28, 1.5)
            P.fill(c, "#5a4a3a")
        c.save()
        c.translate(50, 14)
        c.rotate(0.05 if i else -0.02)
        c.rectangle(0, 0, 22, 30)
        P.fill(c, "#d8d8e8")
        c.rectangle(3, 4, 16, 10)
        P.fill(c, "#4a7aa8")
        c.restore()
    nfoot = (40, 155)
    anim(L, "notice_idle", 80, 112, 2, notice, 1.0, nfoot)
    place(L, "notice", 930, 315, 150, "notice_idle", nfoot)

    def boat(c, i, n):
        dy = (0, 1.5, 2.5, 1.5)[i]
        c.save()
        c.translate(0, dy)
        P.poly(c, [(10, 22), (190, 22), (172, 52), (30, 52)])
        P.fill(c, "#2e5a7a")
        P.poly(c, [(10, 22), (190, 22), (186, 30), (14, 30)])
        P.fill(c, "#e8e0d0")
        c.rectangle(60, 28, 70, 5)
        P.fill(c, "#5a3a22")
        # the coil of wick in the bottom and the oars
        c.arc(100, 24, 8, math.pi, 2 * math.pi)
        P.stroke(c, "#e8d8a8", 3)
        c.move_to(40, 10)
        c.line_to(150, 30)
        P.stroke(c, "#8a6a44", 4)
        c.restore()
        c.rectangle(2, 50 + dy, 196, 3)
        c.set_source_rgba(0.8, 0.85, 1, 0.3)
        c.fill()
    bfoot = (110, 110)
    anim(L, "boat_idle", 200, 62, 4, boat, 3.0, bfoot)
    place(L, "boat", 50, 352, 3, "boat_idle", bfoot)

    exit_area(L, "lane", 815, 290, 70, 140, (35, 150))


def market_hotpoints(L):
    exit_area(L, "quay_exit", 0, 380, 60, 210, (45, 120))
    exit_area(L, "hill_path", 605, 160, 95, 200, (45, 150))

    def barrel(c, i, n):
        c.save()
        c.translate(30, 30)
        c.scale(28, 8)
        c.arc(0, 0, 1, 0, 2 * math.pi)
        c.restore()
        P.fill(c, "#3a2616")
        P.poly(c, [(2, 30), (58, 30), (54, 84), (6, 84)])
        P.fill(c, "#7a5232")
        for y in (40, 72):
            c.rectangle(3, y, 54, 4)
            P.fill(c, "#3a3a40")
        for k in range(7):
            c.save()
            c.translate(10 + k * 7, 26 + (k % 2) * 3)
            c.rotate(0.5 - k * 0.15)
            c.scale(10, 3.5)
            c.arc(0, 0, 1, 0, 2 * math.pi)
            c.restore()
            P.fill(c, "#aabac8" if (k + i) % 3 else "#dfe8f0")
    anim(L, "barrel_idle", 60, 86, 2, barrel, 1.0, (30, 118))
    place(L, "barrel", 235, 306, 160, "barrel_idle", (30, 118))

    def puddle(c, i, n, coin):
        c.save()
        c.translate(60, 16)
        c.scale(56, 13)
        c.arc(0, 0, 1, 0, 2 * math.pi)
        c.restore()
        P.fill(c, "#2a3a58")
        c.save()
        c.translate(60, 16)
        c.scale(56, 13)
        c.arc(0, 0, 1, 0, 2 * math.pi)
        c.restore()
        P.stroke(c, "#1a1a22", 2)
        r = 8 + 12 * i
        c.save()
        c.translate(40, 16)
        c.scale(r, r * 0.3)
        c.arc(0, 0, 1, 0, 2 * math.pi)
        c.restore()
        c.set_source_rgba(0.8, 0.7, 0.6, 0.5 * (1 - i / n))
        c.set_line_width(0.1)
        c.stroke()
        if coin:
            c.arc(78, 18, 4, 0, 2 * math.pi)
            P.fill(c, "#d8b040")
            glint(c, 78, 17, 4, (0.9, 0.3, 0.6, 0.2)[i])
    anim(L, "puddle_idle", 120, 34, 4, lambda c, i, n: puddle(c, i, n, True), 3.0, (60, 45))
    # once the coin is taken: only the ripples
    anim(L, "puddle_empty_idle", 120, 34, 4, lambda c, i, n: puddle(c, i, n, False), 3.0, (60, 45))
    place(L, "puddle", 300, 503, 6, "puddle_idle", (60, 45))
    # Olla the fishmonger comes from the character renders (characters.py): 96 x 141 frames
    # with her feet at (48, 129); the way to her ends beside the counter, left of her and 40
    # pixels nearer
    L.hotpoint("fishmonger", 507, 261, 150, "fishmonger_idle")
    L.checks.append((507 + 48 - 95, 261 + 169, "the way to fishmonger"))


def lighthouse_hotpoints(L):
    def door(c, i, n, openness=0.0, key=False):
        c.rectangle(0, 0, 68, 96)
        P.fill(c, "#140f14")
        if openness > 0:
            P.glow(c, 34, 60, 40, "#806040", 0.3)
            for k in range(5):
                c.rectangle(14 + k * 4, 80 - k * 14, 40, 3)
                P.fill(c, "#3a3038")
        w = 60 * (1 - openness)
        c.rectangle(4, 4, w, 92)
        P.fill(c, "#5a3220")
        for k in range(4):
            c.rectangle(4 + k * w / 4, 4, 1.5, 92)
            P.fill(c, "#3a1e12")
        if w > 30:
            c.rectangle(4, 20, w, 5)
            c.rectangle(4, 70, w, 5)
            P.fill(c, "#2a2a30")
            c.arc(4 + w - 10, 52, 4, 0, 2 * math.pi)
            P.fill(c, "#c8a040")
        if key:
            c.rectangle(4 + w - 12, 56, 4, 12)
            P.fill(c, "#e8c040")
    dfoot = (34, 100)
    anim(L, "door_idle", 68, 96, 2, lambda c, i, n: door(c, i, n), 1.0, dfoot)
    anim(L, "lh_door_unlock", 68, 96, 6, lambda c, i, n: door(c, i, n, openness=(0, 0, 0.2, 0.5, 0.8, 1)[i], key=i < 2),
         6.0, dfoot, cycles=[([0], 1), ([5], 1), ([1, 2, 3, 4], 1)])
    anim(L, "lh_door_open_idle", 68, 96, 2, lambda c, i, n: door(c, i, n, openness=1), 1.0, dfoot)
    place(L, "door", 386, 240, 140, "door_idle", dfoot)

    # the window: a single picture in the location's own hotpoint folder
    s, c = P.surface(44, 40)
    P.window(c, 4, 4, 36, 32, lit=False)
    c.set_source_rgba(1, 1, 1, 0.25)
    c.move_to(8, 30)
    c.line_to(30, 8)
    c.set_line_width(3)
    c.stroke()
    common.write_frames(os.path.join(L.folder, "hotpoints", "window"), "window", [P.to_pil(s)])
    L.hotpoint("window", 572, 268, 120, "window", bitmap="window")

    exit_area(L, "path_down", 245, 540, 160, 60, (90, 25))


def lamp_room_hotpoints(L):
    def lamp(c, i, n, light=0.0):
        if light > 0:
            P.glow(c, 90, 120, 90 + 20 * light, "#fff0a0", 0.6 * light)
        # pedestal
        P.poly(c, [(60, 270), (120, 270), (110, 200), (70, 200)])
        P.fill(c, "#3a3440")
        c.rectangle(40, 266, 100, 14)
        P.fill(c, "#2a2430")
        # the lens: stacked brass rings around glass
        P.poly(c, [(40, 200), (140, 200), (130, 50), (50, 50)])
        c.set_source_rgba(0.6 + 0.4 * light, 0.7 + 0.3 * light, 0.8, 0.55 + 0.35 * light)
        c.fill()
        for k in range(8):
            y = 60 + k * 18
            c.rectangle(44 + k * 0.5, y, 92 - k, 4)
            P.fill(c, "#b08a3a")
        if light > 0:
            P.glow(c, 90, 125, 30 + 10 * light, "#ffffff", 0.9)
            c.arc(90, 125, 10 * light, 0, 2 * math.pi)
            P.fill(c, "#fff8d0")
        P.poly(c, [(46, 50), (134, 50), (90, 14)])
        P.fill(c, "#2a2a34")
    lfoot = (90, 320)
    anim(L, "lamp_idle", 180, 280, 2, lambda c, i, n: lamp(c, i, n), 1.0, lfoot)
    anim(L, "lamp_ignite", 180, 280, 7, lambda c, i, n: lamp(c, i, n, light=i / 6), 6.0, lfoot,
         cycles=[([0], 1), ([6], 1), ([1, 2, 3, 4, 5], 1)])
    anim(L, "lamp_lit_idle", 180, 280, 4, lambda c, i, n: lamp(c, i, n, light=(1, 0.93, 0.97, 0.9)[i]), 6.0, lfoot)
    place(L, "lamp", 310, 120, 150, "lamp_idle", lfoot)

    def book(c, i, n):
        P.poly(c, [(2, 10), (34, 4), (68, 10), (68, 22), (34, 16), (2, 22)])
        P.fill(c, "#6a2a20")
        P.poly(c, [(4, 10), (34, 5), (34, 15), (4, 20)])
        P.fill(c, "#ece0c0")
        P.poly(c, [(34, 5), (66, 10), (66, 20), (34, 15)])
        P.fill(c, "#f0e6cc")
        for k in range(3):
            c.move_to(8, 11 + k * 3)
            c.line_to(30, 7 + k * 3)
            c.move_to(38, 8 + k * 3)
            c.line_to(62, 12 + k * 3)
        P.stroke(c, "#5a4a3a", 0.8)
        if i == 1:
            P.poly(c, [(34, 5), (50, 0), (52, 12), (34, 15)])
            P.fill(c, "#f6eed8")
    anim(L, "logbook_idle", 70, 24, 2, book, 1.0, (20, 120))
    place(L, "logbook", 590, 312, 140, "logbook_idle", (20, 120))

    def stairs(c, i, n):
        P.poly(c, [(10, 10), (120, 10), (130, 60), (0, 60)])
        P.fill(c, "#120c0c")
        for k in range(4):
            c.rectangle(14 + k * 3, 18 + k * 10, 100 - k * 6, 4)
            P.fill(c, "#4a3626")
        P.poly(c, [(10, 10), (120, 10), (130, 60), (0, 60)])
        P.stroke(c, "#2a1a10", 3)
        # the open trapdoor's lid
        P.poly(c, [(10, 10), (120, 10), (116, -0), (14, 0)])
        P.fill(c, "#5a3a22")
    anim(L, "stairs_down_idle", 130, 70, 2, lambda c, i, n: (c.translate(0, 8), stairs(c, i, n)), 1.0, (110, 90))
    place(L, "stairs_down", 40, 430, 4, "stairs_down_idle", (110, 90))


def ferry_hotpoints(L):
    def wheel(c, i, n):
        c.rectangle(38, 60, 14, 50)
        P.fill(c, "#5a3a22")
        c.save()
        c.translate(45, 45)
        c.rotate(0.05 * i)
        for k in range(8):
            a = k * math.pi / 4
            c.move_to(0, 0)
            c.line_to(42 * math.cos(a), 42 * math.sin(a))
        P.stroke(c, "#8a5a2a", 5)
        c.arc(0, 0, 32, 0, 2 * math.pi)
        P.stroke(c, "#7a4a22", 6)
        c.arc(0, 0, 7, 0, 2 * math.pi)
        P.fill(c, "#c8a040")
        c.restore()
    anim(L, "wheel_idle", 90, 110, 2, wheel, 1.0, (45, 150))
    place(L, "wheel", 875, 290, 150, "wheel_idle", (45, 150))

    def bell(c, i, n, swing=0.0, rope=False):
        c.rectangle(30, 40, 10, 130)
        P.fill(c, "#5a3a22")
        c.rectangle(8, 36, 54, 8)
        P.fill(c, "#4a2e1a")
        c.save()
        c.translate(35, 44)
        c.rotate(swing)
        P.poly(c, [(-12, 0), (12, 0), (20, 34), (-20, 34)])
        P.fill(c, "#d0a03a")
        c.rectangle(-20, 32, 40, 5)
        P.fill(c, "#a07a28")
        c.arc(0, 40, 4, 0, 2 * math.pi)
        P.fill(c, "#5a4a2a")
        if rope:
            c.move_to(0, 42)
            c.curve_to(4, 60, -4, 80, 2, 100)
            P.stroke(c, "#d8c090", 3)
        c.restore()
    bfoot = (35, 215)
    anim(L, "bell_idle", 70, 170, 2, lambda c, i, n: bell(c, i, n), 1.0, bfoot)
    anim(L, "bell_ring", 70, 170, 8, lambda c, i, n: bell(c, i, n, swing=(0, 0.4, -0.4, 0.35, -0.3, 0.2, -0.1, 0)[i], rope=True),
         10.0, bfoot, cycles=[([0], 1), ([7], 1), ([1, 2, 3, 4, 5, 6], 1)])
    anim(L, "bell_roped_idle", 70, 170, 2, lambda c, i, n: bell(c, i, n, swing=0.03 * i, rope=True), 1.0, bfoot)
    place(L, "bell", 555, 230, 150, "bell_idle", bfoot)

    def hatch(c, i, n):
        P.poly(c, [(6, 4), (104, 4), (110, 38), (0, 38)])
        P.fill(c, "#4a3220")
        P.poly(c, [(6, 4), (104, 4), (110, 38), (0, 38)])
        P.stroke(c, "#2a1a10", 3)
        for k in range(1, 5):
            c.move_to(6 + k * 20, 4)
            c.line_to(k * 22, 38)
        P.stroke(c, "#2a1a10", 1.5)
        c.arc(55, 21, 5, 0, 2 * math.pi)
        P.stroke(c, "#b09050", 2)
    anim(L, "hatch_idle", 110, 40, 2, hatch, 1.0, (55, 60))
    place(L, "hatch", 150, 420, 4, "hatch_idle", (55, 60))
    L.hotpoint("captain", 952, 276, 160, "captain_idle")
    L.checks.append((952 + 48, 276 + 169, "the way to captain"))


def cabin_hotpoints(L):
    def hammock(c, i, n, fallen=False):
        if not fallen:
            sw = (0, 3, 5, 3)[i]
            c.move_to(10, 10)
            c.curve_to(60, 60 + sw, 100, 90 + sw, 150, 92 + sw)
            c.curve_to(200, 90 + sw, 240, 60 + sw, 290, 10)
            c.line_to(290, 20)
            c.curve_to(240, 90 + sw, 200, 120 + sw, 150, 122 + sw)
            c.curve_to(100, 120 + sw, 60, 90 + sw, 10, 20)
            c.close_path()
            P.fill(c, "#c8a878")
            for k in range(8):
                c.move_to(40 + k * 30, 40 + sw)
                c.line_to(46 + k * 30, 110 + sw)
            P.stroke(c, "#8a6a44", 1.5)
            c.move_to(0, 0)
            c.line_to(12, 14)
            c.move_to(300, 0)
            c.line_to(288, 14)
            P.stroke(c, "#e8d8a8", 3)
        else:
            c.save()
            c.translate(150, 180)
            c.scale(130, 16)
            c.arc(0, 0, 1, 0, 2 * math.pi)
            c.restore()
            P.fill(c, "#b89868")
            for k in range(6):
                c.move_to(40 + k * 40, 170)
                c.line_to(50 + k * 40, 190)
            P.stroke(c, "#8a6a44", 1.5)
    hfoot = (130, 240)
    anim(L, "hammock_idle", 300, 200, 4, lambda c, i, n: hammock(c, i, n), 2.0, hfoot)
    anim(L, "hammock_fallen_idle", 300, 200, 2, lambda c, i, n: hammock(c, i, n, fallen=True), 1.0, hfoot)
    place(L, "hammock", 430, 200, 150, "hammock_idle", hfoot)

    def chart(c, i, n):
        c.rectangle(0, 0, 120, 88)
        P.fill(c, "#e8dcb8")
        c.rectangle(0, 0, 120, 88)
        P.stroke(c, "#5a4a30", 3)
        c.move_to(10, 60)
        c.curve_to(30, 30, 60, 70, 110, 20)
        P.stroke(c, "#4a7aa8", 2)
        for (x, y) in ((20, 55), (62, 52), (104, 24)):
            c.arc(x, y, 3, 0, 2 * math.pi)
            P.fill(c, "#a83228")
        P.text(c, 8, 82, "N", 10, "#3a2a1a", bold=True)
    anim(L, "chart_idle", 120, 90, 2, chart, 1.0, (50, 340))
    place(L, "chart", 650, 110, 120, "chart_idle", (50, 340))

    def ladder(c, i, n):
        # The way out is the whole ladder: an almost transparent fill between and around the
        # rails lets the pointer find the exit anywhere on it, not only on a rung or a rail.
        c.rectangle(0, 0, 80, 420)
        c.set_source_rgba(1, 1, 1, 3 / 255)
        c.fill()
        for x in (10, 62):
            c.rectangle(x, 0, 8, 420)
            P.fill(c, "#6a4a2c")
        for k in range(12):
            c.rectangle(14, 20 + k * 34, 52, 6)
            P.fill(c, "#7a5632")
        c.rectangle(0, 0, 80, 10)
        c.set_source_rgba(1, 0.85, 0.6, 0.3 + 0.1 * i)
        c.fill()
    anim(L, "ladder_idle", 80, 420, 2, ladder, 1.0, (50, 425))
    place(L, "ladder", 30, 50, 100, "ladder_idle", (50, 425))
    # The sea chest is painted on the front layer (locations.py); an almost transparent area
    # over it, made like an exit's, lets the pointer find it. Tevo stands left of it.
    exit_area(L, "chest", 660, 510, 140, 90, (-40, 50))


def koniec_hotpoints(L):
    def door(c, i, n, openness=0.0):
        c.rectangle(0, 0, 56, 90)
        P.fill(c, "#3a2a1a")
        c.rectangle(3, 3, 50, 87)
        g = cairo.LinearGradient(0, 0, 0, 90)
        g.add_color_stop_rgba(0, 1, 0.85, 0.5, 1)
        g.add_color_stop_rgba(1, 0.9, 0.55, 0.25, 1)
        c.set_source(g)
        c.fill()
        w = 50 * (1 - openness)
        c.rectangle(3, 3, w, 87)
        P.fill(c, "#2a5a3a")
        if w > 20:
            c.rectangle(8, 10, w - 10, 30)
            P.fill(c, "#ffd890")
            c.arc(w - 4, 50, 3, 0, 2 * math.pi)
            P.fill(c, "#c8a040")
    dfoot = (28, 100)
    anim(L, "home_door_idle", 56, 90, 2, lambda c, i, n: door(c, i, n), 1.0, dfoot)
    anim(L, "home_door_open", 56, 90, 6, lambda c, i, n: door(c, i, n, openness=i / 5), 6.0, dfoot,
         cycles=[([0], 1), ([5], 1), ([1, 2, 3, 4], 1)])
    place(L, "home_door", 482, 300, 140, "home_door_idle", dfoot)


# ---------------------------------------------------------------------------------------
# background animations

def water_sparkle(r, w, h, n):
    spots = [(r.uniform(0, w), r.uniform(0, h), r.uniform(6, 22)) for _ in range(int(w * h / 500))]

    def draw(c, i, nn):
        for k, (x, y, lw) in enumerate(spots):
            a = 0.5 + 0.5 * math.sin(2 * math.pi * (i / nn + k * 0.37))
            c.rectangle(x + 3 * math.sin(i + k), y, lw * (0.5 + y / h), 1.5)
            c.set_source_rgba(1, 0.8, 0.6, 0.45 * a)
            c.fill()
    return frames_of(w, h, n, draw)


def flying_gulls(r, w, h, n):
    birds = [(r.uniform(20, w - 20), r.uniform(20, h - 20), r.uniform(0.6, 1.1), r.random()) for _ in range(3)]

    def draw(c, i, nn):
        for x, y, s, ph in birds:
            t = i / nn
            bx = (x + 14 * math.sin(2 * math.pi * (t + ph))) % w
            by = y + 6 * math.cos(2 * math.pi * (t + ph))
            flap = math.sin(2 * math.pi * (2 * t + ph))
            c.move_to(bx - 12 * s, by - 6 * s * flap)
            c.curve_to(bx - 6 * s, by - 8 * s * flap, bx - 3 * s, by, bx, by + 2 * s)
            c.curve_to(bx + 3 * s, by, bx + 6 * s, by - 8 * s * flap, bx + 12 * s, by - 6 * s * flap)
            P.stroke(c, "#1e1a26", 2 * s)
    return frames_of(w, h, n, draw)


def smoke(r, w, h, n, dark=False):
    puffs = [(r.uniform(-6, 6), r.random(), r.uniform(8, 14)) for _ in range(7)]

    def draw(c, i, nn):
        for dx, ph, rad in puffs:
            t = (i / nn + ph) % 1.0
            x = w / 2 + dx + t * w * 0.35
            y = h - 6 - t * (h - 20)
            rr = rad * (0.6 + t)
            col = (0.15, 0.15, 0.18) if dark else (0.75, 0.7, 0.78)
            g = cairo.RadialGradient(x, y, 0, x, y, rr)
            g.add_color_stop_rgba(0, *col, 0.5 * (1 - t))
            g.add_color_stop_rgba(1, *col, 0)
            c.set_source(g)
            c.arc(x, y, rr, 0, 2 * math.pi)
            c.fill()
    return frames_of(w, h, n, draw)


def lantern_glow(r, w, h, n):
    def draw(c, i, nn):
        a = (0.55, 0.7, 0.5, 0.65)[i % 4]
        P.glow(c, w / 2, h / 2, w / 2, "#ffd080", a)
    return frames_of(w, h, n, draw)


def surf(r, w, h, n, shore=None, fade=36):
    """Wave lines rolling in. shore ((x at the top, x at the bottom) of a straight edge) is
    where they break: they thin out over the last `fade` pixels before it and never cross it,
    so the animation lies on the water beside a rock instead of over it."""
    def draw(c, i, nn):
        if shore:
            c.push_group()
        for k in range(6):
            t = (i / nn + k / 6) % 1.0
            y = h - t * h * 0.8
            c.move_to(0, y)
            for x in range(0, w + 10, 10):
                c.line_to(x, y + 4 * math.sin(x * 0.1 + k + i))
            P.stroke(c, (1, 1, 1, 0.45 * (1 - t)), 3)
        if shore:
            top, bottom = shore
            c.pop_group_to_source()
            # a gradient across the shore line: opaque a fade's width inside, clear on it
            nx, ny = h, top - bottom
            norm = math.hypot(nx, ny)
            nx, ny = nx / norm, ny / norm
            g = cairo.LinearGradient(top - nx * fade, -ny * fade, top, 0)
            g.add_color_stop_rgba(0, 0, 0, 0, 1)
            g.add_color_stop_rgba(1, 0, 0, 0, 0)
            g.set_extend(cairo.EXTEND_PAD)
            c.mask(g)
    return frames_of(w, h, n, draw)


def swinging_lantern(r, w, h, n):
    def draw(c, i, nn):
        a = 0.18 * math.sin(2 * math.pi * i / nn)
        c.translate(w / 2, 0)
        c.rotate(a)
        c.move_to(0, 0)
        c.line_to(0, 80)
        P.stroke(c, "#2a2a2a", 2)
        P.glow(c, 0, 100, 45, "#ffcf70", 0.5)
        c.rectangle(-12, 82, 24, 34)
        P.fill(c, "#ffd890")
        c.rectangle(-12, 82, 24, 34)
        P.stroke(c, "#2a2a2a", 3)
        P.poly(c, [(-15, 82), (15, 82), (0, 72)])
        P.fill(c, "#2a2a2a")
    return frames_of(w, h, n, draw)


# ---------------------------------------------------------------------------------------
# static pictures

def lighthouse_beam_picture():
    r = common.rng("beam")
    s, c = P.surface(800, 600)
    P.dusk_sky(c, 800, 420, r)
    c.rectangle(0, 0, 800, 420)
    c.set_source_rgba(0.05, 0.04, 0.15, 0.45)
    c.fill()
    P.sea(c, 0, 800, 420, 600, r)
    P.poly(c, [(380, 600), (430, 420), (470, 330), (640, 330), (700, 430), (760, 600)])
    P.fill(c, "#1e1a26")
    P.poly(c, [(520, 330), (536, 120), (574, 120), (590, 330)])
    P.fill(c, "#d8d0d0")
    c.rectangle(526, 100, 58, 24)
    P.fill(c, "#2a2430")
    P.glow(c, 555, 110, 160, "#fff4b0", 0.9)
    for poly_, a in (([(555, 110), (0, 20), (0, 200)], 0.35), ([(555, 110), (800, 60), (800, 160)], 0.2)):
        P.poly(c, poly_)
        g = cairo.RadialGradient(555, 110, 10, 555, 110, 700)
        g.add_color_stop_rgba(0, 1, 0.97, 0.75, a + 0.4)
        g.add_color_stop_rgba(1, 1, 0.97, 0.75, 0)
        c.set_source(g)
        c.fill()
    for k in range(30):
        c.rectangle(r.uniform(0, 800), r.uniform(430, 590), r.uniform(20, 60), 2)
        c.set_source_rgba(1, 0.95, 0.7, 0.35)
        c.fill()
    return P.to_pil(s).convert("RGB")


def logbook_page_picture():
    s, c = P.surface(800, 600)
    P.vgrad(c, 0, 0, 800, 600, [(0, "#2a1a14"), (1, "#140c0a")])
    c.save()
    c.translate(400, 300)
    c.rotate(-0.03)
    c.rectangle(-300, -240, 600, 480)
    P.fill(c, "#efe3c4")
    c.rectangle(-300, -240, 600, 480)
    P.stroke(c, "#8a6a44", 4)
    for k in range(14):
        c.rectangle(-260, -180 + k * 30, 520, 1)
        P.fill(c, "#b8c8d8")
    c.rectangle(-230, -240, 2, 480)
    P.fill(c, "#d88a8a")
    P.text(c, -210, -196, "Keeper's Log", 28, "#3a2a1a", font="DejaVu Serif", bold=True)
    lines = ["Mon. Wind NW, sea calm. Lamp lit 6 pm.", "Tue. Oil low. Wick worn out.",
             "Wed. Gulls stole my sandwich.", "", "Gone fishing.", "Back Tuesday.", "", "      - J. Harl"]
    for k, line in enumerate(lines):
        P.text(c, -210, -130 + k * 30, line, 20 if k < 4 else 26, "#2a2a5a", font="DejaVu Serif", italic=True,
               bold=k in (4, 5))
    c.restore()
    return P.to_pil(s).convert("RGB")
