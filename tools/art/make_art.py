"""Writes every SVG of the game's art under assets/. Run: python3 tools/art/make_art.py"""

import os
import re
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


def Nested(svg, prefix, x, y, w, h, turn=0):
    """`svg` placed in the box x, y, w, h of a larger picture, its ids made its own."""
    text = svg.Text()
    text = re.sub(r'id="([^"]+)"', lambda m: 'id="%s%s"' % (prefix, m.group(1)), text)
    text = re.sub(r"url\(#([^)]+)\)", lambda m: "url(#%s%s)" % (prefix, m.group(1)), text)
    view = re.search(r'viewBox="([^"]+)"', text).group(1)
    body = text[text.index(">") + 1:text.rindex("</svg>")]
    inner = '<svg x="%g" y="%g" width="%g" height="%g" viewBox="%s">%s</svg>' % (x, y, w, h, view, body)
    if turn:
        inner = '<g transform="rotate(%g %g %g)">%s</g>' % (turn, x + w / 2, y + h / 2, inner)
    return inner


def AppIcon():
    """The menu icon: the oak log with a knife stuck in it, on the plum background's colours."""
    knife = Nested(knives.KNIVES[0](), "k", 222, 236, 68, 272, 6)
    log = Nested(logs.SkinFace(logs.SKINS[0]), "l", 96, 20, 320, 320)
    return ('<svg xmlns="http://www.w3.org/2000/svg" width="512" height="512" viewBox="0 0 512 512">\n'
            '<defs><radialGradient id="bg" gradientUnits="userSpaceOnUse" cx="256" cy="200" r="360">'
            '<stop offset="0" stop-color="#5a2858"/><stop offset="0.6" stop-color="#361638"/>'
            '<stop offset="1" stop-color="#120716"/></radialGradient></defs>\n'
            '<rect x="8" y="8" width="496" height="496" rx="96" fill="url(#bg)"/>\n'
            + knife + "\n" + log + "\n</svg>\n")


def Main():
    with open(os.path.join(ROOT, "..", "packaging", "splinter.svg"), "w") as out:
        out.write(AppIcon())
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
