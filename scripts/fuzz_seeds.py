#!/usr/bin/env python3
"""Writes the fuzz targets' seed corpora (tests/fuzz/corpus/<target>/) from real files: the built
data folder (argument 1), the committed recipes and scenario scripts, and a saved game named by
SAVE. Run it again when a file
format changes; the corpora are committed so that a fuzz run needs no build of the data."""
import json
import os
import struct
import sys
import zlib

root = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
data = sys.argv[1] if len(sys.argv) > 1 else os.path.join(root, "build", "data")
corpus = os.path.join(root, "tests", "fuzz", "corpus")


def put(target, name, blob):
    d = os.path.join(corpus, target)
    os.makedirs(d, exist_ok=True)
    with open(os.path.join(d, name), "wb") as f:
        f.write(blob)


def read(name):
    with open(os.path.join(data, name), "rb") as f:
        return f.read()


# .dxg: small whole files, and the first items of every list unpacked for the packing mode.
def items(raw, kind, count, keep):
    pos, out = 0, []
    for _ in range(min(count, keep)):
        start = pos
        n = struct.unpack_from("<H", raw, pos)[0]
        pos += 2 + n
        if kind == 0:
            w, h, key, tr, cx, cy, cw, ch = struct.unpack_from("<8H", raw, pos)
            pos += 16 + 2 * cw * ch
        else:
            rate, chans, samples = struct.unpack_from("<IHI", raw, pos)
            pos += 10 + 2 * samples
        out.append(raw[start:pos])
    return out


for name in sorted(os.listdir(data)):
    if not name.endswith(".dxg"):
        continue
    blob = read(name)
    kind, count, raw_size, packed, crc = struct.unpack_from("<5I", blob, 8)
    raw = zlib.decompress(blob[28:])
    stem = name[:-4]
    if len(blob) <= 32768:
        put("dxg", stem + ".file", b"\x00" + blob)
    if kind == 1:
        # Sounds are long: the first one cut to 200 samples.
        first = items(raw, kind, count, 1)[0]
        n = struct.unpack_from("<H", first, 0)[0]
        head = first[:2 + n + 6]
        put("dxg", stem + ".short", b"\x01" + struct.pack("<II", kind, 1) + head + struct.pack("<I", 200) +
            first[2 + n + 10:2 + n + 10 + 400])
    for keep in (1, 3):
        parts = [p for p in items(raw, kind, count, keep) if len(p) <= 8192]
        if parts:
            put("dxg", "%s.items%d" % (stem, keep), b"\x01" + struct.pack("<II", kind, len(parts)) + b"".join(parts))

# .inf: every map's own, and the forms the format allows (comments, spaces, other sections).
infs = [read(n) for n in sorted(os.listdir(data)) if n.endswith(".inf")]
for i, text in enumerate(infs):
    put("inf", "map%d.inf" % i, text)
put("inf", "forms.inf", b"; made by hand\r\n[other]\nmax_x=3\n\n[MAP]\nMax_X = 120 \nmax_y=\t96\n")

# Map sets: each real set as it is, with another set's .inf, and with real values of the default
# world copied into the demo map's tables.
sets = ["demo_map"] + sorted(n for n in os.listdir(data) if n.lower().endswith(".map"))
for i in range(len(sets)):
    put("mapset", "set%d" % i, bytes([i]))
    put("mapset", "set%d-inf" % i, bytes([i]) + infs[(i + 1) % len(infs)] + b"\x00")
edits = b""
for file_no, suffix in enumerate(["", ".rob", ".baz", ".zaw"]):
    a, b = read(sets[0] + suffix), read(sets[1] + suffix)
    found = 0
    for place in range(0, len(a), 4):
        if a[place:place + 4] != b[place:place + 4]:
            edits += bytes([file_no]) + struct.pack("<I", place // 4)[:3] + b[place:place + 4]
            found += 1
            if found == 6:
                break
put("mapset", "demo-edited", b"\x00\x00" + edits)
put("mapset", "demo-cut", b"\x00\x00" + bytes([5]) + struct.pack("<I", 1000)[:3] + b"\0\0\0\0")
for f in os.listdir(os.path.join(corpus, "mapset")):
    put("maptool", f, open(os.path.join(corpus, "mapset", f), "rb").read())

# Scripts, recipes: the committed ones. Script seeds lose their .tvs ending, so that the runs of
# every committed scenario (scripts/outputs.sh) do not play them a second time.
for d, target, ext, keep in (("tests/scenarios", "script", ".tvs", ""), ("maps", "recipe", ".json", ".json")):
    for name in sorted(os.listdir(os.path.join(root, d))):
        if name.endswith(ext):
            put(target, name[:-len(ext)] + keep, open(os.path.join(root, d, name), "rb").read())

# list.json as `tarvoss-dxg unpack` writes it, over the harness's folder.
put("listjson", "unpacked.json", json.dumps([
    {"file": "0000.png", "key": 63519, "name": "a", "transparent": True},
    {"file": "0001.png", "key": 63519, "name": "b", "transparent": False},
    {"height": 0, "key": 63519, "name": "empty", "transparent": True, "width": 0}], indent=1).encode() + b"\n")
put("listjson", "plain.json", b'[{"file": "0000.png"}]')

# Message catalogues: the built ones as they are.
for ll in sorted(os.listdir(os.path.join(data, "locale"))) if os.path.isdir(os.path.join(data, "locale")) else []:
    mo = os.path.join("locale", ll, "LC_MESSAGES", "tarvoss.mo")
    if os.path.isfile(os.path.join(data, mo)):
        put("catalogue", ll + ".mo", read(mo))

# Settings files: every key as the game writes it, and the forms inih reads.
put("settings", "written.ini", b"[game]\nmusic = 1\neffects = 0\nskin = 2\nfullscreen = 0\nscale = 2\n"
    b"scale_mode = sharp\ngrab = 0\nlanguage = en\nwindow_x = 10\nwindow_y = -20\nwindow_w = 1024\n"
    b"window_h = 768\n")
put("settings", "forms.ini", b"; by hand\r\n[other]\nmusic=0\n[game]\nscale_mode=integer\n  effects =1  \n")

# Saved games: a save of the duel map a few seconds into a custom game (SAVE=path, made by
# `save 1` in a headless run), whole, and the start of its unpacked body for the wrapped mode.
save = os.environ.get("SAVE")
if save:
    with open(save, "rb") as f:
        blob = f.read()
    put("save", "duel.sav", blob)
    summary = struct.unpack_from("<I", blob, 16)[0]
    body = zlib.decompress(blob[28 + summary:])
    put("save", "body-start", body[:4096])

# Replays: a recorded game (REPLAY=path, made by `record FILE` in a headless run), whole, and the
# start of its events for the mode that puts the bytes behind a right header.
replay = os.environ.get("REPLAY")
if replay:
    with open(replay, "rb") as f:
        blob = f.read()
    put("replay", "game.tvr", blob)
    raw = zlib.decompress(blob, 16 + zlib.MAX_WBITS)
    at = 12
    def skip_string(at):
        n = struct.unpack_from("<I", raw, at)[0]
        return at + 4 + n
    at = skip_string(at)
    at = skip_string(at)
    at += 17
    at = skip_string(at)
    put("replay", "events", raw[at:at + 4096])

# A recording that holds a script's writes and calls and a decision: the committed duel victory.
with open(os.path.join(root, "tests", "replays", "duel_victory.tvr"), "rb") as f:
    put("replay", "victory.tvr", f.read())
