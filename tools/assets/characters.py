#!/usr/bin/python3
"""Turns the Blender renders of Tevo and Bramsel (blender_characters.py) into the game's
animation folders: frames with a dark outline, and an ".anf" per animation.

    tools/assets/characters.py <render folder>

Walks: frame 1 stands, frames 2-9 are one stride; the start and end phases stand, the middle
phase is the stride, which the walking code repeats. Talks: start and end phases closed mouth,
the middle phase moves the mouth and repeats while the voice lasts. The turn has no ".anf":
the game measures its frames. Every frame shares one foot point, so the animations line up.
"""
import os
import sys

from PIL import Image

import common

FPS = {"chodzi": 12.0, "talk": 8.0}


def load(folder):
    names = sorted(n for n in os.listdir(folder) if n.endswith(".png"))
    return [common.outline(Image.open(os.path.join(folder, n)).convert("RGBA")) for n in names]


NPC_CYCLES = {
    "fishmonger_idle": None, "captain_idle": None, "captain_awake_idle": None,
    "fishmonger_talk": [([0], 1), ([0], 1), ([1, 2, 3, 2], 1)],
    "captain_talk": [([0], 1), ([0], 1), ([1, 2, 3, 2], 1)],
    "captain_snore": [([0], 1), ([4], 1), ([1, 2, 3], 1)],
    "captain_wake": [([0], 1), ([4], 1), ([1, 2, 3], 1)],
}
# where the player walks to talk to them, from their feet: Olla beside her stall's counter,
# so Tevo does not stand in front of her; the captain in front of the wheel
NPC_WALK = {"Olla": (-95, 40), "Captain": (0, 40)}
# hotpoints are not scaled by the logic map: the renders are shrunk to the size the two
# heroes have where these two stand
NPC_SCALE = 0.64


def npcs(src):
    for who in ("Olla", "Captain"):
        base = os.path.join(src, who)
        if not os.path.isdir(base):
            continue
        fx, fy = (round(int(v) * NPC_SCALE) for v in open(os.path.join(base, "foot.txt")).read().split())
        for name in sorted(os.listdir(base)):
            folder = os.path.join(base, name)
            if not os.path.isdir(folder):
                continue
            frames = [f.resize((round(f.width * NPC_SCALE), round(f.height * NPC_SCALE)), Image.LANCZOS)
                      for f in load(folder)]
            n = len(frames)
            cycles = NPC_CYCLES[name] or [([0], 1), ([n - 1], 1), (list(range(1, n - 1)), 1)]
            top = common.opaque_box(frames[0])[1]
            fps = 3.0 if name.endswith("idle") else 7.0
            dx, dy = NPC_WALK[who]
            common.write_animation(name, frames, fps, cycles, (fx + dx, fy + dy), popup=(fx, top - 4))


def default_animation():
    """The fallback of a missing animation: a small puff of dust where the owner stands."""
    import paint as P
    frames = []
    for i in range(3):
        s, c = P.surface(48, 40)
        for k in range(5):
            P.glow(c, 10 + k * 7, 30 - (k % 2) * 6 - i * 3, 10 + i * 2, "#d8d0c8", 0.7 - i * 0.2)
        frames.append(P.to_pil(s))
    common.write_animation("default", frames, 8.0, [([0], 1), ([2], 1), ([1], 1)], (24, 38))


def main(src):
    default_animation()
    for who in ("Tevo", "Bramsel"):
        base = os.path.join(src, who)
        fx, fy = (int(v) for v in open(os.path.join(base, "foot.txt")).read().split())
        for name in sorted(os.listdir(base)):
            folder = os.path.join(base, name)
            if not os.path.isdir(folder):
                continue
            frames = load(folder)
            n = len(frames)
            out = os.path.join(common.DATA, "animations", name)
            if name.endswith("_obrot"):
                common.write_frames(out, name, frames)
                continue
            if "_chodzi_" in name:
                cycles = [([0], 1), ([0], 1), (list(range(1, n)), 1)]
                fps = FPS["chodzi"]
            elif "_talk_" in name:
                cycles = [([0], 1), ([0], 1), ([1, 2, 3, 2], 1)]
                fps = FPS["talk"]
            else:
                # played animation: first pose, the action, the last pose
                cycles = [([0], 1), ([n - 1], 1), (list(range(1, n - 1)), 1)]
                fps = 6.0
            common.write_animation(name, frames, fps, cycles, (fx, fy))
            if name.endswith("_talk_A"):
                # the family's head: a plain talk facing the viewer, for clips that name it alone
                head = name[:-2]
                common.write_animation(head, frames, fps, cycles, (fx, fy))


if __name__ == "__main__":
    main(sys.argv[1] if len(sys.argv) > 1 else "/tmp/vt_chars")
    npcs(sys.argv[2] if len(sys.argv) > 2 else (sys.argv[1] if len(sys.argv) > 1 else "/tmp/vt_chars"))
