#!/usr/bin/env python3
"""Writes the small fixture location "yard" (act "TEST") of the scene tests: a background,
a logic map, a fence layer with gaps, a static crate hotpoint, an animated flag hotpoint and a
smoke background animation. Plain PNG writing (zlib), no picture library needed.

    python3 make_yard.py            # writes ./data/...
"""
import os
import struct
import zlib

ROOT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "data")


def png(path, width, height, pixel):
    """pixel(x, y) -> (r, g, b, a)"""
    rows = bytearray()
    for y in range(height):
        rows.append(0)
        for x in range(width):
            rows.extend(pixel(x, y))

    def chunk(kind, data):
        body = kind + data
        return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body) & 0xFFFFFFFF)

    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "wb") as out:
        out.write(b"\x89PNG\r\n\x1a\n")
        out.write(chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 6, 0, 0, 0)))
        out.write(chunk(b"IDAT", zlib.compress(bytes(rows), 9)))
        out.write(chunk(b"IEND", b""))


def write(path, text):
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "w", newline="\n") as out:
        out.write(text)


W, H = 1000, 600
loc = os.path.join(ROOT, "locations", "TEST", "yard")


def background(x, y):
    if y < 350:
        return (110 + y // 8, 160 + y // 10, 230, 255)
    stripe = 12 if (x // 50) % 2 else 0
    return (120 + stripe, 90 + (y - 350) // 5, 50, 255)


def logic_map(x, y):
    if y < 380:
        return (0, 0, 0, 255)
    return (255, 100 + (y - 380) * 155 // 219, 1 if x < 500 else 2, 255)


def fence(x, y):
    post = x % 40 < 12
    rail = 20 <= y < 32 or 80 <= y < 92
    return (150, 110, 60, 255) if post or rail else (0, 0, 0, 0)


def crate(x, y):
    edge = x < 4 or y < 4 or x >= 76 or y >= 66 or abs(x - y * 80 // 70) < 3
    return (90, 60, 20, 255) if edge else (170, 120, 50, 255)


def flag(k):
    def pixel(x, y):
        if x < 3:
            return (60, 60, 60, 255)
        wave = (x // 6 + k) % 4
        top = 4 + (1 if wave in (1, 2) else 0)
        return (200, 30, 30, 255) if top <= y < top + 20 else (0, 0, 0, 0)
    return pixel


def smoke(k):
    def pixel(x, y):
        cx, cy = 12, 30 - k * 8
        inside = (x - cx) ** 2 + (y - cy) ** 2 < 70
        return (200, 200, 200, 160) if inside else (0, 0, 0, 0)
    return pixel


png(os.path.join(loc, "bg.png"), W, H, background)
png(os.path.join(loc, "map.png"), W, H, logic_map)
png(os.path.join(loc, "fence.png"), 300, 120, fence)
png(os.path.join(loc, "hotpoints", "crate", "crate_01.png"), 80, 70, crate)
for k in range(4):
    png(os.path.join(ROOT, "animations", "flag", "flag_0%d.png" % (k + 1)), 40, 30, flag(k))
for k in range(3):
    png(os.path.join(loc, "backgroundanims", "smoke", "smoke_0%d.png" % (k + 1)), 24, 40, smoke(k))

write(os.path.join(ROOT, "animations", "flag", "flag.anf"),
      '<Document><Animation name="flag" fps="6.000000" StartOffsetX="20" StartOffsetY="30" EndOffsetX="20" '
      'EndOffsetY="30" StartTop="4" EndTop="4" PopupX="-1" PopupY="-1" PopupDirection="2">'
      '<Size Size="2"/><Cycle frames="0 1 2 3" repeat="1"/><Cycle frames="" repeat="1"/></Animation></Document>\n')

write(os.path.join(loc, "yard.xml"), """<Document>
  <Location name="yard" GameLogicMap="map.png">
    <Layers>
      <Size Size="2"/>
      <Layer name="bg.png" Background="1"><Position x="0" y="0"/><Depth z="0"/></Layer>
      <Layer name="fence.png"><Position x="350" y="330"/><Depth z="200"/></Layer>
    </Layers>
    <Miscelaneous objectsScalingFactor="1.000000" MusicVolume="100" BackgroundSFXVolume="100"/>
    <Hotpoints>
      <Size Size="2"/>
      <Hotpoint id="TEST\\yard\\crate" name="crate" x="150" y="400" z="150" Visible="1" bitmap="crate_01.png"/>
      <Hotpoint id="TEST\\yard\\flag" name="flag" x="700" y="120" z="100" Visible="1" idle_animation="flag"/>
    </Hotpoints>
    <BackgroundAnimations>
      <Size Size="1"/>
      <BackgroundAnimation name="smoke" x="860" y="150" z="50">
        <Animation name="smoke" fps="4.000000" StartOffsetX="0" StartOffsetY="0" EndOffsetX="0" EndOffsetY="0" StartTop="0" EndTop="0" PopupX="-1" PopupY="-1" PopupDirection="2">
          <Size Size="2"/>
          <Cycle frames="0 1 2" repeat="1"/>
          <Cycle frames="" repeat="1"/>
        </Animation>
      </BackgroundAnimation>
    </BackgroundAnimations>
  </Location>
</Document>
""")
