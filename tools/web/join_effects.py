#!/usr/bin/env python3
"""Joins the effects SynthDump wrote (every WAV in a folder but the themes) into one WAV, a short
silence between two, and writes its index: each effect variant's name ("wood_hit/2"), first
frame and frames. All must share one rate and channel count.

    tools/web/join_effects.py WAV_DIR OUT.wav OUT.json
"""
import json
import os
import re
import sys
import wave

GAP = 2048  # frames of silence between two effects: the codec's smearing stays in it


def main():
    folder, out_wav, out_json = sys.argv[1:4]
    names = sorted(n for n in os.listdir(folder) if n.endswith(".wav") and not n.startswith("music"))
    index, frames, layout = [], bytearray(), None
    for file in names:
        with wave.open(os.path.join(folder, file)) as w:
            here = (w.getnchannels(), w.getsampwidth(), w.getframerate())
            if layout and here != layout:
                sys.exit(f"join_effects.py: {file} is {here}, not {layout} as the others")
            layout = here
            samples = w.readframes(w.getnframes())
            count = w.getnframes()
        match = re.fullmatch(r"(.+?)(?:-(\d+))?\.wav", file)  # "wood_hit.wav", "wood_hit-2.wav"
        name, variant = match.group(1), int(match.group(2) or 0)
        start = len(frames) // (layout[0] * layout[1])
        index.append({"name": f"{name}/{variant}", "start": start, "frames": count})
        frames += samples + bytes(GAP * layout[0] * layout[1])
    if not layout:
        sys.exit(f"join_effects.py: no effects in {folder}")
    with wave.open(out_wav, "wb") as w:
        w.setnchannels(layout[0])
        w.setsampwidth(layout[1])
        w.setframerate(layout[2])
        w.writeframes(bytes(frames))
    with open(out_json, "w", encoding="utf-8") as f:
        json.dump({"channels": layout[0], "rate": layout[2], "effects": index}, f, separators=(",", ":"))


if __name__ == "__main__":
    main()
