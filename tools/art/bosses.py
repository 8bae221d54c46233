"""Boss logs: round like the ordinary logs but dressed up, each with its own burst palette."""

import math

import chips
import logs
from logs import C, R
from svgkit import Svg, Arc, ClipPolygon, Darken, Lighten, PolyPath, Seeded, SmoothPath, Star

STEEL = [(0, "#f7f9fb"), (0.35, "#b7c0c9"), (0.7, "#6b747e"), (1, "#30363c")]


def CirclePoints(r, count=72):
    return Arc(C, C, r, 0, 360 - 360 / count, count - 1)


def SteelRim(svg, inner, rivets, rnd):
    svg.Circle(C, C, R, fill=svg.Linear(C - R, C - R, C + R * 0.7, C + R, STEEL), stroke="#1f2428", stroke_width=2.0)
    svg.Circle(C, C, inner + 0.5, fill="#1d2125")
    svg.Path(PolyPath(Arc(C, C, R - 3, 200, 290, 24), closed=False), fill="none", stroke="#ffffff",
             stroke_width=2.4, stroke_linecap="round", opacity=0.6)
    mid = (R + inner) / 2
    for i in range(rivets):
        a = math.radians(i * 360 / rivets + 360 / rivets / 2)
        Rivet(svg, C + mid * math.cos(a), C + mid * math.sin(a), 3.6)
    for _ in range(5):
        a0 = rnd.uniform(0, 360)
        svg.Path(PolyPath(Arc(C, C, rnd.uniform(inner + 3, R - 3), a0, a0 + rnd.uniform(5, 12), 3), closed=False),
                 fill="none", stroke="#2a2f34", stroke_width=0.8, opacity=0.5)


def Rivet(svg, x, y, r):
    svg.Circle(x + 0.6, y + 1.0, r + 0.6, fill="#000", opacity=0.35)
    svg.Circle(x, y, r, fill=svg.Radial(x - r * 0.35, y - r * 0.4, r * 1.5, [(0, "#ffffff"), (0.45, "#b9c2cb"), (1, "#4c545c")]),
               stroke="#262b30", stroke_width=0.8)


def WoodBase(skin, pith):
    """Shadow, bark, face and rings of a wooden boss; returns the picture, its random source and inner radius."""
    svg = Svg(logs.SIZE, logs.SIZE)
    rnd = Seeded(skin["name"])
    inner = R - skin["barkDepth"]
    logs.Shadow(svg)
    logs.Bark(svg, skin, rnd, inner)
    logs.Face(svg, skin, rnd, inner, pith)
    logs.Rings(svg, skin, rnd, inner, pith)
    return svg, rnd, inner


def Ironwood():
    svg = Svg(logs.SIZE, logs.SIZE)
    rnd = Seeded("Ironwood")
    skin = dict(face=("#7a6756", "#5f4e40", "#45372c"), ring="#2c2119", ringWidth=(1.4, 2.4), rings=8,
                bark=("#6b747e", "#30363c"))
    inner = R - 17
    logs.Shadow(svg)
    SteelRim(svg, inner, 12, rnd)
    logs.Face(svg, skin, rnd, inner, (C - 4, C + 3))
    logs.Rings(svg, skin, rnd, inner, (C - 4, C + 3))
    for y0 in (C - 50, C + 30):
        strap = ClipPolygon([(0, y0), (256, y0), (256, y0 + 20), (0, y0 + 20)], CirclePoints(inner + 2))
        svg.Poly([(x, y + 2.5) for x, y in strap], fill="#000", opacity=0.35)
        svg.Poly(strap, fill=svg.Linear(0, y0, 0, y0 + 20, [(0, "#e9eef2"), (0.45, "#98a2ac"), (1, "#4a525a")]),
                 stroke="#22272b", stroke_width=1.4)
        half = math.sqrt(max(0.0, (inner - 10) ** 2 - (y0 + 10 - C) ** 2))
        for x in (C - half + 8, C, C + half - 8):
            Rivet(svg, x, y0 + 10, 3.8)
    logs.Light(svg, inner)
    return svg


