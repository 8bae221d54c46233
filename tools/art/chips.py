"""Burst chips flung when a log shatters: 2 = wedge chunk, 3 = bark piece, 4 = small splinter.

Each takes a palette: face (centre, mid, edge), ring, bark (light, dark) and an optional band
style ("steel" for a metal rim, "glow" for embers, "ice" for frost).
"""

import math

from svgkit import Svg, Arc, Darken, Lighten, Mix, PolyPath, Rotate, Seeded, SmoothPath

SIZE = 64


def _Jagged(a, b, rnd, pieces=3, amount=1.6):
    """Points from a to b (a excluded) with a broken, splintered edge."""
    pts = []
    for i in range(1, pieces + 1):
        t = i / pieces
        x, y = a[0] + (b[0] - a[0]) * t, a[1] + (b[1] - a[1]) * t
        if i < pieces:
            x += rnd.uniform(-amount, amount)
            y += rnd.uniform(-amount, amount)
        pts.append((x, y))
    return pts


def Fit(svg, points, margin=4.0):
    """Opens a group that scales and centres the shape given by points inside the box."""
    xs, ys = [p[0] for p in points], [p[1] for p in points]
    w, h = max(xs) - min(xs), max(ys) - min(ys)
    s = min((SIZE - 2 * margin) / w, (SIZE - 2 * margin) / h)
    tx = SIZE / 2 - s * (min(xs) + w / 2)
    ty = SIZE / 2 - s * (min(ys) + h / 2)
    svg.Open(transform="matrix(%.4f 0 0 %.4f %.3f %.3f)" % (s, s, tx, ty))


def _Outline(palette):
    return Darken(palette["bark"][1], 0.35)


def _Finish(svg, body, palette, shine, width=1.3):
    """Outline, a thin shine along the lit edge, and the end of the fitted group."""
    svg.Poly(body, fill="none", stroke=_Outline(palette), stroke_width=width, stroke_linejoin="round")
    svg.Path(PolyPath(shine, closed=False), fill="none", stroke="#fff", stroke_width=1.2, opacity=0.4, stroke_linecap="round")
    svg.Close()
    return svg


def Chunk(palette, name):
    """A wedge broken out of the log: wood face with rings and a strip of rim on the wide end."""
    svg = Svg(SIZE, SIZE)
    rnd = Seeded(name + "chunk")
    apex = (8.0, 40.0)
    radius, spread, turn = 54.0, 46.0, -24.0
    outer = Arc(apex[0], apex[1], radius, turn - spread / 2, turn + spread / 2, 10)
    rim = Arc(apex[0], apex[1], radius - 9, turn + spread / 2, turn - spread / 2, 10)
    body = [apex] + _Jagged(apex, outer[0], rnd, 4, 1.8)[:-1] + outer + _Jagged(outer[-1], apex, rnd, 4, 1.8)
    centre, mid, edge = palette["face"]
    Fit(svg, body + [(x + 1.2, y + 2.0) for x, y in body])
    svg.Poly([(x + 1.2, y + 2.0) for x, y in body], fill="#000", opacity=0.3)
    svg.Poly(body, fill=svg.Linear(apex[0], apex[1], apex[0] + radius, apex[1] - 20,
                                   [(0, Lighten(centre, 0.1)), (0.6, mid), (1, edge)]))
    for k in range(1, 5):
        rr = radius * (0.2 + 0.17 * k)
        svg.Path(PolyPath(Arc(apex[0], apex[1], rr, turn - spread / 2 + 3, turn + spread / 2 - 3, 8), closed=False),
                 fill="none", stroke=palette["ring"], stroke_width=1.1, opacity=0.6)
    band = outer + rim
    if palette.get("band") == "steel":
        svg.Poly(band, fill=svg.Linear(40, 0, 60, 30, [(0, "#e6ebf0"), (0.5, "#8f99a5"), (1, "#4a525c")]))
        for a in (turn - 12, turn + 12):
            x = apex[0] + (radius - 4.5) * math.cos(math.radians(a))
            y = apex[1] + (radius - 4.5) * math.sin(math.radians(a))
            svg.Circle(x, y, 2.0, fill="#f2f5f8", stroke="#3a4047", stroke_width=0.8)
    elif palette.get("band") == "glow":
        svg.Poly(band, fill=svg.Linear(40, 0, 60, 30, [(0, "#ffe27a"), (0.5, "#ff7a1a"), (1, "#b3260d")]))
    else:
        light, dark = palette["bark"]
        svg.Poly(band, fill=svg.Linear(40, 0, 60, 30, [(0, Lighten(light, 0.1)), (0.6, Mix(light, dark, 0.5)), (1, dark)]))
    return _Finish(svg, body, palette, _Jagged(apex, outer[0], rnd, 4, 0.0)[:-1], 1.4)


