"""Knife skins, all point up in the same 64 x 256 box so any skin fits any knife."""

from knifeparts import (BRASS, CX, GOLD, SILVER, STEEL, Blade, Facets, Gem, Glow, Guard, Handle, HandlePath, Inset,
                        Knife, Pommel, Quad, Rivets, Shadow, Wraps)
from svgkit import ClipPolygon, Darken, PolyPath, SmoothPath, Star

BASE = 152.0  # the blade runs under the guard to here


def ClassicOutline():
    tip = (33.0, 4.0)
    edge = [tip] + Quad(tip, (45, 40), (45, 100), 10) + [(45.0, BASE)]
    spine = [(21.0, BASE), (21.0, 64.0)] + Quad((21, 64), (21, 30), tip, 6)[:-1]
    return edge, spine


def ClassicBlade(svg, stops, edgeColour="#ffffff", outlineColour="#2b3138"):
    edge, spine = ClassicOutline()
    outline = edge + spine
    Shadow(svg, PolyPath(outline))
    bevel = edge[2:] + Inset(edge[2:], -6.5)[::-1]
    Blade(svg, outline, stops, edge=Inset(edge[1:-1], -1.3), edgeColour=edgeColour, outlineColour=outlineColour, bevel=bevel)
    svg.Path("M26 70 L26 140", stroke=Darken(stops[-1][1], 0.3), stroke_width=1.6, stroke_linecap="round", opacity=0.6)
    svg.Path("M27.6 70 L27.6 140", stroke="#ffffff", stroke_width=1.0, stroke_linecap="round", opacity=0.6)
    return outline


def Classic(bladeStops, metal, handleColour, rivetColour, gem=None):
    svg = Knife()
    ClassicBlade(svg, bladeStops)
    Handle(svg, 19, 160, 45, 236, handleColour)
    Rivets(svg, (180, 200, 220), rivetColour)
    Guard(svg, 14, 148, 50, 162, metal)
    Guard(svg, 17, 233, 47, 245, metal, rx=5)
    if gem:
        Gem(svg, CX, 155, 4.2, gem)
    return svg


def Default():
    return Classic(STEEL, STEEL, "#6e4326", "#d9dee3")


def Golden():
    return Classic(GOLD, GOLD, "#26242a", "#ffd84a", gem="#39a0ff")


def Neon():
    svg = Knife()
    outline = [(38, 4), (44, 30), (44, BASE), (20, BASE), (20, 36)]
    d = PolyPath(outline)
    Shadow(svg, d)
    Glow(svg, d, "#19e6ff", (12, 6))
    Blade(svg, outline, [(0, "#2c3246"), (0.5, "#161a28"), (1, "#07080e")], edge=[(38, 7), (42.5, 30), (42.5, 148)],
          edgeColour="#9ffcff", outlineColour="#19e6ff")
    svg.Path("M20 36 L44 30", stroke="#19e6ff", stroke_width=1.4, opacity=0.9)
    Handle(svg, 20, 160, 44, 236, "#24202c", outlineColour="#ff3fd8")
    for y in (176, 196, 216):
        svg.Rect(20, y, 24, 5, 2, fill="#ff3fd8", opacity=0.35, stroke="#ff3fd8", stroke_width=4)
        svg.Rect(21, y + 1, 22, 3, 1.5, fill="#ffc2f4")
    Guard(svg, 14, 148, 50, 162, [(0, "#ff9df0"), (0.5, "#ff3fd8"), (1, "#8a1478")], outlineColour="#3a0634")
    Guard(svg, 18, 233, 46, 245, [(0, "#9ffcff"), (0.5, "#19e6ff"), (1, "#067a8c")], outlineColour="#033a44", rx=5)
    return svg


def Cleaver():
    svg = Knife()
    outline = [(12, 20), (50, 6), (52, 10), (52, BASE), (12, BASE)]
    d = SmoothPath(outline, tension=0.12)
    Shadow(svg, d)
    Blade(svg, outline, STEEL, edge=[(50.6, 14), (50.6, 148)], smooth=True,
          bevel=[(52, 12), (52, 150), (44, 150), (44, 14)])
    svg.Circle(22, 34, 5.5, fill="#15171c", stroke="#2b3138", stroke_width=1.6)
    svg.Path("M17.5 36 A5.5 5.5 0 0 0 26 38", fill="none", stroke="#ffffff", stroke_width=1.2, opacity=0.5)
    Handle(svg, 21, 160, 43, 240, "#9a6438")
    Rivets(svg, (184, 208), "#e9edf1")
    svg.Circle(CX, 230, 3, fill="#15171c")
    Guard(svg, 17, 148, 47, 162, STEEL)
    return svg


