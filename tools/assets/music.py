#!/usr/bin/python3
"""The sample game's music: short pieces written as MIDI by this script (a seeded melody over a
chord progression, a bass line and an accompaniment), played by FluidSynth with Debian's
FluidR3 General MIDI sound font and encoded with oggenc.

    tools/assets/music.py [name ...]

One piece per location (the game plays the music named like the location), "menu",
"credits" and "default".
"""
import os
import struct
import subprocess
import sys
import tempfile

import common

SOUNDFONT = "/usr/share/sounds/sf2/FluidR3_GM.sf2"
PPQ = 480

MAJOR = [0, 2, 4, 5, 7, 9, 11]
MINOR = [0, 2, 3, 5, 7, 8, 10]
DORIAN = [0, 2, 3, 5, 7, 9, 10]
MIXO = [0, 2, 4, 5, 7, 9, 10]

# name: tonic (MIDI), scale, tempo, progression (scale degrees, one per bar), melody program,
#       accompaniment program, style ("arp", "strum", "pad"), bass program, bars of the loop
PIECES = {
    "menu": (62, DORIAN, 84, [0, 6, 3, 4, 0, 6, 4, 0], 73, 46, "arp", 48),
    "quay": (67, MAJOR, 100, [0, 3, 4, 0, 5, 3, 4, 0], 21, 24, "strum", 32),
    "market": (69, MIXO, 116, [0, 6, 0, 4, 0, 6, 3, 0], 40, 25, "strum", 32),
    "lighthouse": (64, MINOR, 70, [0, 5, 3, 6, 0, 5, 6, 0], 68, 46, "arp", 49),
    "lamp_room": (64, MINOR, 66, [0, 3, 5, 4, 0, 3, 4, 0], 8, 89, "pad", 89),
    "ferry_deck": (62, MAJOR, 108, [0, 4, 5, 3, 0, 4, 3, 0], 78, 21, "strum", 58),
    "cabin": (60, MAJOR, 72, [0, 5, 3, 4, 0, 5, 4, 0], 10, 89, "pad", 89),
    "koniec": (65, MAJOR, 80, [0, 3, 5, 4, 0, 3, 4, 0], 73, 46, "arp", 48),
    "credits": (67, MAJOR, 104, [0, 4, 5, 3, 0, 3, 4, 0], 21, 24, "strum", 32),
    "default": (60, MAJOR, 80, [0, 3, 4, 0], 46, 48, "pad", 48),
}


def vlq(n):
    out = [n & 0x7F]
    n >>= 7
    while n:
        out.append((n & 0x7F) | 0x80)
        n >>= 7
    return bytes(reversed(out))


class Track:
    def __init__(self):
        self.events = []  # (tick, order, bytes)

    def note(self, ch, tick, length, pitch, vel):
        self.events.append((tick, 1, bytes([0x90 | ch, pitch, vel])))
        self.events.append((tick + length, 0, bytes([0x80 | ch, pitch, 0])))

    def program(self, ch, prog):
        self.events.append((0, -1, bytes([0xC0 | ch, prog])))

    def control(self, ch, cc, value):
        self.events.append((0, -1, bytes([0xB0 | ch, cc, value])))

    def tempo(self, bpm):
        us = int(60_000_000 / bpm)
        self.events.append((0, -2, b"\xff\x51\x03" + us.to_bytes(3, "big")))

    def data(self, end):
        ev = sorted(self.events, key=lambda e: (e[0], e[1]))
        out, last = bytearray(), 0
        for tick, _, b in ev:
            out += vlq(tick - last) + b
            last = tick
        out += vlq(max(0, end - last)) + b"\xff\x2f\x00"
        return bytes(out)


def chord(tonic, scale, degree):
    def pitch(d):
        octave, i = divmod(d, 7)
        return tonic + 12 * octave + scale[i]
    return [pitch(degree), pitch(degree + 2), pitch(degree + 4)]


