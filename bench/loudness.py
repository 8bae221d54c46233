"""Reads the recordings bench/loudness.sh made and prints each figure beside its target.

python3 bench/loudness.py RECORDINGS_DIR THEMES_DIR
"""

import glob
import os
import re
import subprocess
import sys
import wave

import numpy as np

RATE = 44100


def Load(path):
    samples = np.fromfile(path, dtype="<f4")
    return samples[: len(samples) // 2 * 2].reshape(-1, 2)


def Meter(path, start=None, length=None):
    """ffmpeg's EBU R128 meter: integrated, range, true peak, loudest short-term (3 s)."""
    cut = []
    if start is not None:
        cut = ["-ss", str(start), "-t", str(length)]
    run = subprocess.run(["ffmpeg", "-nostats", "-hide_banner", "-f", "f32le", "-ar", str(RATE), "-ac", "2"] + cut +
                         ["-i", path, "-af", "ebur128=peak=true", "-f", "null", "-"],
                         capture_output=True, text=True, check=True)
    log = run.stderr
    summary = log[log.rfind("Summary:"):]

    def Figure(pattern):
        found = re.search(pattern, summary)
        return float(found.group(1)) if found else float("-inf")

    shorts = [float(s) for s in re.findall(r"S:\s*(-?[\d.]+|-inf)", log[:log.rfind("Summary:")]) if s != "-inf"]
    return {
        "I": Figure(r"I:\s*(-?[\d.]+) LUFS"),
        "LRA": Figure(r"LRA:\s*(-?[\d.]+) LU"),
        "TP": Figure(r"Peak:\s*(-?[\d.]+|-inf) dBFS"),
        "Smax": max(shorts) if shorts else float("-inf"),
    }


def Rms(x):
    return 20 * np.log10(max(np.sqrt(np.mean(np.square(x.astype(np.float64)))), 1e-12))


def FirstExactRepeat(mono, minLag, block):
    """The smallest lag (in frames, at least minLag) at which a block of the sound comes back
    sample for sample; None when it does not within the sound. The block is taken 5 s after the
    sound starts, past the fade it comes in with."""
    start = int(np.argmax(np.abs(mono) > 0)) + 5 * RATE
    ref = mono[start:start + block]
    if len(ref) < block or not np.any(ref):
        return None
    rest = mono[start + minLag:]
    if len(rest) < block:
        return None
    # Where the first samples match exactly, narrowed a sample at a time, then the whole block.
    at = np.nonzero(rest[: len(rest) - block + 1] == ref[0])[0]
    for k in range(1, 32):
        at = at[rest[at + k] == ref[k]]
    for candidate in at:
        if np.array_equal(rest[candidate:candidate + block], ref):
            return minLag + int(candidate)
    return None


def Onsets(mono, threshold_db=-45.0):
    """Times where the 5 ms level rises over the threshold after 0.1 s under it."""
    hop = RATE // 200
    frames = len(mono) // hop
    level = 20 * np.log10(np.maximum(np.sqrt(np.mean(mono[: frames * hop].reshape(frames, hop) ** 2, axis=1)), 1e-9))
    times, quiet = [], 20
    for i, db in enumerate(level):
        if db > threshold_db and quiet >= 20:
            times.append(i * hop / RATE)
        quiet = 0 if db > threshold_db else quiet + 1
    return times


def Check(name, value, ok, target, unit=""):
    print("%-44s %10s   %-28s %s" % (name, ("%.1f" % value if isinstance(value, float) else str(value)) + unit,
                                     target, "ok" if ok else "OUT OF TARGET"))
    return ok


def Main():
    recordings, themes = sys.argv[1], sys.argv[2]
    raw = lambda name: os.path.join(recordings, name + ".raw")
    mix, music, effects = Meter(raw("mix")), Meter(raw("music")), Meter(raw("effects"))
    samples = Load(raw("mix"))
    seconds = len(samples) / RATE
    print("whole mix: %.0f s of autoplay (home, gift, stages, bosses, lost runs, a video, game overs)" % seconds)
    good = True
    good &= Check("integrated loudness", mix["I"], -20 <= mix["I"] <= -16, "-18 +-2 LUFS", " LUFS")
    good &= Check("loudness range", mix["LRA"], True, "(reported)", " LU")
    good &= Check("true peak", mix["TP"], mix["TP"] <= -1.0, "<= -1 dBTP", " dBTP")
    full = int(np.count_nonzero(np.abs(samples) >= 1.0))
    good &= Check("samples at full scale", full, full == 0, "none")
    good &= Check("music alone, integrated", music["I"], -26 <= music["I"] <= -22, "-26 to -22 LUFS", " LUFS")
    good &= Check("effects alone, loudest 3 s", effects["Smax"], True, "(reported)", " LUFS")
    over = effects["Smax"] - music["I"]
    good &= Check("effects burst over the music", over, 6 <= over <= 12, "6 to 12 LU", " LU")

    home = Load(raw("home")).mean(axis=1)
    lag = FirstExactRepeat(home, RATE, RATE)
    length = len(home) / RATE
    value = lag / RATE if lag else length
    good &= Check("home screen: music repeats exactly after", value, value >= 90, ">= 90 s", " s" if lag else
                  " s (none in the run)")
    for path in sorted(glob.glob(os.path.join(themes, "music_*.wav"))):
        with wave.open(path) as w:
            pcm = np.frombuffer(w.readframes(w.getnframes()), dtype="<i2").reshape(-1, w.getnchannels())
        mono = pcm.mean(axis=1).astype(np.float32)
        looped = np.concatenate([mono, mono])  # as it plays, looping
        lag = FirstExactRepeat(looped, RATE, RATE)
        value = lag / RATE if lag else 2 * len(mono) / RATE
        name = os.path.basename(path)[:-4]
        good &= Check(name + ": repeats exactly after", value, value >= 90, ">= 90 s", " s")

    offer = Load(raw("offer")).mean(axis=1)
    ticks = Onsets(offer)
    chain = best = []
    for t in ticks:  # the longest run of sounds a second apart
        chain = chain + [t] if chain and abs(t - chain[-1] - 1.0) < 0.03 else [t]
        best = chain if len(chain) > len(best) else best
    good &= Check("expired offer: ticks a second apart", len(best), len(best) == 10, "10")

    # MUSIC is switched off 6 s into the run and on again 7 s of game time later (a little longer
    # on a busy machine, where frames come late): the silence between and the level on either
    # side, wherever the recording's clock starts.
    switch = Load(raw("switch")).mean(axis=1)
    hop = RATE // 10
    levels = [Rms(switch[i:i + hop]) for i in range(0, len(switch) - hop, hop)]
    sounding = [i for i, db in enumerate(levels) if db > -200]
    silent = []
    if sounding:
        run = []
        for i in range(sounding[0], len(levels)):
            run = run + [i] if levels[i] <= -200 else []
            silent = run if len(run) > len(silent) else silent
    off = len(silent) / 10.0
    good &= Check("MUSIC off in the settings: silent for", off, 6.5 <= off <= 9, "the 7 s it is off", " s")
    if silent:
        before = Rms(switch[(sounding[0] + 20) * hop:silent[0] * hop])
        after = Rms(switch[(silent[-1] + 20) * hop:])
        good &= Check("MUSIC on again: level", after, abs(after - before) < 3, "as before (%.1f dBFS)" % before,
                      " dBFS")
    print("all within the targets" if good else "some figures are out of their targets")
    return 0 if good else 1


if __name__ == "__main__":
    sys.exit(Main())
