"""Log faces seen end-on: bark rim, growth rings, cracks and soft light from the top left."""

import math

from svgkit import Svg, Arc, Darken, Lighten, Mix, PolyPath, Rotate, Seeded, SmoothPath, WobblyRing

SIZE = 256
C = 128.0
R = 123.0  # the log fills 96% of its box; the game fits the collider to the picture

# Each skin: face centre/mid/edge, ring colour and weight, bark light/dark, bark depth, extras.
SKINS = [
    dict(name="oak", face=("#e9bd80", "#d39a5c", "#b27640"), ring="#8a5428", ringWidth=(1.2, 2.4), rings=9,
         bark=("#6b4526", "#3a2414"), barkDepth=15, cracks=2),
    dict(name="birch", face=("#fbead0", "#eed3a6", "#d6b27c"), ring="#b88d58", ringWidth=(1.0, 1.8), rings=11,
         bark=("#f4f1ea", "#bdb6aa"), barkDepth=10, cracks=1, birch=True),
    dict(name="walnut", face=("#7d5036", "#6a402a", "#5a3420"), ring="#3e2214", ringWidth=(1.4, 2.6), rings=8,
         bark=("#3f2a1d", "#1f130c"), barkDepth=14, cracks=2, sapwood="#c9a27a"),
    dict(name="cherry", face=("#eb9a6e", "#d57a50", "#b45a36"), ring="#8c3a22", ringWidth=(1.2, 2.2), rings=10,
         bark=("#5e2c1f", "#30140d"), barkDepth=13, cracks=1),
    dict(name="driftwood", face=("#dcd6cb", "#c3bcb0", "#a39c90"), ring="#7f786e", ringWidth=(1.0, 2.0), rings=9,
         bark=("#8b847a", "#57524b"), barkDepth=9, cracks=6),
    dict(name="mossy", face=("#dcb77c", "#c49a5e", "#a37a42"), ring="#7b5a30", ringWidth=(1.2, 2.2), rings=8,
         bark=("#54412a", "#2c2114"), barkDepth=15, cracks=2, moss=True),
    dict(name="zebrawood", face=("#f0d7a4", "#e2c083", "#c9a363"), ring="#5a3a1c", ringWidth=(3.0, 5.5), rings=10,
         bark=("#4a3320", "#221609"), barkDepth=12, cracks=1, zebra=True),
]


def Shadow(svg, radius=R):
    svg.Circle(C, C + 2.5, radius + 1.5, fill=svg.Radial(C, C + 2.5, radius + 2, [(0.9, "#000", 0.35), (1, "#000", 0.0)]))


def Bark(svg, skin, rnd, inner):
    light, dark = skin["bark"]
    svg.Path(SmoothPath(WobblyRing(C, C, R - 0.6, rnd, 0.6, 90)), fill=Darken(dark, 0.15),
             stroke=Darken(dark, 0.45), stroke_width=2.0)
    # Plates of bark separated by dark fissures.
    a = rnd.uniform(0, 360)
    end = a + 360
    while a < end - 4:
        span = min(rnd.uniform(5, 13), end - a - 1)
        r0, r1 = inner + rnd.uniform(0.5, 2.5), R - rnd.uniform(1.5, 3.5)
        plate = Arc(C, C, r1, a + 0.9, a + span - 0.9, 4) + Arc(C, C, r0, a + span - 1.4, a + 1.4, 4)
        shade = Mix(light, dark, rnd.uniform(0.05, 0.5))
        svg.Path(SmoothPath(plate, tension=0.2), fill=shade)
        svg.Path(PolyPath(Arc(C, C, r1 - 1.4, a + 2, a + span - 2, 3), closed=False), fill="none",
                 stroke=Lighten(shade, 0.25), stroke_width=1.2, stroke_linecap="round", opacity=0.6)
        a += span
    svg.Circle(C, C, R - 1, fill=svg.Radial(C, C, R, [(0.86, "#000", 0.0), (1, "#000", 0.35)]))
    if skin.get("birch"):
        for i in range(22):
            a0 = rnd.uniform(0, 360)
            rr = rnd.uniform(inner + 3, R - 3)
            svg.Path(PolyPath(Arc(C, C, rr, a0, a0 + rnd.uniform(6, 16), 4), closed=False), fill="none",
                     stroke="#2d2a26", stroke_width=rnd.uniform(1.5, 3.0), stroke_linecap="round", opacity=0.85)


def Face(svg, skin, rnd, inner, pith):
    centre, mid, edge = skin["face"]
    px, py = pith
    # The cambium: a thin pale line where wood meets bark.
    svg.Path(SmoothPath(WobblyRing(C, C, inner + 1.5, rnd, 0.8, 36)), fill=Lighten(edge, 0.35), opacity=0.9)
    stops = [(0, Lighten(centre, 0.08)), (0.55, mid), (1, edge)]
    if skin.get("sapwood"):
        stops = [(0, Lighten(centre, 0.1)), (0.72, edge), (0.86, Mix(edge, skin["sapwood"], 0.7)), (1, skin["sapwood"])]
    svg.Path(SmoothPath(WobblyRing(C, C, inner, rnd, 0.8, 36)), fill=svg.Radial(px, py, inner + 6, stops),
             stroke=Darken(skin["bark"][1], 0.1), stroke_width=1.2)


def RingPoints(cx, cy, r, waves, rnd, count=40):
    """A growth ring: shared waves keep neighbouring rings alike, a little noise makes each its own."""
    noise = [(rnd.uniform(0.2, 0.6), rnd.randint(3, 7), rnd.uniform(0, math.tau))]
    pts = []
    for i in range(count):
        a = math.tau * i / count
        rr = r + sum(amp * r * math.sin(k * a + ph) for amp, k, ph in waves) + sum(
            amp * math.sin(k * a + ph) for amp, k, ph in noise)
        pts.append((cx + rr * math.cos(a), cy + rr * math.sin(a)))
    return pts


