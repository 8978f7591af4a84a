#!/usr/bin/python3
"""Draws the seven locations of the sample game and writes their location files.

    tools/assets/locations.py

For every location: the background (JPEG), foreground layers (PNG with alpha) that the
characters walk behind, the logic map (red 255 = walkable, green = scale and depth growing
towards the viewer, blue = the ground's footstep sound), the hotpoints' animations, the
background animations and "<location>.xml". It checks that every place the acts put or send a
character is walkable.
"""
import math
import os

import cairo
import numpy as np
from PIL import Image, ImageDraw

import common
import paint as P
import hotpoint_art as HA

H = 600
GROUND_WOOD, GROUND_STONE, GROUND_GRASS = 1, 2, 3


class Location:
    def __init__(self, act, name, width, far, near):
        self.act, self.name, self.width = act, name, width
        self.far, self.near = far, near          # (y, green) at the back and the front
        self.walk = []                            # polygons, each with a surface value
        self.blocked = []                         # polygons cut out of the walk area
        self.layers = []                          # (file, x, y, depth, picture)
        self.hotpoints = []                       # dicts, see hotpoint()
        self.anims = []                           # (name, x, y, depth, frames, fps)
        self.checks = []                          # points that must be walkable
        self.off_floor = []                       # (rectangle, why): things lying on the floor
        self.techmaps = {}                        # file -> (blocked polygons)
        self.signs = {}                           # exit -> (x, y, w, h) of its signpost

    @property
    def folder(self):
        return os.path.join(common.DATA, "locations", self.act, self.name)

    def green(self, y):
        (y0, g0), (y1, g1) = self.far, self.near
        t = min(1.0, max(0.0, (y - y0) / (y1 - y0)))
        return int(round(g0 + (g1 - g0) * t))

    def hotpoint(self, short, x, y, z, idle, visible=True, bitmap=None):
        self.hotpoints.append(dict(short=short, x=x, y=y, z=z, idle=idle, visible=visible, bitmap=bitmap))

    def foreground(self, file, x, y, depth, draw, w, h):
        s, ctx = P.surface(w, h)
        draw(ctx)
        self.layers.append((file, x, y, depth, P.to_pil(s)))

    def logic_map(self, blocked):
        mask = Image.new("L", (self.width, H), 0)
        blue = Image.new("L", (self.width, H), 0)
        d, db = ImageDraw.Draw(mask), ImageDraw.Draw(blue)
        for pts, surface in self.walk:
            d.polygon(pts, fill=255)
            db.polygon(pts, fill=surface)
        for pts in blocked:
            d.polygon(pts, fill=0)
        g = np.array([self.green(y) for y in range(H)], dtype=np.uint8)
        arr = np.zeros((H, self.width, 4), dtype=np.uint8)
        arr[..., 0] = np.array(mask)
        arr[..., 1] = g[:, None]
        arr[..., 2] = np.array(blue)
        arr[..., 3] = 255
        return Image.fromarray(arr, "RGBA")

    def check(self, img, what):
        a = np.array(img)
        for (x, y, why) in self.checks:
            cx, cy = (x // 10) * 10 + 5, (y // 10) * 10 + 5
            if a[cy, cx, 0] != 255:
                raise SystemExit("%s %s: %s at (%d, %d) is not walkable" % (self.name, what, why, x, y))
        # the game's walk cells are 10 pixels square, tested at their centres
        for (left, top), _, (right, bottom), _ in (r for r, _ in self.off_floor):
            for cy in range((top // 10) * 10 + 5, bottom + 1, 10):
                for cx in range((left // 10) * 10 + 5, right + 1, 10):
                    if a[cy, cx, 0] == 255:
                        raise SystemExit("%s %s: %s at (%d, %d) is walkable" % (self.name, what, why, cx, cy))

    def write(self, background):
        os.makedirs(self.folder, exist_ok=True)
        common.save_jpg(background, os.path.join(self.folder, self.name + ".jpg"))
        for file, x, y, depth, pic in self.layers:
            common.save_png(pic, os.path.join(self.folder, file))
        game_map = self.logic_map(self.blocked)
        self.check(game_map, "walk map")
        common.save_png(game_map, os.path.join(self.folder, self.name + "_map.png"))
        for file, blocked in self.techmaps.items():
            m = self.logic_map(blocked)
            self.check(m, file)
            common.save_png(m, os.path.join(self.folder, file))
        for name, x, y, depth, frames, fps in self.anims:
            common.write_frames(os.path.join(self.folder, "backgroundanims", name), name, frames)
        with open(os.path.join(self.folder, self.name + ".xml"), "w", encoding="utf-8", newline="\n") as f:
            f.write(self.xml())

    def xml(self):
        out = ['<Document>\n  <Location name="%s" GameLogicMap="%s_map.png">\n' % (self.name, self.name)]
        out.append('    <Layers>\n      <Size Size="%d"/>\n' % (1 + len(self.layers)))
        out.append('      <Layer name="%s.jpg" Background="1">\n        <Position x="0" y="0"/>\n'
                   '        <Depth z="0"/>\n      </Layer>\n' % self.name)
        for file, x, y, depth, pic in self.layers:
            out.append('      <Layer name="%s">\n        <Position x="%d" y="%d"/>\n        <Depth z="%d"/>\n'
                       '      </Layer>\n' % (file, x, y, depth))
        out.append('    </Layers>\n    <Miscelaneous objectsScalingFactor="0.850000" MusicVolume="80" '
                   'BackgroundSFXVolume="70"/>\n')
        out.append('    <Hotpoints>\n      <Size Size="%d"/>\n' % len(self.hotpoints))
        for h in self.hotpoints:
            hid = "%s\\%s\\%s" % (self.act, self.name, h["short"])
            pic = 'bitmap="%s_01.png"' % h["bitmap"] if h["bitmap"] else 'idle_animation="%s"' % h["idle"]
            out.append('      <Hotpoint id="%s" name="%s" x="%d" y="%d" z="%d" Visible="%d" %s/>\n'
                       % (hid, h["short"], h["x"], h["y"], h["z"], 1 if h["visible"] else 0, pic))
        out.append('    </Hotpoints>\n    <BackgroundAnimations>\n      <Size Size="%d"/>\n' % len(self.anims))
        for name, x, y, depth, frames, fps in self.anims:
            n = len(frames)
            cycles = [([0], 1), ([n - 1], 1), (list(range(1, n - 1)), 1)] if n > 2 else [([0], 1), ([n - 1], 1)]
            out.append('      <BackgroundAnimation name="%s" x="%d" y="%d" z="%d">\n' % (name, x, y, depth))
            out.append(common.animation_element(name, fps, cycles, (0, 0), indent="        "))
            out.append('      </BackgroundAnimation>\n')
        out.append('    </BackgroundAnimations>\n  </Location>\n</Document>\n')
        return "".join(out)


def canvas(w):
    return P.surface(w, H)


def box(left, top, right, bottom):
    """A rectangle of the logic map, both corners included."""
    return [(left, top), (right, top), (right, bottom), (left, bottom)]


# ---------------------------------------------------------------------------------------
# The Quay

def quay():
    L = Location("PROLOG", "quay", 1200, (420, 165), (590, 255))
    r = common.rng("quay")
    s, c = canvas(L.width)
    P.dusk_sky(c, L.width, 262, r)
    P.glow(c, 240, 262, 260, "#ffb070", 0.35)
    P.sea(c, 0, L.width, 262, 420, r)
    # far headland with the dark lighthouse
    P.poly(c, [(120, 262), (190, 232), (300, 222), (420, 236), (520, 262)])
    P.fill(c, "#2b2640")
    P.poly(c, [(330, 226), (346, 150), (362, 150), (378, 226)])
    P.fill(c, "#3a334f")
    c.rectangle(340, 138, 28, 14)
    P.fill(c, "#1d1a2c")
    P.poly(c, [(336, 138), (354, 124), (372, 138)])
    P.fill(c, "#1d1a2c")
    # houses along the harbour front, with the lane to the market between them
    hx = [(600, 120, 150, "#7a5c5a", "#4a2b30"), (720, 100, 190, "#5f6b7c", "#2d3140"),
          (880, 110, 160, "#8a6a48", "#45302a"), (990, 120, 200, "#6d5a78", "#3a2838"),
          (1110, 100, 150, "#7b6e5a", "#3b2f2a")]
    # the lane: a cobbled gap between the second and the third house
    P.poly(c, [(820, 420), (880, 420), (866, 300), (834, 300)])
    P.fill(c, "#3a3442")
    P.glow(c, 850, 300, 60, "#ffc070", 0.35)
    for x, w, h, wall, roof in hx:
        if x == 720:
            w = 100
        P.house(c, x, 420, w, h, 50, wall, roof, r, lit=0.55)
    # quay wall face and planks
    c.rectangle(0, 404, 600, 22)
    P.fill(c, "#3b3545")
    for x in range(0, 600, 36):
        c.rectangle(x, 404, 34, 10)
        P.fill(c, "#4a4354")
    P.planks(c, 0, 426, L.width, H, r, base="#6a4630")
    # mooring rings and a coil of rope painted on the planks
    for x in (140, 420):
        c.arc(x, 432, 6, 0, 2 * math.pi)
        P.stroke(c, "#1e1a20", 2)
    P.shadow(c, 220, 444, 60, 12)
    P.bollard(c, 220, 444)
    P.lamp_post(c, 470, 428, 160)
    L.signs["lane"] = P.signpost(c, 760, 370, "Market", "\u2191", post=40)
    bg = P.to_pil(s)
    L.walk.append(([(30, 430), (1190, 430), (1190, 588), (30, 588)], GROUND_WOOD))
    L.walk.append(([(828, 404), (872, 404), (880, 432), (820, 432)], GROUND_STONE))
    # the key the gull drops lies on the planks: not floor, so the pointer over it shows the
    # key's own cursor (the eye first) instead of the walk; the way to it ends just below
    key = box(250, 480, 289, 499)
    # and so is the oil can the crate's slide uncovers (under the crate before)
    oilcan = box(550, 420, 589, 459)
    L.off_floor += [(key, "the key"), (oilcan, "the oil can")]
    L.blocked = [[(200, 428), (240, 428), (240, 450), (200, 450)], [(460, 426), (480, 426), (480, 436), (460, 436)],
                 [(530, 430), (612, 430), (612, 452), (530, 452)], key, oilcan]
    L.techmaps["quay_crate_moved.png"] = [L.blocked[0], L.blocked[1], [(612, 430), (692, 430), (692, 452), (612, 452)],
                                          key, oilcan]
    # foreground: a lamp post and a stack of fish boxes the characters pass behind
    def front(ctx):
        P.lamp_post(ctx, 90, 298, 200, glow_r=75)
        for i, (bx, by) in enumerate([(130, 262), (180, 262), (150, 230)]):
            ctx.rectangle(bx, by, 54, 36)
            P.fill(ctx, "#7a5433")
            ctx.rectangle(bx + 3, by + 3, 48, 8)
            P.fill(ctx, "#5c3c24")
            ctx.rectangle(bx, by, 54, 36)
            P.stroke(ctx, "#2b1a10", 2)
    L.foreground("quay_front.png", 930, 300, 250, front, 250, 300)
    HA.quay_hotpoints(L)
    L.anims.append(("quay_water", 40, 300, 1, HA.water_sparkle(r, 520, 100, 4), 5.0))
    L.anims.append(("quay_gulls", 560, 60, 1, HA.flying_gulls(r, 380, 130, 8), 8.0))
    L.checks += [(300, 470, "start"), (380, 480, "start"), (690, 470, "from market"), (620, 480, "from market"),
                 (470, 455, "Bramsel at the crate")]
    L.write(bg)


def market():
    L = Location("PROLOG", "market", 1200, (280, 120), (590, 255))
    r = common.rng("market")
    s, c = canvas(L.width)
    P.dusk_sky(c, L.width, 230, r)
    # the hill with the lighthouse path behind the roofs
    P.poly(c, [(0, 230), (300, 180), (560, 120), (760, 90), (980, 140), (1200, 200), (1200, 330), (0, 330)])
    P.fill(c, "#2f3a3a")
    P.poly(c, [(700, 96), (712, 30), (726, 30), (738, 96)])
    P.fill(c, "#3d3850")
    # the harbour wall behind the square
    c.rectangle(0, 300, L.width, 80)
    P.fill(c, "#4a4250")
    for y in range(304, 380, 12):
        for x in range((y // 12) % 2 * 20, L.width, 40):
            c.rectangle(x, y, 38, 10)
            P.fill(c, P.mix(P.hexc("#544a5a"), P.hexc("#3e3844"), ((x * 7 + y) % 5) / 5))
    # steps up the hill
    P.poly(c, [(612, 380), (690, 380), (700, 230), (660, 160), (640, 160), (630, 230)])
    P.fill(c, "#4d4652")
    for k in range(14):
        y = 378 - k * 16
        c.rectangle(618 + k * 1.2, y, 70 - k * 1.8, 3)
        P.fill(c, "#2c2732")
    for x, w, h, wall, roof in [(0, 140, 170, "#6d5a4a", "#3f2a2a"), (150, 130, 140, "#5a6a6d", "#2d3a40"),
                                (290, 150, 190, "#8a6b58", "#4a2f2a"), (450, 140, 150, "#6b5a7a", "#392a45"),
                                (760, 150, 170, "#7b6a50", "#453322"), (920, 130, 150, "#5d6b80", "#2a3345"),
                                (1060, 140, 190, "#8a5a50", "#4a2a2a")]:
        P.house(c, x, 380, w, h, 48, wall, roof, r, lit=0.6)
    P.cobbles(c, 0, 380, L.width, H, r)
    # the fish stall: counter and striped awning
    c.rectangle(300, 300, 220, 12)
    P.fill(c, "#3a2618")
    for k in range(8):
        P.poly(c, [(300 + k * 27.5, 300), (327.5 + k * 27.5, 300), (327.5 + k * 27.5, 322), (300 + k * 27.5, 322)])
        P.fill(c, "#c8d2e0" if k % 2 else "#2f5c9a")
    c.rectangle(306, 322, 6, 60)
    c.rectangle(508, 322, 6, 60)
    P.fill(c, "#3a2618")
    c.rectangle(300, 350, 220, 40)
    P.fill(c, "#6b4a2e")
    c.rectangle(300, 350, 220, 6)
    P.fill(c, "#86603c")
    for k in range(9):
        P.shadow(c, 320 + k * 22, 350, 18, 6, 0.0)
        c.save()
        c.translate(318 + k * 22, 346)
        c.scale(10, 4)
        c.arc(0, 0, 1, 0, 2 * math.pi)
        c.restore()
        P.fill(c, "#9fb1bf")
    P.lamp_post(c, 900, 400, 170)
    L.signs["hill_path"] = P.signpost(c, 700, 300, "Lighthouse", "\u2191", post=70)
    L.signs["quay_exit"] = P.signpost(c, 60, 338, "\u2190 Quay", post=40)
    bg = P.to_pil(s)
    L.walk.append(([(20, 392), (1180, 392), (1180, 588), (20, 588)], GROUND_STONE))
    L.walk.append(([(585, 280), (690, 280), (695, 400), (580, 400)], GROUND_STONE))
    # the puddle is not floor either: the pointer over it shows its own cursor, the eye first
    puddle = box(300, 500, 419, 539)
    L.off_floor.append((puddle, "the puddle"))
    L.blocked = [[(890, 392), (910, 392), (910, 406), (890, 406)], puddle]

    def front(ctx):
        # a hanging net with floats on a post, and a crate of ice
        ctx.rectangle(20, 0, 8, 230)
        P.fill(ctx, "#2b1e16")
        for k in range(12):
            ctx.move_to(28, 20 + k * 10)
            ctx.curve_to(60, 40 + k * 10, 100, 40 + k * 10, 130, 20 + k * 8)
        P.stroke(ctx, "#8a8070", 1.2)
        for k in range(5):
            ctx.arc(40 + k * 22, 34 + (k % 2) * 8, 6, 0, 2 * math.pi)
            P.fill(ctx, "#d0502a")
        ctx.rectangle(60, 170, 90, 60)
        P.fill(ctx, "#6a4a2e")
        ctx.rectangle(60, 170, 90, 60)
        P.stroke(ctx, "#2b1a10", 2)
        for k in range(6):
            ctx.rectangle(66 + k * 14, 160 + (k % 3) * 3, 10, 12)
            P.fill(ctx, "#dfe8f0")
    L.foreground("market_front.png", 1030, 368, 250, front, 160, 232)
    HA.market_hotpoints(L)
    L.anims.append(("market_smoke", 330, 10, 1, HA.smoke(r, 80, 150, 8), 6.0))
    L.anims.append(("market_lantern", 880, 195, 1, HA.lantern_glow(r, 40, 40, 4), 6.0))
    L.checks += [(120, 500, "from quay"), (190, 510, "from quay"), (400, 480, "start"), (470, 490, "start"),
                 (650, 300, "from lighthouse"), (600, 310, "from lighthouse")]
    L.write(bg)


def lighthouse():
    L = Location("PROLOG", "lighthouse", 800, (320, 150), (590, 255))
    r = common.rng("lighthouse")
    s, c = canvas(L.width)
    P.dusk_sky(c, L.width, 380, r)
    P.sea(c, 0, L.width, 380, H, r)
    # the rock the lighthouse stands on
    P.poly(c, [(60, 600), (90, 420), (160, 350), (300, 318), (560, 318), (690, 350), (760, 430), (790, 600)])
    P.fill(c, "#4b4538")
    P.poly(c, [(90, 600), (120, 440), (190, 372), (320, 340), (540, 340), (670, 372), (730, 440), (760, 600)])
    P.fill(c, "#6a604c")
    for _ in range(140):
        x, y = r.uniform(120, 720), r.uniform(360, 600)
        c.arc(x, y, r.uniform(1, 4), 0, 2 * math.pi)
        P.fill(c, P.mix(P.hexc("#4b4538"), P.hexc("#8a7e66"), r.random()))
    # tower: white with a red band, dark lamp gallery at the top
    g = cairo.LinearGradient(330, 0, 510, 0)
    g.add_color_stop_rgba(0, 0.62, 0.60, 0.66, 1)
    g.add_color_stop_rgba(0.45, 0.92, 0.88, 0.86, 1)
    g.add_color_stop_rgba(1, 0.50, 0.46, 0.56, 1)
    c.set_source(g)
    P.poly(c, [(340, 332), (362, 0), (478, 0), (500, 332)])
    c.fill()
    for y0 in (80, 200):
        P.poly(c, [(340 + (332 - y0) * 22 / 332, y0), (500 - (332 - y0) * 22 / 332, y0),
                   (500 - (332 - y0 - 40) * 22 / 332, y0 + 40), (340 + (332 - y0 - 40) * 22 / 332, y0 + 40)])
        P.fill(c, "#a8322e")
    c.rectangle(386, 240, 68, 96)
    P.fill(c, "#403a44")
    # keeper's hut beside the tower
    c.rectangle(510, 250, 170, 86)
    P.fill(c, "#8a8a92")
    P.poly(c, [(500, 250), (595, 205), (690, 250)])
    P.fill(c, "#44303a")
    P.poly(c, [(500, 250), (595, 205), (690, 250)])
    P.stroke(c, "#201820", 2)
    # steps down from the rock
    for k in range(6):
        c.rectangle(250 + k * 6, 548 + k * 9, 150 - k * 12, 6)
        P.fill(c, "#8a7e66")
    L.signs["path_down"] = P.signpost(c, 150, 500, "Town", "\u2193", post=30)
    bg = P.to_pil(s)
    L.walk.append(([(150, 440), (220, 380), (330, 345), (520, 345), (640, 380), (700, 440), (720, 588), (130, 588)],
                   GROUND_STONE))
    L.walk.append(([(390, 325), (450, 325), (460, 350), (380, 350)], GROUND_STONE))

    def front(ctx):
        # a wind-bent railing of posts and rope on the cliff edge
        for k in range(4):
            ctx.rectangle(10 + k * 50, 60 - k * 14, 10, 160)
            P.fill(ctx, "#2e2418")
        ctx.move_to(15, 90)
        for k in range(1, 4):
            ctx.curve_to(15 + k * 50 - 30, 110 - k * 14, 15 + k * 50 - 20, 110 - k * 14, 15 + k * 50, 76 - k * 14)
        P.stroke(ctx, "#b8a888", 3)
    L.foreground("lighthouse_front.png", 600, 380, 252, front, 200, 220)
    HA.lighthouse_hotpoints(L)
    # the surf breaks on the rock's left edge, (90, 420) to (60, 600) on the picture
    L.anims.append(("lighthouse_surf", 0, 470, 1, HA.surf(r, 130, 130, 6, shore=(90 - 50 / 6, 90 - 180 / 6)), 6.0))
    L.anims.append(("lighthouse_gulls", 80, 80, 1, HA.flying_gulls(r, 240, 120, 8), 8.0))
    L.checks += [(380, 520, "from market"), (450, 530, "from market"), (400, 500, "start"), (470, 510, "start"),
                 (420, 330, "from lamp room"), (500, 340, "from lamp room"), (512, 430, "at the window")]
    L.write(bg)


def lamp_room():
    L = Location("PROLOG", "lamp_room", 800, (380, 170), (590, 255))
    r = common.rng("lamp_room")
    s, c = canvas(L.width)
    P.dusk_sky(c, L.width, 300, r)
    P.sea(c, 0, L.width, 300, 400, r)
    # glazing bars of the lantern room
    for x in range(0, 801, 130):
        c.rectangle(x - 6, 0, 12, 400)
        P.fill(c, "#242030")
    c.rectangle(0, 60, 800, 10)
    P.fill(c, "#242030")
    c.rectangle(0, 0, 800, 24)
    P.fill(c, "#1b1824")
    # parapet wall and floor
    c.rectangle(0, 330, 800, 70)
    P.fill(c, "#5a4e5a")
    c.rectangle(0, 330, 800, 6)
    P.fill(c, "#7a6c78")
    P.planks(c, 0, 400, 800, 600, r, base="#6a4a32")
    # the keeper's desk at the right
    c.rectangle(560, 330, 150, 16)
    P.fill(c, "#4a301e")
    c.rectangle(570, 346, 10, 70)
    c.rectangle(690, 346, 10, 70)
    P.fill(c, "#3a2416")
    P.shadow(c, 400, 398, 200, 26)
    bg = P.to_pil(s)
    L.walk.append(([(40, 420), (760, 420), (770, 588), (30, 588)], GROUND_WOOD))
    L.blocked = [[(330, 412), (470, 412), (470, 432), (330, 432)], [(560, 412), (710, 412), (710, 428), (560, 428)]]
    HA.lamp_room_hotpoints(L)
    L.anims.append(("lamp_room_sea", 140, 300, 1, HA.water_sparkle(r, 520, 90, 4), 5.0))
    L.checks += [(200, 520, "from lighthouse"), (280, 530, "from lighthouse"), (300, 500, "start"), (380, 510, "start")]
    L.write(bg)


def ferry_deck():
    L = Location("AKT1", "ferry_deck", 1200, (400, 170), (590, 255))
    r = common.rng("ferry_deck")
    s, c = canvas(L.width)
    P.dusk_sky(c, L.width, 300, r)
    P.sea(c, 0, L.width, 300, 360, r)
    # Gullhaven behind, its lighthouse shining now
    P.poly(c, [(40, 300), (120, 282), (260, 276), (340, 290), (380, 300)])
    P.fill(c, "#2b2640")
    for k in range(10):
        c.rectangle(130 + k * 20, 286 - (k % 3) * 4, 14, 12 + (k % 3) * 4)
        P.fill(c, "#3b3450")
        c.rectangle(134 + k * 20, 290, 3, 3)
        P.fill(c, "#ffcf70")
    c.rectangle(300, 250, 8, 34)
    P.fill(c, "#c8c0c8")
    P.glow(c, 304, 250, 60, "#fff2b0", 0.7)
    c.move_to(304, 250)
    c.line_to(700, 200)
    c.line_to(700, 262)
    c.close_path()
    c.set_source_rgba(1, 0.95, 0.7, 0.18)
    c.fill()
    # bulwark and rail, painted dark: the yellow hover labels read on them
    c.rectangle(0, 340, L.width, 60)
    P.fill(c, "#2f4650")
    c.rectangle(0, 340, L.width, 8)
    P.fill(c, "#8a3a2a")
    for x in range(30, L.width, 120):
        c.arc(x, 372, 9, 0, 2 * math.pi)
        P.fill(c, "#3a3a4a")
        c.arc(x, 372, 6, 0, 2 * math.pi)
        P.fill(c, "#6a8aa8")
    P.planks(c, 0, 400, L.width, H, r, base="#8a6a48", gap="#3a2a1a")
    # wheelhouse, in the bulwark's dark green-blue ("Captain Rusk" and "Ship's Wheel" are
    # labelled over it)
    c.rectangle(860, 160, 300, 240)
    P.fill(c, "#3a5560")
    c.rectangle(860, 160, 300, 14)
    P.fill(c, "#8a3a2a")
    P.window(c, 900, 200, 60, 50, True)
    P.window(c, 1060, 200, 60, 50, True)
    c.rectangle(860, 150, 300, 12)
    P.fill(c, "#3a3a4a")
    # funnel
    c.rectangle(980, 40, 70, 112)
    P.fill(c, "#1e1e28")
    c.rectangle(980, 60, 70, 20)
    P.fill(c, "#c8322a")
    bg = P.to_pil(s)
    L.walk.append(([(30, 410), (1170, 410), (1170, 588), (30, 588)], GROUND_WOOD))
    L.blocked = [[(860, 400), (1170, 400), (1170, 425), (860, 425)]]

    def front(ctx):
        # a coil of rope and a life ring on a post
        ctx.rectangle(40, 20, 16, 180)
        P.fill(ctx, "#6a4a32")
        ctx.arc(48, 70, 34, 0, 2 * math.pi)
        ctx.arc_negative(48, 70, 20, 2 * math.pi, 0)
        P.fill(ctx, "#e04030")
        for a in range(4):
            ctx.arc(48, 70, 34, a * math.pi / 2 + 0.25, a * math.pi / 2 + 0.6)
            ctx.arc_negative(48, 70, 20, a * math.pi / 2 + 0.6, a * math.pi / 2 + 0.25)
            ctx.close_path()
            P.fill(ctx, "#f0ece4")
        for k in range(5):
            ctx.save()
            ctx.translate(120, 190 - k * 7)
            ctx.scale(46 - k * 4, 12)
            ctx.arc(0, 0, 1, 0, 2 * math.pi)
            ctx.restore()
            P.stroke(ctx, "#c8b088", 5)
    L.foreground("ferry_deck_front.png", 20, 398, 252, front, 180, 205)
    HA.ferry_hotpoints(L)
    L.anims.append(("ferry_sea", 380, 300, 1, HA.water_sparkle(r, 460, 50, 4), 6.0))
    L.anims.append(("ferry_smoke", 960, 0, 1, HA.smoke(r, 110, 60, 8, dark=True), 6.0))
    L.checks += [(350, 480, "start"), (430, 490, "start"), (620, 460, "from cabin"), (560, 470, "from cabin")]
    L.write(bg)


def cabin():
    L = Location("AKT1", "cabin", 800, (400, 170), (590, 255))
    r = common.rng("cabin")
    s, c = canvas(L.width)
    # wooden walls and floor
    P.planks(c, 0, 0, 800, 400, r, base="#5a3a26", board=28)
    c.rectangle(0, 0, 800, 50)
    P.fill(c, "#2e1e14")
    for x in (0, 200, 620, 790):
        c.rectangle(x, 0, 14, 400)
        P.fill(c, "#3a2416")
    # portholes with the sea at dusk
    for x in (330, 520):
        c.arc(x, 170, 34, 0, 2 * math.pi)
        P.fill(c, "#8a7a5a")
        c.save()
        c.arc(x, 170, 27, 0, 2 * math.pi)
        c.clip()
        P.vgrad(c, x - 30, 140, 60, 200, [(0, "#8a4a6e"), (0.45, "#f5b877"), (0.5, "#3b4f72"), (1, "#1d2d4a")])
        c.restore()
    P.planks(c, 0, 400, 800, 600, r, base="#7a5236", board=18)
    P.shadow(c, 400, 590, 700, 60, 0.25)
    bg = P.to_pil(s)
    L.walk.append(([(60, 415), (760, 415), (770, 588), (40, 588)], GROUND_WOOD))
    # the sea chest in the front corner stands on the floor: not floor itself, so the pointer
    # over it shows the chest's own cursor (the eye first) instead of the walk
    chest = box(660, 510, 799, 599)
    L.off_floor.append((chest, "the sea chest"))
    L.blocked = [chest]

    def front(ctx):
        # a sea chest in the front corner
        ctx.rectangle(0, 30, 150, 80)
        P.fill(ctx, "#4a5a6a")
        ctx.rectangle(0, 20, 150, 20)
        P.fill(ctx, "#3a4856")
        for x in (20, 120):
            ctx.rectangle(x, 20, 10, 90)
            P.fill(ctx, "#b89a50")
    L.foreground("cabin_front.png", 660, 490, 253, front, 150, 110)
    HA.cabin_hotpoints(L)
    L.anims.append(("cabin_lantern", 360, 40, 1, HA.swinging_lantern(r, 80, 150, 8), 6.0))
    L.checks += [(380, 500, "from deck"), (450, 510, "from deck")]
    L.write(bg)


def koniec():
    L = Location("AKT1", "Koniec", 800, (390, 170), (590, 255))
    r = common.rng("Koniec")
    s, c = canvas(L.width)
    P.dusk_sky(c, L.width, 330, r)
    P.sea(c, 0, L.width, 330, 380, r)
    P.poly(c, [(0, 380), (800, 380), (800, 600), (0, 600)])
    P.fill(c, "#2d4a32")
    for _ in range(500):
        x, y = r.uniform(0, 800), r.uniform(385, 600)
        c.rectangle(x, y, 1.5, r.uniform(3, 8))
        P.fill(c, P.mix(P.hexc("#2d4a32"), P.hexc("#5a8a4a"), r.random()))
    # the cottage with warm windows
    c.rectangle(380, 220, 300, 170)
    P.fill(c, "#d8c8a8")
    P.poly(c, [(365, 222), (530, 120), (695, 222)])
    P.fill(c, "#6a3024")
    c.rectangle(600, 110, 24, 60)
    P.fill(c, "#4a3030")
    for x in (410, 600):
        P.window(c, x, 270, 40, 40, True)
        P.glow(c, x + 20, 290, 70, "#ffcf80", 0.35)
    # garden path to the door and a little fence
    P.poly(c, [(470, 390), (550, 390), (600, 600), (400, 600)])
    P.fill(c, "#8a7a62")
    for x in range(20, 800, 36):
        if 380 < x < 620:
            continue
        c.rectangle(x, 400, 8, 46)
        P.fill(c, "#e8e0d0")
    c.rectangle(0, 412, 385, 6)
    c.rectangle(612, 412, 200, 6)
    P.fill(c, "#e8e0d0")
    P.lamp_post(c, 720, 420, 150)
    bg = P.to_pil(s)
    L.walk.append(([(470, 392), (550, 392), (560, 450), (460, 450)], GROUND_STONE))
    L.walk.append(([(40, 450), (760, 450), (770, 588), (30, 588)], GROUND_GRASS))
    L.checks += [(300, 480, "start"), (380, 490, "start")]
    HA.koniec_hotpoints(L)
    L.anims.append(("koniec_smoke", 570, 0, 1, HA.smoke(r, 80, 120, 8), 6.0))
    L.write(bg)


def statics():
    folder = os.path.join(common.DATA, "static")
    common.save_png(HA.lighthouse_beam_picture(), os.path.join(folder, "lighthouse_beam.png"))
    common.save_png(HA.logbook_page_picture(), os.path.join(folder, "logbook_page.png"))


if __name__ == "__main__":
    for f in (quay, market, lighthouse, lamp_room, ferry_deck, cabin, koniec, statics):
        f()
