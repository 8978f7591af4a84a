#!/usr/bin/python3
"""The sample game's sounds: a voice for every spoken line (espeak-ng, each speaker shaped
apart with SoX), effects, footsteps, interface sounds and ambience (SoX), all encoded as Ogg
Vorbis with oggenc, and "walksounds.xml".

    tools/assets/sounds.py [voices|fx|ambience|all]

Music is music.py. Every random choice is seeded; SoX runs in its repeatable mode (-R: fixed
seeds for its noise and dither) and oggenc gets a fixed stream serial per file, so a run gives
the same files again.
"""
import os
import re
import subprocess
import sys
import tempfile
import xml.etree.ElementTree as ET

import common

SOUNDS = os.path.join(common.DATA, "Sounds")

# speaker -> espeak-ng voice, speed, pitch, SoX effects after the voice
VOICES = {
    "tevo": ("en-gb-x-rp+m3", 165, 55, ["pitch", "80", "treble", "2"]),
    "bramsel": ("en-gb-scotland+m7", 140, 30, ["pitch", "-250", "bass", "4", "tempo", "0.97"]),
    "fishmonger": ("en-gb-x-gbclan+f2", 150, 70, ["pitch", "120", "treble", "3"]),
    "captain": ("en-us+m1", 130, 25, ["pitch", "-350", "bass", "5", "reverb", "20"]),
}

def run(cmd, **kw):
    subprocess.run(cmd, check=True, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, **kw)


def serial(name):
    """A fixed Ogg stream serial number per file (oggenc picks a random one otherwise)."""
    return str(common.rng(os.path.basename(name)).randrange(1, 2 ** 31))


def encode(wav, ogg, quality=2):
    os.makedirs(os.path.dirname(ogg), exist_ok=True)
    run(["oggenc", "-Q", "-q", str(quality), "-s", serial(ogg), "-o", ogg, wav])


def spoken_lines():
    """wave name -> (speaker, text) from the acts; clip elements name the speaker."""
    lines = {}
    for act in ("prolog.xml", "akt1.xml"):
        root = ET.parse(os.path.join(common.DATA, act)).getroot()
        for el in root.iter():
            wave = el.get("wavename") if el.tag == "ClipAnimation" else el.get("wave")
            if el.tag not in ("ClipAnimation", "ClipAction") or not wave:
                continue
            who = (el.get("character") or "tevo").lower()
            lines.setdefault(wave.lower(), (who if who in VOICES else "tevo", el.get("text") or ""))
        # An item's voice is the line its look reaction speaks (above); an item without one
        # says its name.
        for item in root.iter("Item"):
            f = item.get("filename")
            if f:
                lines.setdefault(f.lower(), ("tevo", item.get("displayname") or ""))
    return lines


def speakable(text):
    t = text.replace("'", "").replace("-?", "?").replace("Wha-?", "What?")
    t = re.sub(r"\.\.\.", ",", t)
    return t


def voices():
    lines = spoken_lines()
    with tempfile.TemporaryDirectory() as tmp:
        for name, (who, text) in sorted(lines.items()):
            voice, speed, pitch, fx = VOICES[who]
            raw, shaped = os.path.join(tmp, "raw.wav"), os.path.join(tmp, "shaped.wav")
            run(["espeak-ng", "-v", voice, "-s", str(speed), "-p", str(pitch), "-w", raw, speakable(text)])
            run(["sox", "-R", raw, "-r", "22050", "-c", "1", shaped] + fx + ["norm", "-2", "pad", "0.05", "0.15"])
            encode(shaped, os.path.join(SOUNDS, "Talks", name + ".ogg"), 1)
    print("voices:", len(lines))


def synth(tmp, name, length, *synth_args, rate=44100, extra=()):
    path = os.path.join(tmp, name + ".wav")
    run(["sox", "-R", "-n", "-r", str(rate), "-c", "1", "-b", "16", path, "synth", str(length)] + list(synth_args)
        + list(extra))
    return path


def mix(tmp, name, parts, extra=()):
    path = os.path.join(tmp, name + ".wav")
    run(["sox", "-R", "-m"] + parts + [path] + list(extra))
    return path


def concat(tmp, name, parts, extra=()):
    path = os.path.join(tmp, name + ".wav")
    run(["sox", "-R"] + parts + [path] + list(extra))
    return path


def silence(tmp, name, length):
    return synth(tmp, name, length, "sine", "0", extra=["vol", "0"])