def Rings(svg, skin, rnd, inner, pith):
    px, py = pith
    count = skin["rings"]
    step = (inner - 8) / count
    waves = [(rnd.uniform(0.015, 0.035), 2, rnd.uniform(0, math.tau)), (rnd.uniform(0.008, 0.02), 3, rnd.uniform(0, math.tau))]
    r = rnd.uniform(5, 8)
    w0, w1 = skin["ringWidth"]
    for i in range(count):
        r += step * rnd.uniform(0.75, 1.2)
        if r > inner - 5:
            break
        # Rings crowd toward the side the pith is nearest to, as they do in real logs.
        spread = (inner - 3 - r) / inner
        cx, cy = C + (px - C) * spread, C + (py - C) * spread
        width = rnd.uniform(w0, w1)
        opacity = 0.85 if skin.get("zebra") and i % 2 == 0 else rnd.uniform(0.35, 0.7)
        svg.Path(SmoothPath(RingPoints(cx, cy, r, waves, rnd)), fill="none",
                 stroke=skin["ring"], stroke_width=width, opacity=opacity)
        if rnd.random() < 0.5:
            svg.Path(SmoothPath(RingPoints(cx, cy, r + width + 1.2, waves, rnd)), fill="none",
                     stroke=Lighten(skin["face"][0], 0.3), stroke_width=1.0, opacity=0.35)
    svg.Ellipse(px, py, 4.0, 3.4, fill=Darken(skin["ring"], 0.15), opacity=0.9)
    svg.Ellipse(px - 1, py - 1, 1.6, 1.3, fill=Lighten(skin["face"][0], 0.2), opacity=0.6)


def Crack(svg, skin, rnd, inner, angle, length):
    """A drying check: open at the rim, narrowing toward the pith."""
    a = math.radians(angle)
    ux, uy = math.cos(a), math.sin(a)
    nx, ny = -uy, ux
    left, right = [], []
    steps = 5
    drift = 0.0
    for i in range(steps + 1):
        t = i / steps
        d = inner + 2 - length * t
        drift += rnd.uniform(-1.2, 1.2) if 0 < i < steps else 0.0
        half = 2.6 * (1 - t) ** 1.3 + 0.15
        x, y = C + d * ux + drift * nx, C + d * uy + drift * ny
        left.append((x + nx * half, y + ny * half))
        right.append((x - nx * half, y - ny * half))
    outline = left + right[::-1]
    svg.Poly([(x + 0.9, y + 1.1) for x, y in outline], fill=Lighten(skin["face"][0], 0.35), opacity=0.55)
    svg.Poly(outline, fill=Darken(skin["ring"], 0.45), opacity=0.9)


def Moss(svg, rnd):
    """Clumps of moss hugging the bark, thickest on the top left where the light comes from."""
    for centre in (218, 252, 292, 95):
        clump = []
        for _ in range(9 if centre != 95 else 6):
            a = math.radians(centre + rnd.uniform(-13, 13))
            rr = rnd.uniform(R - 14, R - 4)
            clump.append((C + rr * math.cos(a), C + rr * math.sin(a), rnd.uniform(3.0, 6.0)))
        for x, y, size in clump:
            svg.Circle(x + 0.6, y + 1.2, size + 0.8, fill="#1f3310", opacity=0.5)
        for x, y, size in clump:
            svg.Circle(x, y, size, fill=svg.Radial(x - size * 0.35, y - size * 0.4, size * 1.4,
                                                   [(0, "#b5d86a"), (0.55, "#77a23a"), (1, "#46702a")]))
        for x, y, size in clump[::3]:
            svg.Circle(x - size * 0.3, y - size * 0.35, size * 0.3, fill="#e3f5a8", opacity=0.6)


def Light(svg, inner):
    """Light from the top left over face and rim, and a shine along the upper bark."""
    svg.Circle(C, C, inner, fill=svg.Linear(C - inner, C - inner, C + inner, C + inner,
                                            [(0, "#fff", 0.22), (0.45, "#fff", 0.0), (0.6, "#000", 0.0), (1, "#000", 0.25)]))
    svg.Path(SmoothPath(Arc(C, C, inner + 1.5, 0, 360, 40)), fill="none", stroke="#000", stroke_width=3.0, opacity=0.18)
    svg.Path(PolyPath(Arc(C, C, R - 3.5, 195, 285, 24), closed=False), fill="none", stroke="#fff",
             stroke_width=3.0, stroke_linecap="round", opacity=0.28)
    svg.Path(PolyPath(Arc(C, C, R - 3.5, 20, 80, 18), closed=False), fill="none", stroke="#000",
             stroke_width=3.0, stroke_linecap="round", opacity=0.18)


def SkinFace(skin):
    svg = Svg(SIZE, SIZE)
    rnd = Seeded(skin["name"])
    inner = R - skin["barkDepth"]
    pith = (C + rnd.uniform(-9, 9), C + rnd.uniform(-9, 9))
    Shadow(svg)
    Bark(svg, skin, rnd, inner)
    Face(svg, skin, rnd, inner, pith)
    Rings(svg, skin, rnd, inner, pith)
    for i in range(skin["cracks"]):
        angle = rnd.uniform(0, 360) if i else rnd.uniform(20, 70)
        Crack(svg, skin, rnd, inner, angle + i * 360 / max(1, skin["cracks"]), rnd.uniform(0.3, 0.6) * inner)
    if skin.get("moss"):
        Moss(svg, rnd)
    Light(svg, inner)
    return svg
