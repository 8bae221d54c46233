"""Buttons, panels, bars and the coloured reward pictures of the menus."""

import math

import boosters
import icons
import items
from svgkit import Svg, Darken, Lighten, Star

FACE = [(0, "#ffffff"), (0.55, "#f1f1f1"), (1, "#d9d9d9")]


def Plate(svg, x, y, w, h, rx, lip=6.0, shadow=True):
    """A raised, tintable plate: soft shadow, darker lip, light face and a gloss on top."""
    if shadow:
        svg.Rect(x + 1, y + lip + 1.5, w - 2, h - lip - 1.5, rx, fill="#000", opacity=0.25)
    svg.Rect(x, y + lip, w, h - lip - 2, rx, fill="#a9a9a9")
    svg.Rect(x, y, w, h - lip - 2, rx, fill=svg.Linear(0, y, 0, y + h - lip, FACE), stroke="#bdbdbd", stroke_width=1.5)
    gloss_h = (h - lip) * 0.42
    svg.Rect(x + rx * 0.45, y + 3, w - rx * 0.9, gloss_h, min(rx, gloss_h / 2),
             fill=svg.Linear(0, y + 3, 0, y + 3 + gloss_h, [(0, "#ffffff", 0.95), (1, "#ffffff", 0.15)]))


def Button():
    svg = Svg(256, 96)
    Plate(svg, 3, 2, 250, 92, 38, 8)
    return svg


def ButtonRound():
    svg = Svg(128, 128)
    svg.Circle(64, 69, 60, fill="#000", opacity=0.25)
    svg.Circle(64, 67, 60, fill="#a9a9a9")
    svg.Circle(64, 61, 60, fill=svg.Linear(0, 2, 0, 122, FACE), stroke="#bdbdbd", stroke_width=1.5)
    svg.Ellipse(64, 34, 40, 24, fill=svg.Linear(0, 10, 0, 58, [(0, "#ffffff", 0.95), (1, "#ffffff", 0.1)]))
    return svg


def Panel():
    svg = Svg(400, 300)
    svg.Rect(6, 10, 388, 286, 30, fill="#000", opacity=0.3)
    svg.Rect(4, 4, 392, 288, 30, fill="#d6d6d6", stroke="#b0b0b0", stroke_width=2)
    svg.Rect(12, 12, 376, 272, 24, fill=svg.Linear(0, 12, 0, 284, [(0, "#ffffff"), (1, "#efefef")]))
    svg.Rect(24, 16, 352, 40, 20, fill="#ffffff", opacity=0.8)
    return svg


def Toast():
    svg = Svg(300, 64)
    svg.Rect(4, 6, 292, 56, 28, fill="#000", opacity=0.3)
    svg.Rect(2, 2, 296, 56, 28, fill=svg.Linear(0, 2, 0, 58, [(0, "#ffffff"), (1, "#e4e4e4")]), stroke="#c4c4c4", stroke_width=1.5)
    svg.Rect(20, 6, 260, 18, 9, fill="#ffffff", opacity=0.8)
    return svg


def BarBg():
    svg = Svg(300, 32)
    svg.Rect(1, 1, 298, 30, 15, fill="#e6e6e6", stroke="#9c9c9c", stroke_width=1.5)
    svg.Rect(4, 4, 292, 12, 6, fill="#000", opacity=0.12)
    return svg


def BarFill():
    svg = Svg(300, 32)
    svg.Rect(3, 3, 294, 26, 13, fill=svg.Linear(0, 3, 0, 29, [(0, "#ffffff"), (0.5, "#f0f0f0"), (1, "#c8c8c8")]))
    svg.Rect(12, 6, 276, 8, 4, fill="#ffffff", opacity=0.9)
    return svg


def Ring():
    """A white ring for a radial fill (the countdown); the picture fills the box."""
    svg = Svg(128, 128)
    svg.Circle(64, 64, 56, fill="none", stroke="#ffffff", stroke_width=12)
    svg.Circle(64, 64, 60, fill="none", stroke="#d9d9d9", stroke_width=2)
    return svg


