"""Pickups on the log rim, small particles, and the play backgrounds."""

import math

from svgkit import Svg, Darken, Lighten, PolyPath, Seeded, SmoothPath, Star

HEART = ("M64 112 C22 84 8 60 14 40 C20 20 48 14 64 36 C80 14 108 20 114 40 C120 60 106 84 64 112Z")


def ContactShadow(svg, cx, cy, rx, ry=5.0):
    svg.Ellipse(cx, cy, rx, ry, fill=svg.Radial(cx, cy, rx, [(0, "#000", 0.35), (1, "#000", 0.0)], sy=ry / rx))


def Orange():
    svg = Svg(128, 128)
    rnd = Seeded("orange")
    ContactShadow(svg, 64, 118, 38)
    cx, cy, r = 64.0, 70.0, 46.0
    svg.Circle(cx, cy, r, fill=svg.Radial(cx - 16, cy - 18, r * 1.55, [(0, "#ffd88a"), (0.3, "#ffa424"), (0.68, "#f57a00"), (1, "#b84400")]),
               stroke="#7a2e00", stroke_width=3)
    for _ in range(40):
        a, d = rnd.uniform(0, math.tau), r * math.sqrt(rnd.uniform(0.05, 0.85))
        svg.Circle(cx + d * math.cos(a), cy + d * math.sin(a), rnd.uniform(0.7, 1.3), fill="#b84a00", opacity=0.35)
    svg.Ellipse(cx - 16, cy - 20, 13, 8, fill="#ffffff", opacity=0.55, transform="rotate(-35 %d %d)" % (cx - 16, cy - 20))
    svg.Circle(cx - 4, cy - 30, 3, fill="#ffffff", opacity=0.5)
    svg.Path("M%.1f %.1f A%.1f %.1f 0 0 0 %.1f %.1f" % (cx + 38, cy + 14, r - 4, r - 4, cx + 6, cy + r - 5), fill="none",
             stroke="#ffc27a", stroke_width=2.5, stroke_linecap="round", opacity=0.45)
    leaf = "M66 26 C72 10 92 6 106 12 C100 28 82 34 66 26Z"
    svg.Path(leaf, fill="#000", opacity=0.2, transform="translate(1.5 2.5)")
    svg.Path(leaf, fill=svg.Linear(66, 26, 106, 10, [(0, "#3f9a22"), (0.5, "#6cc73a"), (1, "#a6e66a")]), stroke="#1f5a14", stroke_width=2.2)
    svg.Path("M68 25 C80 20 92 15 102 13", fill="none", stroke="#d8f7b0", stroke_width=1.4, opacity=0.75, stroke_linecap="round")
    svg.Path("M62 28 C61 20 63 14 67 10", fill="none", stroke="#5a3a1a", stroke_width=4.5, stroke_linecap="round")
    svg.Poly(Star(63, 26, 6, 2.5, 5), fill="#4a7a1e", stroke="#24420c", stroke_width=1)
    return svg


def Key(width=128, tint=None):
    svg = Svg(width, width)
    s = width / 128.0
    if s != 1.0:
        svg.Open(transform="scale(%.4f)" % s)
    white = tint is not None
    if not white:
        ContactShadow(svg, 66, 100, 46, 5)
    bow = "M34 38 A26 26 0 1 1 34 90 A26 26 0 1 1 34 38Z M34 53 A11 11 0 1 0 34 75 A11 11 0 1 0 34 53Z"
    shaft = "M56 57 L116 57 Q120 57 120 61 L120 67 Q120 71 116 71 L112 71 L112 86 L102 86 L102 71 L96 71 L96 82 L86 82 L86 71 L56 71Z"
    gold = [(0, "#fff6c4"), (0.35, "#ffd84a"), (0.7, "#e0a21c"), (1, "#94600c")]
    for d in (shaft, bow):
        if white:
            svg.Path(d, fill=tint, fill_rule="evenodd")
            continue
        svg.Path(d, fill="#000", opacity=0.25, fill_rule="evenodd", transform="translate(2 3)")
        svg.Path(d, fill=svg.Linear(0, 38, 0, 90, gold), stroke="#6a4004", stroke_width=3, fill_rule="evenodd", stroke_linejoin="round")
    if not white:
        svg.Path("M62 61 L114 61", stroke="#fffbe0", stroke_width=2, stroke_linecap="round", opacity=0.8)
        svg.Path("M16 56 A20 20 0 0 1 40 43", fill="none", stroke="#fffbe0", stroke_width=3, stroke_linecap="round", opacity=0.75)
        svg.Circle(60, 64, 5, fill=svg.Radial(58, 62, 6, [(0, "#ffffff"), (0.5, "#ffd84a"), (1, "#a86e10")]), stroke="#6a4004", stroke_width=1.5)
    if s != 1.0:
        svg.Close()
    return svg


