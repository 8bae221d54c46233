#!/usr/bin/env python3
"""Draws the page's icons from the game's own art: a log on the deep blue backdrop with a knife
flying up into it. Writes favicon.png (48 px), icon-192.png, icon-512.png and
icon-maskable-512.png (the art shrunk into the middle circle a launcher may cut to) into SITE_DIR.

    tools/web/make_icons.py ASSETS_DIR SITE_DIR        (needs rsvg-convert, Debian's librsvg2-bin)
"""
import os
import re
import subprocess
import sys
import tempfile

LOG = "Sprites/0/1.svg"
KNIFE = "Sprites/Knives/0.svg"


def nested(path, prefix, x, y, width, height):
    """The SVG file as an element placed in the box, its ids made unique by the prefix."""
    with open(path, encoding="utf-8") as f:
        text = f.read()
    text = re.sub(r'id="', f'id="{prefix}', text)
    text = re.sub(r'url\(#', f'url(#{prefix}', text)
    text = re.sub(r'href="#', f'href="#{prefix}', text)
    text = re.sub(r"<\?xml[^>]*\?>", "", text)
    return re.sub(r"<svg\b[^>]*?\swidth=\"[^\"]*\"\s+height=\"[^\"]*\"",
                  f'<svg x="{x}" y="{y}" width="{width}" height="{height}"', text, count=1)


def icon(assets, scale):
    """The icon's SVG, its art scaled about the middle."""
    art = (nested(os.path.join(assets, LOG), "log", 116, 60, 280, 280) +
           nested(os.path.join(assets, KNIFE), "knife", 226, 262, 60, 240))
    return ('<svg xmlns="http://www.w3.org/2000/svg" width="512" height="512" viewBox="0 0 512 512">'
            '<defs><radialGradient id="back" cx="256" cy="220" r="380" gradientUnits="userSpaceOnUse">'
            '<stop offset="0" stop-color="#27427c"/><stop offset="1" stop-color="#141a33"/></radialGradient></defs>'
            '<rect width="512" height="512" fill="url(#back)"/>'
            f'<g transform="translate(256 256) scale({scale}) translate(-256 -256)">{art}</g></svg>')


def main():
    assets, site = sys.argv[1], sys.argv[2]
    with tempfile.TemporaryDirectory() as scratch:
        for name, scale, size in (("favicon.png", 1, 48), ("icon-192.png", 1, 192), ("icon-512.png", 1, 512),
                                  ("icon-maskable-512.png", 0.72, 512)):
            source = os.path.join(scratch, name + ".svg")
            with open(source, "w", encoding="utf-8") as f:
                f.write(icon(assets, scale))
            subprocess.run(["rsvg-convert", "-w", str(size), "-h", str(size), source,
                            "-o", os.path.join(site, name)], check=True)


if __name__ == "__main__":
    main()