def Dagger():
    svg = Knife()
    ys = [4, 24, 50, 90, 128, BASE]
    half = [0, 4.5, 8, 10.5, 11.5, 11]
    left = [(CX - w, y) for w, y in zip(half, ys)]
    right = [(CX + w, y) for w, y in zip(half, ys)]
    middle = [(CX, y) for y in ys]
    Shadow(svg, PolyPath(left + right[::-1]))
    Facets(svg, left, right, middle, ["#f1f5f8", "#e1e7ec", "#98a2ad", "#87919c"], "#2b3138")
    Handle(svg, 22, 160, 42, 232, "#7a4a2a")
    Wraps(svg, 160, 232, 22, 42, "#7a4a2a", 8)
    Guard(svg, 6, 148, 58, 160, GOLD, outlineColour="#5a3a08")
    for x in (6, 58):
        svg.Circle(x, 154, 5.5, fill=svg.Radial(x - 2, 152, 8, [(0, "#fff6c2"), (0.5, "#e2a71e"), (1, "#9a6410")]),
                   stroke="#5a3a08", stroke_width=2)
    Pommel(svg, 241, 8.5, GOLD, "#5a3a08")
    Gem(svg, CX, 241, 4, "#e8243c")
    return svg


def Kitchen():
    svg = Knife()
    tip = (25.0, 4.0)
    edge = [tip] + Quad(tip, (49, 60), (48, BASE), 12)
    spine = [(22.0, BASE), (22.0, 40.0)] + Quad((22, 40), (22, 14), tip, 5)[:-1]
    outline = edge + spine
    Shadow(svg, PolyPath(outline))
    Blade(svg, outline, [(0, "#ffffff"), (0.5, "#cfd5dc"), (1, "#7c8590")], edge=Inset(edge[1:-1], -1.3),
          bevel=edge[3:] + Inset(edge[3:], -8)[::-1])
    Handle(svg, 20, 160, 44, 238, "#2a2d33", rx=7)
    Rivets(svg, (178, 199, 220), "#e9edf1", 3.2)
    Guard(svg, 19, 148, 45, 163, SILVER, rx=4)
    return svg


def Hunter():
    svg = Knife()
    tip = (30.0, 4.0)
    edge = [tip] + Quad(tip, (48, 50), (44, BASE), 12)
    spine = [(20.0, BASE), (20.0, 110.0)]
    for i in range(8):
        y = 108 - i * 7
        spine += [(17.5, y - 2), (20.0, y - 5)]
    spine += [(21.0, 52.0), (24.0, 32.0)]
    outline = edge + spine
    Shadow(svg, PolyPath(outline))
    Blade(svg, outline, [(0, "#e9eef2"), (0.5, "#a9b2bb"), (1, "#56606a")], edge=Inset(edge[1:-1], -1.3),
          bevel=edge[3:] + Inset(edge[3:], -6)[::-1])
    svg.Path("M24 32 L30 6", stroke="#ffffff", stroke_width=1.2, opacity=0.7)
    grip = "M20 160 L44 160 Q47 170 43 178 Q47 188 43 196 Q47 206 43 214 Q47 224 44 236 L20 236 Q17 200 20 160 Z"
    HandlePath(svg, grip, 17, 47, "#8a5a36")
    for y in (172, 190, 208, 224):
        svg.Path("M22 %d Q30 %d 40 %d" % (y, y + 3, y - 1), fill="none", stroke="#4a2c16", stroke_width=1.3, opacity=0.6)
    Guard(svg, 10, 148, 52, 161, BRASS, outlineColour="#4a300a", rx=5)
    Guard(svg, 18, 234, 46, 245, BRASS, outlineColour="#4a300a", rx=5)
    return svg


def SciFi():
    svg = Knife()
    outline = [(CX, 4), (40, 22), (40, BASE), (24, BASE), (24, 22)]
    d = SmoothPath(outline, tension=0.2)
    Glow(svg, d, "#35c8ff", (16, 9))
    Blade(svg, outline, [(0, "#6fdcff"), (0.35, "#e8fbff"), (0.65, "#e8fbff"), (1, "#4cc4ff")], smooth=True,
          outlineColour="#1b8fe0")
    svg.Path("M32 18 L32 146", stroke="#ffffff", stroke_width=3, stroke_linecap="round", opacity=0.9)
    Handle(svg, 21, 162, 43, 238, "#4a5664", outlineColour="#151a20", rx=4)
    for y in (176, 190, 204, 218):
        svg.Rect(21, y, 22, 3, 0, fill="#151a20", opacity=0.6)
    svg.Rect(29, 182, 6, 30, 3, fill="#45d4ff", stroke="#0d4a70", stroke_width=1)
    svg.Circle(CX, 228, 2.6, fill="#ff4a4a", stroke="#5a0a0a", stroke_width=0.8)
    Guard(svg, 15, 148, 49, 164, SILVER, rx=6)
    svg.Rect(20, 152, 24, 4, 2, fill="#45d4ff", opacity=0.9)
    return svg