def fx():
    out = lambda cat, n: os.path.join(SOUNDS, cat, n + ".ogg")
    with tempfile.TemporaryDirectory() as t:
        def save(path_wav, cat, n, q=2):
            encode(path_wav, out(cat, n), q)

        # interface
        save(synth(t, "push", 0.09, "sine", "1400-700", extra=["fade", "0", "0.09", "0.07", "vol", "0.6"]), "UIFx",
             "pushbutton")
        save(synth(t, "check", 0.12, "square", "900", extra=["fade", "0", "0.12", "0.1", "lowpass", "3000", "vol", "0.4"]),
             "UIFx", "checkbox")
        save(concat(t, "efekty", [synth(t, "e1", 0.4, "pluck", "A4"), synth(t, "e2", 0.4, "pluck", "E5"),
                                  synth(t, "e3", 0.6, "pluck", "A5")], extra=["vol", "0.8"]), "UIFx", "efekty")
        g = os.path.join(t, "gadki.wav")
        run(["espeak-ng", "-v", VOICES["tevo"][0], "-s", "160", "-w", g, "Testing, testing. Can you hear me?"])
        save(g, "UIFx", "gadki")
        # game effects
        save(concat(t, "item", [synth(t, "i1", 0.12, "sine", "C6"), synth(t, "i2", 0.12, "sine", "E6"),
                                synth(t, "i3", 0.3, "sine", "G6", extra=["fade", "0", "0.3", "0.25"])],
                    extra=["vol", "0.5"]), "Fx", "item")
        save(synth(t, "location", 1.2, "sine", "G4", "sine", "D5", extra=["fade", "0.05", "1.2", "1.0", "vol", "0.3"]),
             "Fx", "location")
        save(synth(t, "gsq", 0.5, "sawtooth", "1800-900", extra=["tremolo", "30", "80", "bandpass", "1500", "800",
                                                                  "fade", "0", "0.5", "0.2", "repeat", "1", "vol", "0.5"]),
             "Fx", "gull_squawk")
        save(synth(t, "gw", 1.0, "brownnoise", extra=["tremolo", "7", "90", "lowpass", "900", "fade", "0.1", "1.0", "0.4"]),
             "Fx", "gull_wings")
        save(synth(t, "cs", 1.2, "brownnoise", extra=["tremolo", "23", "70", "bandpass", "400", "300", "vol", "1.5",
                                                       "fade", "0.05", "1.2", "0.3"]), "Fx", "crate_scrape")
        save(synth(t, "dr", 0.6, "square", "60", extra=["tremolo", "14", "100", "lowpass", "800", "fade", "0", "0.6", "0.2"]),
             "Fx", "door_rattle")
        save(concat(t, "du", [synth(t, "du1", 0.08, "square", "300", extra=["lowpass", "1500"]), silence(t, "s1", 0.15),
                              synth(t, "du2", 0.15, "square", "180", extra=["lowpass", "1200", "fade", "0", "0.15", "0.1"])],
                    extra=["vol", "0.6"]), "Fx", "door_unlock")
        save(synth(t, "lw", 1.5, "pinknoise", extra=["lowpass", "1200", "fade", "0.4", "1.5", "0.8", "vol", "0.8"]), "Fx",
             "lamp_whoosh")
        save(synth(t, "po", 2.0, "brownnoise", extra=["tremolo", "11", "60", "bandpass", "700", "500", "fade", "0.2", "2",
                                                       "0.5"]), "Fx", "pour_oil")
        save(mix(t, "cr", [synth(t, "cr1", 1.2, "sine", "2637", extra=["fade", "0", "1.2", "1.15"]),
                           synth(t, "cr2", 1.2, "sine", "3951", extra=["fade", "0", "1.2", "1.0"])], extra=["vol", "0.5"]),
             "Fx", "coin_ring")
        save(synth(t, "fb", 1.5, "sawtooth", "210", extra=["tremolo", "40", "40", "lowpass", "1200", "vol", "0.15"]), "Fx",
             "fly_buzz")
        save(synth(t, "sp", 0.9, "whitenoise", extra=["lowpass", "2500", "fade", "0", "0.9", "0.8", "vol", "0.7"]), "Fx",
             "splash")
        save(concat(t, "sn", [synth(t, "sn1", 1.2, "brownnoise", extra=["tremolo", "3", "80", "lowpass", "500",
                                                                         "fade", "0.3", "1.2", "0.4"]),
                              silence(t, "sn2", 0.5)], extra=["repeat", "1", "vol", "2"]), "Fx", "snore")
        save(mix(t, "sb", [synth(t, "sb1", 3, "sine", "587", extra=["fade", "0", "3", "2.9"]),
                           synth(t, "sb2", 3, "sine", "1480", extra=["fade", "0", "3", "2.0"]),
                           synth(t, "sb3", 3, "sine", "2350", extra=["fade", "0", "3", "1.0"])], extra=["vol", "0.6"]),
             "Fx", "ship_bell")
        save(mix(t, "fh", [synth(t, "fh1", 3, "sawtooth", "110", extra=["lowpass", "600", "fade", "0.3", "3", "0.8"]),
                           synth(t, "fh2", 3, "sawtooth", "138.6", extra=["lowpass", "600", "fade", "0.3", "3", "0.8"])],
                 extra=["vol", "0.7", "reverb", "40"]), "Fx", "ferry_horn")
        save(synth(t, "rc", 1.0, "sine", "180-120", extra=["tremolo", "25", "80", "fade", "0.1", "1", "0.3", "vol", "0.5"]),
             "Fx", "rope_creak")
        save(synth(t, "wv", 3.0, "brownnoise", extra=["tremolo", "0.4", "70", "lowpass", "900", "fade", "0.5", "3", "1"]),
             "Fx", "waves")
        for k, (len_, lp) in enumerate(((2.5, 300), (3.2, 220)), 1):
            save(synth(t, "th%d" % k, len_, "brownnoise", extra=["lowpass", str(lp), "vol", "6", "fade", "0.02", str(len_),
                                                                 str(len_ - 0.3), "reverb", "60"]), "Fx", "piorun%d" % k)
        save(synth(t, "def", 0.2, "sine", "660", extra=["fade", "0", "0.2", "0.15", "vol", "0.3"]), "Fx", "default")
        # footsteps: a loop of two steps per ground and character (Bramsel's heavier and slower)
        for who, gap, pitch in (("tevo", 0.36, 0), ("bramsel", 0.42, -300)):
            for ground, args in (("wood", ["brownnoise", "lowpass", "700"]), ("stone", ["pinknoise", "bandpass", "2200", "900"]),
                                 ("grass", ["pinknoise", "highpass", "1800"])):
                step = synth(t, "st", 0.07, args[0], extra=args[1:] + ["fade", "0.005", "0.07", "0.05", "vol", "2.5",
                                                                           "pitch", str(pitch)])
                loop = concat(t, "loop_%s_%s" % (who, ground), [step, silence(t, "g", gap), step, silence(t, "g2", gap)])
                save(loop, "Fx", "%s_step_%s" % (who, ground))
    walk = ['<WalkSounds>\n']
    for who in ("tevo", "bramsel"):
        walk.append('  <Character name="%s">\n    <WalkingSounds>\n      <Size Size="3"/>\n' % who)
        for value, ground in ((1, "wood"), (2, "stone"), (3, "grass")):
            walk.append('      <WalkSound SoundName="%s_step_%s" Value="%d"/>\n' % (who, ground, value))
        walk.append('    </WalkingSounds>\n  </Character>\n')
    walk.append('</WalkSounds>\n')
    with open(os.path.join(SOUNDS, "walksounds.xml"), "w", encoding="utf-8", newline="\n") as f:
        f.write("".join(walk))


