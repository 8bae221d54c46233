"""Parts of a knife drawn point up in a 64 x 256 box: blade, guard, handle, pommel."""

from svgkit import Svg, Darken, Lighten, PolyPath, SmoothPath

W, H = 64, 256
CX = 32.0
OUTLINE = 2.2

STEEL = [(0, "#f4f7fa"), (0.45, "#c3cad2"), (0.55, "#9aa3ad"), (1, "#5e6772")]
GOLD = [(0, "#fff6c2"), (0.4, "#ffd84a"), (0.6, "#e2a71e"), (1, "#9a6410")]
SILVER = [(0, "#ffffff"), (0.45, "#d7dde3"), (0.6, "#a9b2bb"), (1, "#6b747e")]
BRASS = [(0, "#fff0b0"), (0.45, "#e0b04a"), (1, "#8a5a16")]


def Knife():
    return Svg(W, H)


def Across(svg, x0, x1, stops):
    """A gradient across the knife, lit from the left."""
    return svg.Linear(x0, 0, x1, 0, stops)


def Cylinder(svg, x0, x1, colour):
    """Round-handle shading: dark rim, light band left of centre."""
    return svg.Linear(x0, 0, x1, 0, [(0, Darken(colour, 0.45)), (0.3, Lighten(colour, 0.25)), (0.55, colour), (1, Darken(colour, 0.55))])


def Shadow(svg, d):
    svg.Path(d, fill="#000", opacity=0.28, transform="translate(2.5 3)")


def Blade(svg, outline, stops, edge=None, edgeColour="#ffffff", outlineColour="#2b3138", smooth=False, bevel=None):
    """Blade filled across, with an optional bevel polygon and a bright cutting edge line."""
    d = SmoothPath(outline, tension=0.35) if smooth else PolyPath(outline)
    xs = [p[0] for p in outline]
    svg.Path(d, fill=Across(svg, min(xs), max(xs), stops))
    if bevel:
        svg.Poly(bevel, fill=bevel_fill(svg, bevel, stops))
    if edge:
        svg.Path(PolyPath(edge, closed=False), fill="none", stroke=edgeColour, stroke_width=2.0,
                 stroke_linecap="round", stroke_linejoin="round", opacity=0.95)
    svg.Path(d, fill="none", stroke=outlineColour, stroke_width=OUTLINE, stroke_linejoin="round")
    return d


def bevel_fill(svg, bevel, stops):
    xs = [p[0] for p in bevel]
    return svg.Linear(min(xs), 0, max(xs), 0, [(0, Lighten(stops[0][1], 0.3), 0.9), (1, stops[-1][1], 0.2)])


def Guard(svg, x0, y0, x1, y1, stops, outlineColour="#22272c", rx=3.0):
    svg.Rect(x0 + 2, y0 + 3, x1 - x0, y1 - y0, rx, fill="#000", opacity=0.28)
    svg.Rect(x0, y0, x1 - x0, y1 - y0, rx, fill=Across(svg, x0, x1, stops), stroke=outlineColour, stroke_width=OUTLINE)
    svg.Rect(x0 + 2, y0 + 1.5, x1 - x0 - 4, 2, 1, fill="#ffffff", opacity=0.45)


def Handle(svg, x0, y0, x1, y1, colour, outlineColour="#1e1410", rx=6.0):
    svg.Rect(x0 + 2.5, y0 + 3, x1 - x0, y1 - y0, rx, fill="#000", opacity=0.28)
    svg.Rect(x0, y0, x1 - x0, y1 - y0, rx, fill=Cylinder(svg, x0, x1, colour), stroke=outlineColour, stroke_width=OUTLINE)


def HandlePath(svg, d, x0, x1, colour, outlineColour="#1e1410"):
    Shadow(svg, d)
    svg.Path(d, fill=Cylinder(svg, x0, x1, colour), stroke=outlineColour, stroke_width=OUTLINE, stroke_linejoin="round")


def Rivets(svg, ys, colour="#d9dee3", r=3.0):
    for y in ys:
        svg.Circle(CX, y, r, fill=svg.Radial(CX - r * 0.4, y - r * 0.4, r * 1.6, [(0, "#ffffff"), (0.5, colour), (1, Darken(colour, 0.5))]),
                   stroke=Darken(colour, 0.65), stroke_width=1.0)


def Wraps(svg, y0, y1, x0, x1, colour, step=9.0):
    """Diagonal bands of a wrapped grip."""
    y = y0 + 2
    while y + step * 0.5 < y1:
        band = [(x0 + 0.5, y + step * 0.6), (x1 - 0.5, y), (x1 - 0.5, y + step * 0.45), (x0 + 0.5, y + step * 1.05)]
        svg.Poly(band, fill=Darken(colour, 0.35), opacity=0.7)
        svg.Path("M%.1f %.1f L%.1f %.1f" % (x0 + 1, y + step * 0.6 - 0.8, x1 - 1, y - 0.8), stroke=Lighten(colour, 0.35),
                 stroke_width=1.0, opacity=0.6)
        y += step


def Pommel(svg, y, r, stops, outlineColour="#22272c"):
    svg.Circle(CX + 2, y + 3, r, fill="#000", opacity=0.28)
    svg.Circle(CX, y, r, fill=svg.Radial(CX - r * 0.4, y - r * 0.45, r * 1.7, [(0, stops[0][1]), (0.5, stops[len(stops) // 2][1]), (1, stops[-1][1])]),
               stroke=outlineColour, stroke_width=OUTLINE)


def Gem(svg, x, y, r, colour):
    svg.Circle(x, y, r, fill=svg.Radial(x - r * 0.3, y - r * 0.35, r * 1.4, [(0, Lighten(colour, 0.6)), (0.5, colour), (1, Darken(colour, 0.5))]),
               stroke=Darken(colour, 0.7), stroke_width=1.2)
    svg.Circle(x - r * 0.35, y - r * 0.35, r * 0.3, fill="#ffffff", opacity=0.85)


def Facets(svg, left, right, middle, tones, outlineColour):
    """A crystal blade: quads between each side and the centre line, alternating tones."""
    for side, pts in ((0, left), (1, right)):
        for i in range(len(pts) - 1):
            quad = [pts[i], pts[i + 1], middle[i + 1], middle[i]]
            svg.Poly(quad, fill=tones[side * 2 + (i % 2)])
    outline = left + right[::-1]
    svg.Poly(outline, fill="none", stroke=outlineColour, stroke_width=OUTLINE, stroke_linejoin="round")
    svg.Path(PolyPath(middle, closed=False), fill="none", stroke="#ffffff", stroke_width=1.0, opacity=0.6)
    return outline


def Glow(svg, d, colour, widths=(9, 5)):
    """A soft halo behind a shape, made from wide translucent strokes."""
    for i, w in enumerate(widths):
        svg.Path(d, fill="none", stroke=colour, stroke_width=w, stroke_linejoin="round", opacity=0.18 + 0.14 * i)


def Quad(p0, c, p1, n=8):
    """Points along a quadratic curve, p0 excluded."""
    pts = []
    for i in range(1, n + 1):
        t = i / n
        pts.append(((1 - t) ** 2 * p0[0] + 2 * (1 - t) * t * c[0] + t * t * p1[0],
                    (1 - t) ** 2 * p0[1] + 2 * (1 - t) * t * c[1] + t * t * p1[1]))
    return pts


def Inset(points, dx):
    return [(x + dx, y) for x, y in points]