def Grumpy():
    skin = dict(name="Grumpy", face=("#f2bd7d", "#dd9552", "#b96d34"), ring="#8f4f22", ringWidth=(1.2, 2.2), rings=7,
                bark=("#5d3b21", "#2f1c0e"), barkDepth=16)
    svg, rnd, inner = WoodBase(skin, (C, C + 6))
    for side in (-1, 1):
        ex, ey = C + side * 36, C - 14
        svg.Ellipse(ex, ey + 2, 20, 17, fill="#5a2c10", opacity=0.45)
        svg.Ellipse(ex, ey, 19, 16, fill=svg.Radial(ex - 5, ey - 6, 24, [(0, "#ffffff"), (0.7, "#f1ece2"), (1, "#c9bca8")]),
                    stroke="#3b1d0b", stroke_width=2.2)
        px = ex - side * 5
        svg.Circle(px, ey + 3, 8.5, fill=svg.Radial(px - 2, ey, 10, [(0, "#5a3a1e"), (1, "#1a0d05")]))
        svg.Circle(px - 2.5, ey, 2.4, fill="#ffffff")
        brow = [(ex - side * 26, ey - 4), (ex + side * 24, ey - 30), (ex + side * 25, ey - 20), (ex - side * 24, ey + 5)]
        if side > 0:
            brow = brow[::-1]
        svg.Poly([(x + 1, y + 2.5) for x, y in brow], fill="#000", opacity=0.35)
        svg.Path(SmoothPath(brow, tension=0.25), fill=svg.Linear(0, ey - 30, 0, ey - 6, [(0, "#5b341a"), (1, "#2b1507")]),
                 stroke="#1c0c03", stroke_width=1.5)
    mouth = Arc(C, C + 86, 52, 232, 308, 12) + Arc(C, C + 92, 40, 300, 240, 10)
    svg.Path(SmoothPath(mouth, tension=0.3), fill="#3a1406", stroke="#1c0a02", stroke_width=2.0)
    for x in (C - 14, C + 10):
        svg.Poly([(x, C + 39.5), (x + 8, C + 38.5), (x + 7, C + 46), (x + 1, C + 46.5)], fill="#fbf4e4", stroke="#8a6a4a", stroke_width=0.8)
    for side in (-1, 1):
        svg.Ellipse(C + side * 58, C + 22, 13, 8, fill="#e0553a", opacity=0.35)
    logs.Light(svg, inner)
    return svg


def Frosty():
    skin = dict(name="Frosty", face=("#f6fcff", "#d2ebf8", "#a2cfea"), ring="#6ea9d2", ringWidth=(1.2, 2.0), rings=9,
                bark=("#8fb4cc", "#3f6582"), barkDepth=14)
    svg, rnd, inner = WoodBase(skin, (C + 5, C + 4))
    # Snow on the top of the rim with icicles hanging into the face.
    cap = [(C + (R - 0.5) * math.cos(math.radians(a)), C + (R - 0.5) * math.sin(math.radians(a))) for a in range(198, 343, 6)]
    edge = []
    for a in range(340, 196, -5):
        depth = inner - rnd.uniform(2, 9) if a % 15 else inner - rnd.uniform(12, 22)
        edge.append((C + depth * math.cos(math.radians(a)), C + depth * math.sin(math.radians(a))))
    snow = cap + edge
    svg.Path(SmoothPath([(x + 0.5, y + 3) for x, y in snow], tension=0.35), fill="#12324a", opacity=0.25)
    svg.Path(SmoothPath(snow, tension=0.35), fill=svg.Linear(0, 0, 0, 90, [(0, "#ffffff"), (0.7, "#eef8ff"), (1, "#bfe0f5")]),
             stroke="#7fb2d6", stroke_width=1.4)
    for i in range(9):
        x, y = rnd.uniform(60, 196), rnd.uniform(90, 200)
        if math.hypot(x - C, y - C) < inner - 12:
            svg.Poly(Star(x, y, rnd.uniform(4, 7), 1.2, 4, 45 * (i % 2)), fill="#ffffff", opacity=0.85)
    for a in (150, 20, 95):
        for k in range(3):
            x0 = C + (R - 7) * math.cos(math.radians(a + k * 8))
            y0 = C + (R - 7) * math.sin(math.radians(a + k * 8))
            svg.Circle(x0, y0, 2.5 - k * 0.5, fill="#ffffff", opacity=0.9)
    logs.Light(svg, inner)
    return svg


def Magma():
    skin = dict(name="Magma", face=("#4a3029", "#2f1d19", "#1b100d"), ring="#ff7a22", ringWidth=(0.8, 1.6), rings=8,
                bark=("#30231e", "#0e0907"), barkDepth=15)
    pith = (C - 3, C + 2)
    svg, rnd, inner = WoodBase(skin, pith)
    svg.Circle(pith[0], pith[1], inner - 6, fill=svg.Radial(pith[0], pith[1], 60, [(0, "#ff9a2a", 0.55), (1, "#ff5a0a", 0.0)]))
    for i in range(7):
        a = i * 360 / 7 + rnd.uniform(-12, 12)
        pts, d = [pith], 8.0
        while d < inner + 4:
            d += rnd.uniform(12, 20)
            a += rnd.uniform(-14, 14)
            pts.append((pith[0] + min(d, inner + 6) * math.cos(math.radians(a)), pith[1] + min(d, inner + 6) * math.sin(math.radians(a))))
        path = PolyPath(pts, closed=False)
        svg.Path(path, fill="none", stroke="#ff4a0a", stroke_width=7, stroke_linecap="round", stroke_linejoin="round", opacity=0.25)
        svg.Path(path, fill="none", stroke="#ff8a1a", stroke_width=3.4, stroke_linecap="round", stroke_linejoin="round")
        svg.Path(path, fill="none", stroke="#fff0a0", stroke_width=1.2, stroke_linecap="round", stroke_linejoin="round")
    for _ in range(26):
        a, rr = math.radians(rnd.uniform(0, 360)), rnd.uniform(inner + 2, R - 3)
        svg.Circle(C + rr * math.cos(a), C + rr * math.sin(a), rnd.uniform(1.0, 2.4), fill="#ffb23a", opacity=rnd.uniform(0.5, 1.0))
    svg.Circle(pith[0], pith[1], 9, fill=svg.Radial(pith[0], pith[1], 9, [(0, "#fffbe0"), (0.5, "#ffc03a"), (1, "#ff6a0a", 0.0)]))
    logs.Light(svg, inner)
    return svg