def FocusCorner():
    """The top-left quarter of the keyboard focus ring: gold on a thin dark edge; the game draws
    the straight sides itself and turns this for the other corners."""
    svg = Svg(48, 48)
    arc = "M 5 48 A 43 43 0 0 1 48 5"
    svg.Path(arc, fill="none", stroke="#5a3a00", stroke_width=10)
    svg.Path(arc, fill="none", stroke="#ffc62e", stroke_width=6)
    return svg


def FocusRound():
    """The keyboard focus ring around a round button."""
    svg = Svg(128, 128)
    svg.Circle(64, 64, 60, fill="none", stroke="#5a3a00", stroke_width=8)
    svg.Circle(64, 64, 60, fill="none", stroke="#ffc62e", stroke_width=4.8)
    return svg


def Burst():
    """Soft rays behind a banner or a reward, white and tintable."""
    svg = Svg(256, 256)
    for i in range(12):
        svg.Poly([(128, 128)] + [(128 + 124 * math.cos(a), 128 + 124 * math.sin(a))
                                 for a in (math.radians(i * 30 - 6), math.radians(i * 30 + 6))],
                 fill="#ffffff", opacity=0.35)
    svg.Circle(128, 128, 70, fill=svg.Radial(128, 128, 70, [(0, "#ffffff", 0.7), (1, "#ffffff", 0.0)]))
    return svg


def OrangeIcon():
    svg = Svg(64, 64)
    svg.Embed(items.Orange(), "scale(0.5)")
    return svg


def Gift():
    svg = Svg(128, 128)
    items.ContactShadow(svg, 64, 118, 48, 7)
    red = [(0, "#ff6a6a"), (0.5, "#e8283a"), (1, "#a0101e")]
    gold = [(0, "#fff3b0"), (0.5, "#ffcc33"), (1, "#c98a10")]
    svg.Rect(18, 56, 92, 60, 6, fill=svg.Linear(18, 0, 110, 0, red), stroke="#5a0610", stroke_width=3)
    svg.Rect(12, 40, 104, 22, 6, fill=svg.Linear(0, 40, 0, 62, [(0, "#ff8a8a"), (1, "#c8182a")]), stroke="#5a0610", stroke_width=3)
    svg.Rect(56, 40, 16, 76, 2, fill=svg.Linear(56, 0, 72, 0, gold), stroke="#7a5006", stroke_width=2)
    svg.Rect(18, 62, 92, 5, 0, fill="#000", opacity=0.2)
    for side in (-1, 1):
        loop = "M64 40 C%d 4 %d 8 %d 40 Z" % (64 + side * 8, 64 + side * 46, 64 + side * 20)
        svg.Path(loop, fill=svg.Linear(64, 16, 64 + side * 36, 40, gold), stroke="#7a5006", stroke_width=2.5, stroke_linejoin="round")
    svg.Circle(64, 40, 7, fill=svg.Radial(62, 38, 8, gold), stroke="#7a5006", stroke_width=2)
    svg.Rect(24, 44, 30, 6, 3, fill="#ffffff", opacity=0.45)
    return svg


WOOD = [(0, "#c98a4a"), (0.5, "#9a5e2c"), (1, "#643614")]
GOLD = [(0, "#fff3b0"), (0.5, "#ffcc33"), (1, "#b07808")]


def ChestBody(svg):
    svg.Rect(14, 62, 100, 52, 6, fill=svg.Linear(0, 62, 0, 114, WOOD), stroke="#3a1e08", stroke_width=3)
    for y in (76, 92):
        svg.Path("M18 %d L110 %d" % (y, y), stroke="#4a2a10", stroke_width=1.5, opacity=0.6)
    for x in (22, 98):
        svg.Rect(x, 62, 8, 52, 2, fill=svg.Linear(x, 0, x + 8, 0, GOLD), stroke="#6a4404", stroke_width=1.5)


