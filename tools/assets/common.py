"""Shared helpers of the sample-game generators: paths, the animation file, frame files.

Every generator is deterministic: random numbers come from random.Random with a fixed seed,
and nothing depends on the time or the machine.
"""
import os
import random
from xml.sax.saxutils import quoteattr

from PIL import Image

ROOT = os.path.normpath(os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", ".."))
DATA = os.path.join(ROOT, "data", "demo")


def rng(name):
    """A random generator seeded from a name, so each picture has its own fixed sequence."""
    seed = 0
    for ch in name:
        seed = (seed * 131 + ord(ch)) % 2147483647
    return random.Random(seed)


def data_path(*parts):
    path = os.path.join(DATA, *parts)
    os.makedirs(os.path.dirname(path), exist_ok=True)
    return path


def frame_name(base, k):
    """File name of frame k (0-based), as the game forms it: base_01.png ... base_10.png."""
    n = k + 1
    return ("%s_0%d.png" % (base, n)) if n < 10 else ("%s_%d.png" % (base, n))


def opaque_box(img):
    """(left, top, right, bottom) of the pixels whose alpha is not 0, or None."""
    return img.getchannel("A").getbbox()


def save_png(img, path):
    os.makedirs(os.path.dirname(path), exist_ok=True)
    img.save(path, "PNG", optimize=True)


def save_jpg(img, path, quality=86):
    os.makedirs(os.path.dirname(path), exist_ok=True)
    img.convert("RGB").save(path, "JPEG", quality=quality, optimize=True, progressive=False)


def animation_element(base, fps, cycles, foot, top=None, end_foot=None, end_top=None,
                      popup=(-1, -1), popup_dir=2, indent=""):
    """The "Animation" element: cycles is a list of (frames, repeat), index 0 start, 1 end."""
    end_foot = end_foot or foot
    top = 0 if top is None else top
    end_top = top if end_top is None else end_top
    attrs = [("name", base), ("fps", "%f" % fps),
             ("StartOffsetX", foot[0]), ("StartOffsetY", foot[1]),
             ("EndOffsetX", end_foot[0]), ("EndOffsetY", end_foot[1]),
             ("StartTop", top), ("EndTop", end_top),
             ("PopupX", popup[0]), ("PopupY", popup[1]), ("PopupDirection", popup_dir)]
    text = indent + "<Animation " + " ".join("%s=%s" % (k, quoteattr(str(v))) for k, v in attrs) + ">\n"
    text += indent + '  <Size Size="%d"/>\n' % len(cycles)
    for frames, repeat in cycles:
        text += indent + '  <Cycle frames="%s" repeat="%d"/>\n' % (" ".join(str(f) for f in frames), repeat)
    text += indent + "</Animation>\n"
    return text


def write_anf(folder, base, fps, cycles, foot, **kw):
    path = os.path.join(folder, base + ".anf")
    os.makedirs(folder, exist_ok=True)
    with open(path, "w", encoding="utf-8", newline="\n") as f:
        f.write("<Document>\n" + animation_element(base, fps, cycles, foot, indent="  ", **kw) + "</Document>\n")


def write_frames(folder, base, frames):
    """Writes PIL RGBA frames as base_01.png ... and removes stale frames of the same base."""
    os.makedirs(folder, exist_ok=True)
    for name in os.listdir(folder):
        if name.lower().startswith(base.lower() + "_") and name.lower().endswith(".png"):
            os.remove(os.path.join(folder, name))
    for k, img in enumerate(frames):
        save_png(img, os.path.join(folder, frame_name(base, k)))


def write_animation(base, frames, fps, cycles, foot, folder=None, **kw):
    """An animation folder animations/<base>/ with its frames and ".anf". top defaults to the
    top of the opaque area of the first and last frames."""
    folder = folder or os.path.join(DATA, "animations", base)
    write_frames(folder, base, frames)
    if "top" not in kw:
        first = frames[cycles[0][0][0]] if cycles[0][0] else frames[0]
        last = frames[cycles[1][0][-1]] if cycles[1][0] else frames[-1]
        b1, b2 = opaque_box(first), opaque_box(last)
        kw["top"] = b1[1] if b1 else 0
        kw["end_top"] = b2[1] if b2 else 0
    write_anf(folder, base, fps, cycles, foot, **kw)


def outline(img, colour=(20, 16, 28), width=1):
    """Adds a dark outline around the opaque part of an RGBA picture (readability on busy
    backgrounds)."""
    from PIL import ImageFilter
    a = img.getchannel("A")
    grown = a.filter(ImageFilter.MaxFilter(2 * width + 1))
    base = Image.new("RGBA", img.size, colour + (0,))
    base.putalpha(grown.point(lambda v: 230 if v > 40 else v))
    base.alpha_composite(img)
    return base
