#!/usr/bin/env python3
"""Writes data/levels.json: the hand-tuned log templates, curve sets, bosses and backgrounds.

The difficulty rises over the 50 templates: early logs turn slowly one way with 5-6 knives and
few obstacles; later logs turn faster, reverse, stop and go, carry more obstacle knives and ask
for more knives. Entries 4, 9, 14, ... stand where boss stages are and are only drawn from stage
51 on, so they are regular logs too. Run it again after changing the tables below.
"""
import json
import os

# Curves: [time, value, inTangent, outTangent] keyframes mapping elapsed fraction to progress.
LIGHT = [
    {"name": "smooth", "keys": [[0, 0, 0, 0], [1, 1, 0, 0]]},
    {"name": "glide", "keys": [[0, 0, 0, 1.8], [1, 1, 0.4, 0]]},
    {"name": "settle", "keys": [[0, 0, 0, 2.2], [0.75, 1.04, 0, 0], [1, 1, 0, 0]]},
    {"name": "lazy", "keys": [[0, 0, 0, 0.6], [0.6, 0.55, 1.2, 1.2], [1, 1, 0.8, 0]]},
]
NORMAL = [
    {"name": "snap", "keys": [[0, 0, 0, 3.2], [0.45, 1.08, 0, 0], [1, 1, 0, 0]]},
    {"name": "windup", "keys": [[0, 0, 0, -0.8], [0.3, -0.08, 0, 0], [0.8, 1.1, 1.5, 0], [1, 1, 0, 0]]},
    {"name": "stutter", "keys": [[0, 0, 0, 2.0], [0.35, 0.45, 0, 0], [0.55, 0.45, 0, 0], [0.85, 1.02, 2.0, 0], [1, 1, 0, 0]]},
    {"name": "whip", "keys": [[0, 0, 0, 0], [0.5, 0.15, 0.6, 0.6], [0.8, 1.15, 2.5, 0], [1, 1, 0, 0]]},
]

BOSSES = ["Magma", "Grumpy", "Viking", "Frosty", "Ironwood"]
BACKGROUNDS = ["Sprites/Backgrounds/%d" % i for i in range(5)]


def lerp(a, b, t):
    return a + (b - a) * t


def rotation_for(k):
    """Rotation steps of template k (0..49)."""
    t = k / 49.0
    if k < 6:  # one slow direction
        speed = lerp(55, 80, k / 5.0)  # degrees per second
        z = 120 + 10 * (k % 3)
        return [{"time": round(z / speed, 2), "z": z, "curve": "light:%d" % (k % 2)}]
    if k < 14:  # one direction, faster, uneven steps
        z1, z2 = 150, 90 + 10 * (k % 4)
        time = round(lerp(1.9, 1.4, (k - 6) / 7.0), 2)
        return [
            {"time": time, "z": z1, "curve": "light:%d" % (k % 4)},
            {"time": round(time * 0.8, 2), "z": z2, "curve": "light:%d" % ((k + 1) % 4)},
        ]
    if k < 26:  # reversing
        time = round(lerp(1.6, 1.15, (k - 14) / 11.0), 2)
        steps = [
            {"time": time, "z": 160, "curve": "light:%d" % (k % 4)},
            {"time": round(time * 0.9, 2), "z": -110 - 5 * (k % 5), "curve": "normal:%d" % (k % 2)},
            {"time": time, "z": 175, "curve": "light:%d" % ((k + 2) % 4)},
        ]
        if k % 3 == 2:
            steps.append({"time": round(time * 0.7, 2), "z": -60, "curve": "normal:2"})
        return steps
    # fast, reversing, stop and go
    time = round(lerp(1.35, 0.95, (k - 26) / 23.0), 2)
    pattern = [175, -150, 190, -185, 160, -165, 180]
    steps = []
    for i in range(3 + k % 3):
        steps.append({
            "time": round(time * (0.85 if i % 2 else 1.0), 2),
            "z": pattern[(k + i) % len(pattern)],
            "curve": ("normal:%d" if i % 2 else "light:%d") % ((k + i) % 4),
        })
    return steps


def layouts_for(k):
    """Rim layouts of template k: a few alternatives, one chosen per log."""
    t = k / 49.0
    knives = int(round(lerp(0, 4, t ** 0.9)))
    if k < 3:
        knives = 0
    apples = 3 - (k % 2)
    out = []
    for v in range(2):
        n = max(0, knives - v) if k >= 3 else 0
        out.append({
            "applePosibility": round(lerp(0.55, 0.35, t), 2),
            "AppleAngles": [0.0] * (apples + v),
            "KnifeAngles": [0.0] * n,
        })
    return out


def total_knife(k):
    return int(round(lerp(5, 10, (k / 49.0) ** 1.1))) + (1 if k % 4 == 3 else 0)


def main():
    logs = []
    for k in range(50):
        logs.append({
            "name": "Log %d" % (k + 1),
            "picture": "Sprites/%d/1" % (k % 7),
            "totalKnife": min(total_knife(k), 11),
            "RandomLevels": layouts_for(k),
            "RandomRotation": rotation_for(k),
        })
    data = {
        "circleWidthByScreen": 0.5,
        "knifeHeightByScreen": 0.1,
        "backgrounds": BACKGROUNDS,
        "curves": {"light": LIGHT, "normal": NORMAL},
        "circlePrefabs": logs,
        "BossPrefabs": [{"Bossname": b, "picture": "Sprites/Boses/%s/1" % b} for b in BOSSES],
    }
    path = os.path.join(os.path.dirname(__file__), "..", "data", "levels.json")
    with open(path, "w") as f:
        json.dump(data, f, indent=1)
        f.write("\n")


if __name__ == "__main__":
    main()