def Heart():
    svg = Svg(128, 128)
    ContactShadow(svg, 64, 118, 30)
    svg.Path(HEART, fill="#000", opacity=0.25, transform="translate(2 3)")
    svg.Path(HEART, fill=svg.Radial(46, 42, 90, [(0, "#ff9aa6"), (0.35, "#ff3c52"), (0.75, "#d01230"), (1, "#8a0618")]),
             stroke="#5a0410", stroke_width=3, stroke_linejoin="round")
    svg.Ellipse(38, 42, 12, 8, fill="#ffffff", opacity=0.6, transform="rotate(-35 38 42)")
    svg.Circle(52, 34, 3, fill="#ffffff", opacity=0.55)
    svg.Path("M98 58 C94 72 84 84 72 94", fill="none", stroke="#ff8a9a", stroke_width=3, stroke_linecap="round", opacity=0.5)
    return svg


def Hit():
    svg = Svg(32, 32)
    svg.Circle(16, 16, 16, fill=svg.Radial(16, 16, 16, [(0, "#ffffff", 0.9), (0.35, "#ffe27a", 0.55), (1, "#ffb020", 0.0)]))
    svg.Poly(Star(16, 16, 15, 2.6, 4), fill="#fff7d0")
    svg.Poly(Star(16, 16, 8, 1.8, 4, -45), fill="#ffffff")
    svg.Circle(16, 16, 3, fill="#ffffff")
    return svg


def Splash():
    svg = Svg(64, 64)
    rnd = Seeded("splash")
    for _ in range(9):
        x, y, r = 32 + rnd.uniform(-13, 13), 32 + rnd.uniform(-11, 11), rnd.uniform(9, 15)
        svg.Circle(x, y, r, fill=svg.Radial(x - r * 0.2, y - r * 0.25, r, [(0, "#f6e2bc", 0.75), (0.6, "#d8b67e", 0.4), (1, "#b88a50", 0.0)]))
    for _ in range(7):
        a, d = rnd.uniform(0, math.tau), rnd.uniform(16, 26)
        x, y = 32 + d * math.cos(a), 32 + d * math.sin(a)
        svg.Circle(x, y, rnd.uniform(1.4, 2.6), fill="#c99a5e", stroke="#7a5428", stroke_width=0.6, opacity=0.9)
    return svg


def Juice():
    svg = Svg(32, 32)
    drop = "M16 2 C21 10 27 15 27 21 A11 11 0 0 1 5 21 C5 15 11 10 16 2Z"
    svg.Path(drop, fill=svg.Radial(12, 17, 16, [(0, "#ffd27a"), (0.5, "#ff9a10"), (1, "#d05400")]), stroke="#8a3600", stroke_width=1.5)
    svg.Ellipse(11.5, 19, 3, 4.5, fill="#ffffff", opacity=0.6, transform="rotate(20 11.5 19)")
    return svg


def Sparkle():
    svg = Svg(32, 32)
    svg.Circle(16, 16, 15, fill=svg.Radial(16, 16, 15, [(0, "#fff3b0", 0.8), (0.5, "#ffd84a", 0.3), (1, "#ffb020", 0.0)]))
    pts = []
    for i in range(8):
        a = math.radians(-90 + i * 45)
        r = 15 if i % 2 == 0 else 4
        pts.append((16 + r * math.cos(a), 16 + r * math.sin(a)))
    svg.Path(SmoothPath(pts, tension=0.25), fill="#fffbe6", stroke="#ffc83a", stroke_width=0.8)
    svg.Circle(16, 16, 2.5, fill="#ffffff")
    return svg