def ambience():
    """A 20-second loop per location: waves, wind, harbour noise, the ferry's engine."""
    with tempfile.TemporaryDirectory() as t:
        def waves(n, period="0.12"):
            return synth(t, n, 20, "brownnoise", extra=["tremolo", period, "60", "lowpass", "700", "vol", "0.8"])

        def wind(n):
            return synth(t, n, 20, "pinknoise", extra=["tremolo", "0.07", "80", "bandpass", "500", "400", "vol", "0.25"])

        def gulls(n):
            parts = []
            for k in range(4):
                parts.append(synth(t, "%s_g%d" % (n, k), 0.35, "sawtooth", "1900-1100",
                                   extra=["bandpass", "1500", "800", "fade", "0", "0.35", "0.2", "vol", "0.12"]))
                parts.append(silence(t, "%s_s%d" % (n, k), (3.1, 4.7, 2.3, 9.5)[k]))
            return concat(t, n + "_gulls", parts)

        def engine(n):
            return synth(t, n, 20, "sine", "48", "sine", "96", extra=["tremolo", "8", "30", "vol", "0.5"])

        def creak(n):
            parts = []
            for k in range(3):
                parts.append(synth(t, "%s_c%d" % (n, k), 0.9, "sine", "160-110",
                                   extra=["tremolo", "20", "70", "fade", "0.2", "0.9", "0.4", "vol", "0.15"]))
                parts.append(silence(t, "%s_cs%d" % (n, k), (5.3, 6.1, 7.7)[k]))
            return concat(t, n + "_creak", parts)
        scenes = {
            "quay": [waves("q1"), wind("q2"), gulls("q3")],
            "market": [waves("m1", "0.1"), wind("m2"), gulls("m3")],
            "lighthouse": [waves("l1", "0.15"), wind("l2"), synth(t, "l3", 20, "pinknoise", extra=["lowpass", "300", "vol", "0.3"])],
            "lamp_room": [wind("r1"), synth(t, "r2", 20, "sine", "60", extra=["vol", "0.05"])],
            "ferry_deck": [waves("f1", "0.2"), engine("f2"), wind("f3")],
            "cabin": [engine("c1"), creak("c2")],
            "koniec": [wind("k1"), synth(t, "k2", 20, "sine", "3000", extra=["tremolo", "9", "100", "vol", "0.01"])],
        }
        for name, parts in scenes.items():
            padded = [concat(t, "%s_pad%d" % (name, k), [p], extra=["pad", "0", "20"]) for k, p in enumerate(parts)]
            m = mix(t, name, padded, extra=["trim", "0", "20", "fade", "0.5", "20", "0.5", "norm", "-6"])
            encode(m, os.path.join(SOUNDS, "BackgroundFx", name + ".ogg"), 0)
        encode(waves("def"), os.path.join(SOUNDS, "BackgroundFx", "default.ogg"), 0)


if __name__ == "__main__":
    what = sys.argv[1] if len(sys.argv) > 1 else "all"
    if what in ("voices", "all"):
        voices()
    if what in ("fx", "all"):
        fx()
    if what in ("ambience", "all"):
        ambience()