def Viking():
    svg = Svg(logs.SIZE, logs.SIZE)
    rnd = Seeded("Viking")
    inner = R - 14
    logs.Shadow(svg)
    SteelRim(svg, inner, 16, rnd)
    face = CirclePoints(inner + 1)
    red, cream = ("#d23a2c", "#a8241b"), ("#f4e6c4", "#d8c396")
    board = 22.0
    x0 = C - 5 * board - board / 2
    for i in range(11):
        left, right = x0 + i * board, x0 + (i + 1) * board
        for qx, qy in ((0, 0), (1, 0), (0, 1), (1, 1)):
            quarter = [(qx * C, qy * C), ((qx + 1) * C, qy * C), ((qx + 1) * C, (qy + 1) * C), (qx * C, (qy + 1) * C)]
            piece = ClipPolygon(ClipPolygon([(left, 0), (right, 0), (right, 256), (left, 256)], quarter), face)
            if len(piece) < 3:
                continue
            top, bottom = red if (qx + qy) % 2 == 0 else cream
            shade = 0.04 * ((i * 7) % 3)
            svg.Poly(piece, fill=svg.Linear(left, 0, right, 0, [(0, Lighten(top, 0.08 - shade)), (1, Darken(bottom, shade))]))
        seam = ClipPolygon([(right - 0.8, 0), (right + 0.8, 0), (right + 0.8, 256), (right - 0.8, 256)], face)
        if len(seam) > 2 and i < 10:
            svg.Poly(seam, fill="#3a1a10", opacity=0.55)
        for _ in range(3):
            gx = rnd.uniform(left + 4, right - 4)
            half = math.sqrt(max(0.0, (inner - 6) ** 2 - (gx - C) ** 2))
            y1 = rnd.uniform(C - half, C)
            svg.Path("M%.1f %.1f L%.1f %.1f" % (gx, y1, gx + rnd.uniform(-1, 1), y1 + rnd.uniform(20, 60)),
                     stroke="#5a2a15", stroke_width=0.8, opacity=0.3)
    svg.Circle(C, C + 3, 34, fill="#000", opacity=0.35)
    svg.Circle(C, C, 33, fill=svg.Linear(C - 33, C - 33, C + 33, C + 33, STEEL), stroke="#1f2428", stroke_width=2)
    svg.Circle(C - 4, C - 4, 23, fill=svg.Radial(C - 10, C - 12, 30, [(0, "#ffffff"), (0.4, "#c3cbd3"), (1, "#5d666f")]))
    svg.Ellipse(C - 10, C - 12, 8, 5, fill="#ffffff", opacity=0.75)
    for i in range(8):
        a = math.radians(i * 45 + 22.5)
        Rivet(svg, C + 28 * math.cos(a), C + 28 * math.sin(a), 2.4)
    logs.Light(svg, inner)
    return svg


BOSSES = {
    "Ironwood": (Ironwood, dict(face=("#7a6756", "#5f4e40", "#45372c"), ring="#2c2119", bark=("#9aa4af", "#30363c"), band="steel")),
    "Grumpy": (Grumpy, dict(face=("#f2bd7d", "#dd9552", "#b96d34"), ring="#8f4f22", bark=("#5d3b21", "#2f1c0e"))),
    "Frosty": (Frosty, dict(face=("#f6fcff", "#d2ebf8", "#a2cfea"), ring="#6ea9d2", bark=("#8fb4cc", "#3f6582"), band="ice")),
    "Magma": (Magma, dict(face=("#4a3029", "#2f1d19", "#1b100d"), ring="#ff7a22", bark=("#30231e", "#0e0907"), band="glow")),
    "Viking": (Viking, dict(face=("#e0503f", "#d23a2c", "#a8241b"), ring="#7a1a12", bark=("#9aa4af", "#30363c"), band="steel")),
}


def Burst(name):
    """The three burst chips of a boss, in its palette."""
    palette = BOSSES[name][1]
    if name == "Frosty":
        return chips.IceShard(name), chips.BarkPiece(palette, name), chips.IceShard(name, slim=True)
    splinter = dict(palette, face=("#fbf0d6", "#efdcb0", "#cdb27a"), ring="#a07a48") if name == "Viking" else palette
    return chips.Chunk(palette, name), chips.BarkPiece(palette, name), chips.Splinter(splinter, name)
