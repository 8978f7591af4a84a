#!/usr/bin/python3
"""Composes a location as the game would show it (background, hotpoints, layers and both
characters at a given place, scaled by the logic map) into a PNG, to look at the art.

    tools/assets/preview.py <act> <location> <out.png> [tevo_x tevo_y bramsel_x bramsel_y] [scroll]
"""
import os
import re
import sys
import xml.etree.ElementTree as ET

from PIL import Image

import common


def frame(folder, base):
    return Image.open(os.path.join(folder, common.frame_name(base, 0))).convert("RGBA")


def anf(name):
    root = ET.parse(os.path.join(common.DATA, "animations", name, name + ".anf")).getroot()
    a = root[0]
    return int(a.get("StartOffsetX")), int(a.get("StartOffsetY"))


def main(act, loc, out, pos=(300, 470, 380, 480), scroll=0):
    folder = os.path.join(common.DATA, "locations", act, loc)
    root = ET.parse(os.path.join(folder, loc + ".xml")).getroot()[0]
    bg = Image.open(os.path.join(folder, loc + ".jpg")).convert("RGBA")
    logic = Image.open(os.path.join(folder, root.get("GameLogicMap"))).convert("RGBA")
    items = []
    for layer in root[0][1:]:
        if layer.get("Background") is None:
            items.append((int(layer[1].get("z")), Image.open(os.path.join(folder, layer.get("name"))).convert("RGBA"),
                          int(layer[0].get("x")), int(layer[0].get("y"))))
    for hp in root[2][1:]:
        if hp.get("Visible") == "0":
            continue
        if hp.get("bitmap"):
            base = hp.get("bitmap")[:-len("_01.png")]
            pic = frame(os.path.join(folder, "hotpoints", base), base)
        else:
            base = hp.get("idle_animation")
            d = os.path.join(common.DATA, "animations", base)
            if not os.path.isdir(d):
                continue
            pic = frame(d, base)
        items.append((int(hp.get("z")), pic, int(hp.get("x")), int(hp.get("y"))))
    for ba in root[3][1:]:
        name = ba.get("name")
        pic = frame(os.path.join(folder, "backgroundanims", name), name)
        items.append((int(ba.get("z")), pic, int(ba.get("x")), int(ba.get("y"))))
    for who, (x, y) in (("Tevo", pos[0:2]), ("Bramsel", pos[2:4])):
        g = logic.getpixel((x, y))[1]
        s = (g + 100) / 355.0 * float(root[1].get("objectsScalingFactor"))
        base = who + "_chodzi_B"
        pic = frame(os.path.join(common.DATA, "animations", base), base)
        fx, fy = anf(base)
        pic = pic.resize((max(1, int(pic.width * s)), max(1, int(pic.height * s))), Image.LANCZOS)
        items.append((g, pic, int(x - fx * s), int(y - fy * s)))
    items.sort(key=lambda t: t[0])
    for z, pic, x, y in items:
        bg.alpha_composite(pic, (max(0, x), max(0, y)), (max(0, -x), max(0, -y)))
    bg.crop((scroll, 0, scroll + 800, 600)).convert("RGB").save(out)


if __name__ == "__main__":
    a = sys.argv[1:]
    pos = tuple(int(v) for v in a[3:7]) if len(a) >= 7 else (300, 470, 380, 480)
    main(a[0], a[1], a[2], pos, int(a[7]) if len(a) > 7 else 0)