def BarkPiece(palette, name):
    """A curved strip of bark with grooves, lighter inner side showing."""
    svg = Svg(SIZE, SIZE)
    rnd = Seeded(name + "bark")
    cx, cy, r0, r1 = 32.0, 74.0, 40.0, 54.0
    outer = [(x + rnd.uniform(-1.2, 1.2), y + rnd.uniform(-1.2, 1.2)) for x, y in Arc(cx, cy, r1, 222, 318, 12)]
    inner = Arc(cx, cy, r0, 312, 228, 10)
    body = outer + inner
    light, dark = palette["bark"]
    style = palette.get("band")
    Fit(svg, body + [(x + 1.0, y + 2.0) for x, y in body])
    svg.Poly([(x + 1.0, y + 2.0) for x, y in body], fill="#000", opacity=0.3)
    if style == "steel":
        fill = svg.Linear(20, 10, 44, 40, [(0, "#eef2f6"), (0.45, "#9aa4af"), (1, "#47505a")])
    elif style == "glow":
        fill = svg.Linear(20, 10, 44, 40, [(0, "#4a2a20"), (0.5, "#2a1610"), (1, "#120806")])
    else:
        fill = svg.Linear(20, 10, 44, 40, [(0, Lighten(light, 0.15)), (0.5, Mix(light, dark, 0.4)), (1, dark)])
    svg.Poly(body, fill=fill)
    inner_strip = Arc(cx, cy, r0 + 3, 230, 310, 10) + Arc(cx, cy, r0, 310, 230, 10)
    svg.Poly(inner_strip, fill=Lighten(palette["face"][2], 0.2) if style != "glow" else "#ff8a2a", opacity=0.9)
    if style == "steel":
        for a in (244, 270, 296):
            x, y = cx + (r0 + 7) * math.cos(math.radians(a)), cy + (r0 + 7) * math.sin(math.radians(a))
            svg.Circle(x, y, 2.6, fill=svg.Radial(x - 0.8, y - 0.8, 3.2, [(0, "#ffffff"), (1, "#7d8793")]),
                       stroke="#353b42", stroke_width=0.8)
    else:
        for a in range(232, 312, 9):
            a += rnd.uniform(-2, 2)
            p0 = (cx + (r0 + 4) * math.cos(math.radians(a)), cy + (r0 + 4) * math.sin(math.radians(a)))
            p1 = (cx + (r1 - 2) * math.cos(math.radians(a + 2)), cy + (r1 - 2) * math.sin(math.radians(a + 2)))
            groove = "#ffb347" if style == "glow" else Darken(dark, 0.3)
            svg.Path(PolyPath([p0, p1], closed=False), stroke=groove, stroke_width=1.4, stroke_linecap="round", opacity=0.8)
    if style == "ice":
        svg.Path(SmoothPath(Arc(cx, cy, r1 - 1, 226, 314, 10) + Arc(cx, cy, r1 - 5, 312, 228, 10)), fill="#ffffff", opacity=0.9)
    return _Finish(svg, body, palette, Arc(cx, cy, r1 - 2.5, 236, 290, 8))


def Splinter(palette, name):
    """A thin sliver of wood, pointed at both ends."""
    svg = Svg(SIZE, SIZE)
    rnd = Seeded(name + "splinter")
    length, half = 26.0, 4.6
    top = [(-length, 0.3), (-length * 0.55, -half * 0.8), (0, -half), (length * 0.5, -half * 0.6), (length, -0.4)]
    bottom = [(length * 0.62, half * 0.55), (length * 0.1, half), (-length * 0.45, half * 0.7), (-length * 0.8, half * 0.3)]
    local = top + bottom
    local = [(x + rnd.uniform(-0.6, 0.6), y + rnd.uniform(-0.5, 0.5)) for x, y in local]
    body = Rotate([(32 + x, 32 + y) for x, y in local], 32, 32, -38)
    centre, mid, edge = palette["face"]
    Fit(svg, body + [(x + 1.0, y + 1.6) for x, y in body], 5.0)
    svg.Poly([(x + 1.0, y + 1.6) for x, y in body], fill="#000", opacity=0.3)
    glow = palette.get("band") == "glow"
    stops = [(0, "#ffe9a0"), (0.5, "#ff8c1a"), (1, "#a8300c")] if glow else [(0, Lighten(centre, 0.2)), (0.5, mid), (1, edge)]
    svg.Poly(body, fill=svg.Linear(24, 20, 40, 44, stops))
    grain = Rotate([(32 - length * 0.7, 32.5), (32 + length * 0.6, 31.6)], 32, 32, -38)
    svg.Path(PolyPath(grain, closed=False), stroke=palette["ring"], stroke_width=1.0, opacity=0.55, stroke_linecap="round")
    shine = Rotate([(32 - length * 0.5, 32 - half * 0.45), (32 + length * 0.35, 32 - half * 0.4)], 32, 32, -38)
    return _Finish(svg, body, palette, shine, 1.2)


def IceShard(name, slim=False):
    """A faceted shard of ice, for the frozen boss."""
    svg = Svg(SIZE, SIZE)
    rnd = Seeded(name + ("slim" if slim else "shard"))
    if slim:
        pts = Rotate([(32, 4), (38, 26), (36, 58), (28, 60), (26, 30)], 32, 32, 35)
    else:
        pts = [(10, 46), (22, 8), (44, 4), (58, 30), (46, 58), (20, 58)]
    pts = [(x + rnd.uniform(-1, 1), y + rnd.uniform(-1, 1)) for x, y in pts]
    cx = sum(p[0] for p in pts) / len(pts)
    cy = sum(p[1] for p in pts) / len(pts)
    svg.Poly([(x + 1.0, y + 2.0) for x, y in pts], fill="#001a33", opacity=0.3)
    tones = ["#f4fbff", "#cfe9fb", "#9fd2f2", "#6fb3e0", "#b9e0f7", "#e3f4fd"]
    for i in range(len(pts)):
        a, b = pts[i], pts[(i + 1) % len(pts)]
        svg.Poly([(cx, cy), a, b], fill=tones[i % len(tones)], opacity=0.92)
    svg.Poly(pts, fill="none", stroke="#3f7fae", stroke_width=1.3, stroke_linejoin="round")
    svg.Path(PolyPath([pts[0], (cx, cy), pts[2]], closed=False), fill="none", stroke="#ffffff", stroke_width=1.0, opacity=0.7)
    return svg
