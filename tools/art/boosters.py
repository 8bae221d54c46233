"""The six booster icons of the power-ups window: a coloured badge with the booster's symbol."""

import icons
import items
import ui
from svgkit import Svg, Darken, Lighten, Star


def Badge(svg, colour):
    """A round glossy badge in `colour` with a dark rim and a soft shadow."""
    svg.Circle(66, 69, 58, fill="#000", opacity=0.28)
    svg.Circle(64, 64, 58, fill=svg.Radial(46, 40, 92, [(0, Lighten(colour, 0.45)), (0.45, colour), (1, Darken(colour, 0.45))]),
               stroke=Darken(colour, 0.6), stroke_width=3.5)
    svg.Circle(64, 64, 49, fill="none", stroke="#ffffff", stroke_width=2, opacity=0.35)
    svg.Ellipse(52, 34, 30, 14, fill="#ffffff", opacity=0.28, transform="rotate(-20 52 34)")


def Plus(svg, x, y, r):
    """A small white plus on a dark disc, the badge's "more" mark."""
    svg.Circle(x, y, r, fill="#2b3138", stroke="#ffffff", stroke_width=2.5)
    svg.Rect(x - r * 0.55, y - r * 0.16, r * 1.1, r * 0.32, r * 0.12, fill="#ffffff")
    svg.Rect(x - r * 0.16, y - r * 0.55, r * 0.32, r * 1.1, r * 0.12, fill="#ffffff")


def Symbol(svg, draw, scale=1.0, dx=0.0, dy=0.0):
    """A white icon (64 units) centred on the badge, with its shadow."""
    s = 1.25 * scale
    x, y = 64 - 32 * s + dx, 64 - 32 * s + dy
    svg.Open(transform="matrix(%.4f 0 0 %.4f %.2f %.2f)" % (s, s, x + 1.5, y + 3), opacity=0.3)
    draw(svg, "#000000")
    svg.Close()
    svg.Open(transform="matrix(%.4f 0 0 %.4f %.2f %.2f)" % (s, s, x, y))
    draw(svg, icons.WHITE)
    svg.Close()


def SecondChance():
    svg = Svg(128, 128)
    Badge(svg, "#e8384f")
    Symbol(svg, icons.LifeIcon, 1.0, -2, 2)
    Plus(svg, 94, 92, 14)
    return svg


def ExtraContinue():
    svg = Svg(128, 128)
    Badge(svg, "#3ccf6e")
    Symbol(svg, icons.Restart, 0.95)
    Symbol(svg, icons.Play, 0.38, 1, 2)
    return svg


def MoreFreeGift():
    svg = Svg(128, 128)
    Badge(svg, "#8a4fd8")
    svg.Embed(ui.Gift(), "matrix(0.62 0 0 0.62 22 20)", prefix="g")
    Plus(svg, 94, 92, 14)
    return svg


def MoreOrangesForVideo():
    svg = Svg(128, 128)
    Badge(svg, "#2f8fe0")
    svg.Embed(items.Orange(), "matrix(0.6 0 0 0.6 22 18)", prefix="o")
    svg.Circle(90, 90, 17, fill="#2b3138", stroke="#ffffff", stroke_width=2.5)
    svg.Path("M85 81 L99 90 L85 99Z", fill="#ffffff", stroke="#ffffff", stroke_width=2, stroke_linejoin="round")
    return svg


GOLDEN = (("#ffd88a", "#fff6c2"), ("#ffa424", "#ffd84a"), ("#f57a00", "#e2a71e"), ("#b84400", "#9a6410"),
          ("#7a2e00", "#6a4004"), ("#b84a00", "#fff6c2"), ("#ffc27a", "#fffbe0"))


def Golden(text):
    for orange, gold in GOLDEN:
        text = text.replace(orange, gold)
    return text


def GoldenOrange():
    svg = Svg(128, 128)
    Badge(svg, "#c0392b")
    golden = items.Orange()
    golden._defs = [Golden(d) for d in golden._defs]
    golden._body = [Golden(b) for b in golden._body]
    svg.Embed(golden, "matrix(0.66 0 0 0.66 21 16)", prefix="go")
    for x, y, r in ((36, 36, 7), (94, 44, 5), (88, 100, 4)):
        svg.Poly(Star(x, y, r, r * 0.35, 4), fill="#ffffff", opacity=0.95)
    return svg


def DoubleXp():
    svg = Svg(128, 128)
    Badge(svg, "#17a9a0")
    for x, y, r, shade in ((50, 58, 26, "#e2e2e2"), (78, 74, 26, "#ffffff")):
        points = Star(x, y, r, r * 0.42, 5)
        svg.Poly([(px + 1.5, py + 3) for px, py in points], fill="#000", opacity=0.3)
        svg.Poly(points, fill=shade, stroke="#0b4f4a", stroke_width=2, stroke_linejoin="round")
    return svg


BOOSTERS = [SecondChance, ExtraContinue, MoreFreeGift, MoreOrangesForVideo, GoldenOrange, DoubleXp]
