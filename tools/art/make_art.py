"""Writes every SVG of the game's art under assets/. Run: python3 tools/art/make_art.py"""

import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

import bosses  # noqa: E402
import chips  # noqa: E402
import items  # noqa: E402
import knives  # noqa: E402
import logs  # noqa: E402
import ui  # noqa: E402

ROOT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "assets")


def Write(resource, svg):
    path = os.path.join(ROOT, resource + ".svg")
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "w") as out:
        out.write(svg.Text())


def Main():
    for name, svg in ui.Files().items():
        Write("Sprites/UI/" + name, svg)
    Write("Sprites/Pickups/orange", items.Orange())
    Write("Sprites/Pickups/key", items.Key())
    Write("Sprites/Pickups/heart", items.Heart())
    Write("Sprites/Particles/hit", items.Hit())
    Write("Sprites/Particles/splash", items.Splash())
    Write("Sprites/Particles/juice", items.Juice())
    Write("Sprites/Particles/star", items.Sparkle())
    for n, spec in enumerate(items.BACKGROUNDS):
        Write("Sprites/Backgrounds/%d" % n, items.Background(spec))
    for n, knife in enumerate(knives.KNIVES):
        Write("Sprites/Knives/%d" % n, knife())
    for n, skin in enumerate(logs.SKINS):
        Write("Sprites/%d/1" % n, logs.SkinFace(skin))
        palette = dict(face=skin["face"], ring=skin["ring"], bark=skin["bark"])
        Write("Sprites/%d/2" % n, chips.Chunk(palette, skin["name"]))
        Write("Sprites/%d/3" % n, chips.BarkPiece(palette, skin["name"]))
        Write("Sprites/%d/4" % n, chips.Splinter(palette, skin["name"]))
    for name, (face, _) in bosses.BOSSES.items():
        Write("Sprites/Boses/%s/1" % name, face())
        for k, chip in enumerate(bosses.Burst(name)):
            Write("Sprites/Boses/%s/%d" % (name, k + 2), chip)


if __name__ == "__main__":
    Main()