BACKGROUNDS = [
    dict(name="blue", colours=("#27427c", "#142452", "#060a1e"), glow="#6ea0ff", motif="stars"),
    dict(name="plum", colours=("#5a2858", "#361638", "#120716"), glow="#ff8ae0", motif="bokeh"),
    dict(name="teal", colours=("#16524f", "#0b3433", "#031110"), glow="#7affe8", motif="waves"),
    dict(name="forest", colours=("#2a5030", "#14301c", "#040d07"), glow="#b6ff9a", motif="trees"),
    dict(name="dusk", colours=("#62302a", "#3a1a1a", "#100609"), glow="#ffb070", motif="bokeh", strength=0.6),
]


def Conifer(svg, x, base, width, height, colour, opacity):
    """A fir tree silhouette of three tiers, trunk running off the bottom."""
    pts = []
    for tier in range(3):
        top = base - height + tier * height * 0.28
        half = width * (0.28 + 0.11 * tier)
        pts.append([(x, top), (x + half, top + height * 0.38), (x - half, top + height * 0.38)])
    for tier in pts:
        svg.Poly(tier, fill=colour, opacity=opacity)
    svg.Rect(x - width * 0.06, base - height * 0.1, width * 0.12, 200, fill=colour, opacity=opacity)


def Background(spec):
    w, h = 450, 800
    svg = Svg(w, h)
    rnd = Seeded(spec["name"])
    centre, mid, edge = spec["colours"]
    svg.Rect(0, 0, w, h, fill=svg.Radial(225, 330, 560, [(0, centre), (0.45, mid), (1, edge)], sy=1.25))
    motif = spec["motif"]
    glow = spec["glow"]
    if motif == "stars":
        for _ in range(70):
            svg.Circle(rnd.uniform(0, w), rnd.uniform(0, h), rnd.uniform(0.6, 1.8), fill="#ffffff", opacity=rnd.uniform(0.08, 0.35))
        for r in (170, 250, 330):
            svg.Circle(225, 330, r, fill="none", stroke=glow, stroke_width=1.5, opacity=0.06)
    elif motif == "bokeh":
        for _ in range(16):
            x, y, r = rnd.uniform(-40, w + 40), rnd.uniform(-40, h + 40), rnd.uniform(30, 90)
            k = spec.get("strength", 1.0)
            svg.Circle(x, y, r, fill=svg.Radial(x, y, r, [(0, glow, 0.08 * k), (0.8, glow, 0.05 * k), (1, glow, 0.0)]))
    elif motif == "waves":
        for k in range(7):
            y0 = 120 + k * 105
            pts = [(x, y0 + 22 * math.sin(x / 70.0 + k * 1.3)) for x in range(-20, w + 41, 30)]
            d = SmoothPath(pts, closed=False) + " L%d %d L-20 %d Z" % (w + 40, h + 20, h + 20)
            svg.Path(d, fill=glow, opacity=0.025)
    elif motif == "trees":
        for layer, (base, colour, opacity) in enumerate(((690, glow, 0.04), (770, "#010a04", 0.4))):
            x = -20 + layer * 30
            while x < w + 40:
                tw, th = rnd.uniform(60, 95), rnd.uniform(170, 280) * (0.8 if layer else 1.0)
                Conifer(svg, x, base + rnd.uniform(-20, 20), tw, th, colour, opacity)
                x += tw * rnd.uniform(0.55, 0.85)
    svg.Circle(225, 330, 260, fill=svg.Radial(225, 330, 260, [(0, glow, 0.10), (1, glow, 0.0)]))
    svg.Rect(0, 0, w, h, fill=svg.Radial(225, 400, 480, [(0, "#000", 0.0), (0.6, "#000", 0.1), (1, "#000", 0.6)], sy=1.55))
    return svg