def Candy():
    svg = Knife()
    outline = ClassicBlade(svg, [(0, "#ffffff"), (0.6, "#fff0f4"), (1, "#f2c4d2")], outlineColour="#8a1f3a")
    for k in range(-2, 14):
        y = 10 + k * 16
        band = [(0, y + 8), (64, y - 12), (64, y - 5), (0, y + 15)]
        stripe = ClipPolygon(band, outline)
        if len(stripe) > 2:
            svg.Poly(stripe, fill="#ee3a5c", opacity=0.92)
    svg.Path(PolyPath(outline), fill="none", stroke="#8a1f3a", stroke_width=2.2, stroke_linejoin="round")
    Handle(svg, 20, 160, 44, 234, "#74e0b8", outlineColour="#1f6a50")
    grip = [(20, 160), (44, 160), (44, 234), (20, 234)]
    for k in range(6):
        y = 166 + k * 13
        piece = ClipPolygon([(20, y + 6), (44, y - 2), (44, y + 2), (20, y + 10)], grip)
        if len(piece) > 2:
            svg.Poly(piece, fill="#ffffff", opacity=0.85)
    Guard(svg, 14, 148, 50, 162, [(0, "#ffd0e2"), (0.5, "#ff7fb0"), (1, "#c0406e")], outlineColour="#6a1838", rx=7)
    Pommel(svg, 241, 9, [(0, "#ffd0e2"), (0.5, "#ff5f9a"), (1, "#a02052")], "#6a1838")
    svg.Path("M27 238 Q32 233 37 238 Q32 246 27 241", fill="none", stroke="#ffffff", stroke_width=1.8, opacity=0.9)
    return svg


def Bone():
    svg = Knife()
    left, right = [(CX, 4)], []
    for i in range(1, 11):
        y = 4 + i * 14.8
        w = min(11.5, 3 + i * 1.6)
        right.append((CX + w + (2.5 if i % 2 else 0), y))
        left.append((CX - w - (2.5 if i % 2 == 0 else 0), y))
    outline = [(CX, 4)] + right + left[::-1][:-1]
    Shadow(svg, PolyPath(outline))
    Blade(svg, outline, [(0, "#fff8e6"), (0.5, "#e8dab8"), (1, "#b09a70")], outlineColour="#4a3a22")
    svg.Path("M31 20 Q28 80 31 146", fill="none", stroke="#8a7450", stroke_width=1.4, opacity=0.6)
    Handle(svg, 22, 160, 42, 230, "#5e3c22")
    Wraps(svg, 160, 230, 22, 42, "#5e3c22", 7)
    for x in (26, 38):
        svg.Circle(x, 238, 7, fill=svg.Radial(x - 2, 236, 9, [(0, "#fff8e6"), (0.6, "#e0cfa6"), (1, "#a89070")]),
                   stroke="#4a3a22", stroke_width=2)
    Guard(svg, 17, 150, 47, 162, [(0, "#fff8e6"), (0.5, "#d8c8a0"), (1, "#9a8660")], outlineColour="#4a3a22", rx=6)
    return svg


def Crystal(tones, outlineColour, handleColour, metal, gem, sparkle=False):
    svg = Knife()
    ys = [4, 22, 46, 76, 108, 132, BASE]
    half = [0, 5, 9, 11.5, 12.5, 12, 11]
    jag = [0, 1.5, -1, 1.5, -1, 1, 0]
    left = [(CX - w - j, y) for w, j, y in zip(half, jag, ys)]
    right = [(CX + w + j, y + 3 * (i % 2)) for i, (w, j, y) in enumerate(zip(half, jag, ys))]
    middle = [(CX + (1.5 if i % 2 else -1.5) * (0 < i < 6), y) for i, y in enumerate(ys)]
    Shadow(svg, PolyPath(left + right[::-1]))
    Facets(svg, left, right, middle, tones, outlineColour)
    if sparkle:
        for x, y, r in ((27, 60, 5), (37, 104, 4), (29, 130, 3)):
            svg.Poly(Star(x, y, r, 1.0, 4), fill="#ffffff", opacity=0.95)
    Handle(svg, 21, 160, 43, 234, handleColour, outlineColour=Darken(handleColour, 0.7))
    Wraps(svg, 160, 234, 21, 43, handleColour, 10)
    Guard(svg, 13, 148, 51, 162, metal, rx=5)
    Gem(svg, CX, 155, 4, gem)
    Pommel(svg, 241, 7.5, metal)
    Gem(svg, CX, 241, 3.5, gem)
    return svg


def Ruby():
    return Crystal(["#ff9aa8", "#ff5a72", "#c8102e", "#980a22"], "#4a0410", "#2a1a1c", GOLD, "#e8243c")