def compose(name):
    tonic, scale, bpm, prog, mel, acc, style, bass = PIECES[name]
    r = common.rng("music_" + name)
    t = Track()
    t.tempo(bpm)
    for ch, p, vol, pan in ((0, mel, 100, 70), (1, acc, 80, 50), (2, bass, 90, 64)):
        t.program(ch, p)
        t.control(ch, 7, vol)
        t.control(ch, 10, pan)
        t.control(ch, 91, 50)
    bar = 4 * PPQ
    sections = prog * 2  # A and a varied repeat
    melody_deg = 7
    for b, degree in enumerate(sections):
        start = b * bar
        ch_notes = chord(tonic - 12, scale, degree)
        # bass: root on 1 and fifth on 3
        t.note(2, start, PPQ * 2 - 20, ch_notes[0] - 12, 90)
        t.note(2, start + 2 * PPQ, PPQ * 2 - 20, ch_notes[2] - 12, 80)
        if style == "arp":
            order = [0, 1, 2, 1, 0, 1, 2, 1]
            for k in range(8):
                t.note(1, start + k * PPQ // 2, PPQ, ch_notes[order[k]] + (12 if k % 4 == 2 else 0), 62)
        elif style == "strum":
            for k, (off, vel) in enumerate(((0, 70), (PPQ, 50), (2 * PPQ, 64), (3 * PPQ, 50))):
                for j, p in enumerate(ch_notes):
                    t.note(1, start + off + j * 15, PPQ - 40, p, vel)
        else:
            for p in ch_notes:
                t.note(1, start, bar - 10, p, 55)
        # melody: a seeded walk that leans on the chord's tones and lands on one each bar
        rhythm = r.choice([[2, 1, 1], [1, 1, 1, 1], [1.5, 0.5, 2], [1, 0.5, 0.5, 2], [3, 1]])
        if b == len(sections) - 1:
            rhythm = [4]
        pos = 0.0
        for k, beats in enumerate(rhythm):
            if k == 0:
                targets = [degree + 7, degree + 9, degree + 11]
                melody_deg = min(targets, key=lambda d: abs(d - melody_deg))
            else:
                melody_deg += r.choice([-2, -1, -1, 1, 1, 2])
                melody_deg = max(3, min(13, melody_deg))
            if b == len(sections) - 1:
                melody_deg = 7
            octave, i = divmod(melody_deg, 7)
            pitch = tonic + 12 * (octave - 1) + scale[i]
            t.note(0, start + int(pos * PPQ), int(beats * PPQ) - 30, pitch, 88 if k == 0 else 74)
            pos += beats
    end = len(sections) * bar + 2 * PPQ
    track = t.data(end)
    return b"MThd" + struct.pack(">IHHH", 6, 0, 1, PPQ) + b"MTrk" + struct.pack(">I", len(track)) + track


def render(name, folder):
    with tempfile.TemporaryDirectory() as tmp:
        mid, wav, norm = (os.path.join(tmp, n) for n in ("m.mid", "m.wav", "n.wav"))
        with open(mid, "wb") as f:
            f.write(compose(name))
        subprocess.run(["fluidsynth", "-ni", "-q", "-g", "0.7", "-R", "1", "-C", "0", "-F", wav, "-r", "44100",
                        SOUNDFONT, mid], check=True, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        subprocess.run(["sox", "-R", wav, norm, "norm", "-3", "fade", "0.05", "-0", "1.5"], check=True)
        os.makedirs(folder, exist_ok=True)
        serial = str(common.rng(name + ".ogg").randrange(1, 2 ** 31))
        subprocess.run(["oggenc", "-Q", "-q", "1", "-s", serial, "-o", os.path.join(folder, name + ".ogg"), norm],
                       check=True)


if __name__ == "__main__":
    names = sys.argv[1:] or list(PIECES)
    for n in names:
        render(n, os.path.join(common.DATA, "Sounds", "Music"))