def BoxClosed():
    svg = Svg(128, 128)
    items.ContactShadow(svg, 64, 118, 54, 7)
    ChestBody(svg)
    lid = "M14 64 L14 44 C14 24 36 18 64 18 C92 18 114 24 114 44 L114 64Z"
    svg.Path(lid, fill=svg.Linear(0, 18, 0, 64, [(0, "#dca060"), (0.5, "#a8682e"), (1, "#70401a")]), stroke="#3a1e08", stroke_width=3)
    for x in (22, 98):
        svg.Path("M%d 64 L%d 26 L%d 24 L%d 64Z" % (x, x, x + 8, x + 8), fill=svg.Linear(x, 0, x + 8, 0, GOLD), stroke="#6a4404", stroke_width=1.5)
    svg.Path("M24 30 C40 24 88 24 104 30", fill="none", stroke="#ffe0b0", stroke_width=2.5, stroke_linecap="round", opacity=0.6)
    svg.Rect(52, 56, 24, 26, 5, fill=svg.Linear(52, 0, 76, 0, GOLD), stroke="#6a4404", stroke_width=2)
    svg.Circle(64, 66, 3.5, fill="#3a2204")
    svg.Path("M62.5 68 L65.5 68 L66 76 L62 76Z", fill="#3a2204")
    return svg


def BoxOpen():
    svg = Svg(128, 128)
    svg.Circle(64, 56, 56, fill=svg.Radial(64, 56, 56, [(0, "#fff6b0", 0.85), (0.5, "#ffd84a", 0.35), (1, "#ffb020", 0.0)]))
    items.ContactShadow(svg, 64, 118, 54, 7)
    lid = "M16 50 L10 24 C8 10 30 4 60 6 C90 8 112 14 110 28 L112 52Z"
    svg.Path(lid, fill=svg.Linear(0, 6, 0, 52, [(0, "#70401a"), (0.6, "#5a3010"), (1, "#3a1e08")]), stroke="#2a1404", stroke_width=3)
    svg.Path("M18 50 L112 52 L114 62 L14 62Z", fill="#2a1404")
    for x, y in ((40, 56), (56, 52), (72, 54), (88, 57), (48, 60), (80, 60)):
        svg.Ellipse(x, y, 9, 5, fill=svg.Linear(0, y - 5, 0, y + 5, GOLD), stroke="#8a5a06", stroke_width=1.2)
    svg.Poly(Star(60, 40, 9, 3, 4), fill="#ffffff")
    svg.Poly(Star(84, 30, 6, 2, 4), fill="#ffffff", opacity=0.9)
    ChestBody(svg)
    svg.Rect(52, 62, 24, 14, 4, fill=svg.Linear(52, 0, 76, 0, GOLD), stroke="#6a4404", stroke_width=2)
    return svg


def Files():
    """Resource path under Sprites/UI -> picture."""
    out = {
        "knife_icon": icons.Icon((32, 96), icons.KnifeIcon, box=32),
        "stage_icon": icons.Icon(48, icons.StageIcon),
        "boss_icon": icons.Icon(48, icons.BossIcon),
        "life_icon": icons.Icon(48, icons.LifeIcon),
        "key_icon": icons.Icon(48, icons.KeyIcon),
        "orange_icon": OrangeIcon(),
        "button": Button(),
        "button_round": ButtonRound(),
        "panel": Panel(),
        "toast": Toast(),
        "bar_bg": BarBg(),
        "bar_fill": BarFill(),
        "gift": Gift(),
        "box_closed": BoxClosed(),
        "box_open": BoxOpen(),
        "ring": Ring(),
        "burst": Burst(),
        "focus_corner": FocusCorner(),
        "focus_round": FocusRound(),
    }
    for n, draw in enumerate(boosters.BOOSTERS):
        out["booster%d" % (n + 1)] = draw()
    for name, draw in icons.ICONS.items():
        out[name] = icons.Icon(64, draw)
    return out