def Emerald():
    return Crystal(["#a8ffd0", "#52e59e", "#14a060", "#0a7040"], "#03331c", "#1e2a26", SILVER, "#1fd07a")


def Ice():
    return Crystal(["#ffffff", "#e2f5ff", "#a6dbf6", "#7cc4ea"], "#2f7fb3", "#cfe9f8", SILVER, "#7fd6ff", sparkle=True)


def Obsidian():
    svg = Knife()
    edge, _ = ClassicOutline()
    Glow(svg, PolyPath(edge[1:-1], closed=False), "#b45cff", (8, 4))
    ClassicBlade(svg, [(0, "#5a5068"), (0.45, "#262030"), (1, "#0a080e")], edgeColour="#e0b0ff", outlineColour="#120c18")
    Handle(svg, 20, 160, 44, 236, "#4a2670", outlineColour="#160a24")
    Wraps(svg, 160, 236, 20, 44, "#4a2670", 9)
    Guard(svg, 14, 148, 50, 162, SILVER, rx=4)
    Pommel(svg, 242, 8, SILVER)
    Gem(svg, CX, 242, 4, "#a84cff")
    return svg


def Katana():
    svg = Knife()
    tip = (36.0, 4.0)
    edge = [tip] + Quad(tip, (43, 40), (42, BASE), 12)
    spine = [(24.0, BASE), (24.0, 70.0)] + Quad((24, 70), (25, 30), tip, 8)[:-1]
    outline = edge + spine
    Shadow(svg, PolyPath(outline))
    Blade(svg, outline, [(0, "#ffffff"), (0.5, "#d5dbe1"), (1, "#8a939e")], edge=Inset(edge[1:-1], -1.2),
          bevel=edge[3:] + Inset(edge[3:], -5)[::-1])
    svg.Path("M30 40 Q33 48 30 56 Q33 64 30 72 Q33 80 30 88 Q33 96 30 104 Q33 112 30 120 Q33 128 30 136 L30 148",
             fill="none", stroke="#ffffff", stroke_width=1.6, opacity=0.85)
    Handle(svg, 22, 162, 42, 240, "#1c1a22", rx=5)
    for k in range(6):
        y = 166 + k * 12.5
        svg.Poly([(22, y), (42, y + 6), (42, y + 9), (22, y + 3)], fill="#c8202e", opacity=0.9)
        svg.Poly([(42, y), (22, y + 6), (22, y + 9), (42, y + 3)], fill="#e83a46", opacity=0.9)
    svg.Ellipse(CX, 155, 17, 7, fill=svg.Linear(0, 148, 0, 162, GOLD), stroke="#5a3a08", stroke_width=2)
    svg.Rect(24, 150, 16, 10, 2, fill=svg.Linear(24, 0, 40, 0, GOLD), stroke="#5a3a08", stroke_width=1.2)
    Guard(svg, 21, 236, 43, 246, GOLD, outlineColour="#5a3a08", rx=4)
    return svg


def Flame():
    svg = Knife()
    left = [(CX, 4), (26, 22), (22, 44), (26, 58), (20, 80), (24, 96), (19, 118), (22, 134), (20, BASE)]
    right = [(44, BASE), (46, 132), (42, 112), (47, 92), (42, 72), (46, 52), (40, 32), (38, 16)]
    outline = left + right
    d = SmoothPath(outline, tension=0.18)
    Shadow(svg, d)
    Glow(svg, d, "#ff7a1a", (12, 6))
    Blade(svg, outline, [(0, "#fff2a0"), (0.35, "#ffb020"), (0.7, "#f25a10"), (1, "#a8200a")], smooth=True,
          outlineColour="#5a1404")
    svg.Path(SmoothPath([(CX, 24), (29, 60), (34, 86), (30, 112), (32, 140)], tension=0.2, closed=False),
             fill="none", stroke="#fff6c2", stroke_width=2.4, stroke_linecap="round", opacity=0.8)
    Handle(svg, 21, 160, 43, 236, "#2a1612", outlineColour="#0e0604", rx=5)
    Wraps(svg, 160, 236, 21, 43, "#5a2a1a", 9)
    Guard(svg, 12, 148, 52, 162, [(0, "#ffe08a"), (0.5, "#f57a00"), (1, "#8a2a04")], outlineColour="#4a1402", rx=6)
    Pommel(svg, 241, 8, [(0, "#ffe08a"), (0.5, "#f57a00"), (1, "#8a2a04")], "#4a1402")
    Gem(svg, CX, 241, 3.6, "#ffd84a")
    return svg


KNIVES = [Default, Golden, Neon, Cleaver, Dagger, Kitchen, Hunter, SciFi, Candy, Bone, Ruby, Emerald, Ice, Obsidian, Katana, Flame]
