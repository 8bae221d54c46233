"""White, tintable user-interface icons. Light greys give shading that survives a tint."""

import math

from svgkit import Svg, Arc, PolyPath, SmoothPath, Star

WHITE = "#ffffff"
KNIFE_ICON = "M16 2 C22 12 23 28 23 52 L9 52 L9 14 C9 9 12 5 16 2Z"


def Icon(size, draw, shadow=True, box=64):
    """Draws a 64-unit icon (or box units) at size pixels, with a soft shadow below it."""
    svg = Svg(size if isinstance(size, int) else size[0], size if isinstance(size, int) else size[1])
    s = svg.width / box
    if shadow:
        svg.Open(transform="matrix(%.4f 0 0 %.4f 0 %.3f)" % (s, s, 2.0 * s), opacity=0.3)
        draw(svg, "#000000")
        svg.Close()
    svg.Open(transform="scale(%.4f)" % s)
    draw(svg, WHITE)
    svg.Close()
    return svg


def Stroke(svg, d, colour, width=7.0):
    svg.Path(d, fill="none", stroke=colour, stroke_width=width, stroke_linecap="round", stroke_linejoin="round")


def KnifeIcon(svg, c):
    svg.Path(KNIFE_ICON, fill=c)
    svg.Rect(5, 52, 22, 6, 3, fill=c)
    svg.Rect(10, 60, 12, 28, 5, fill=c)
    if c == WHITE:
        svg.Path("M16 6 C20 14 20.5 28 20.5 50 L16 50Z", fill="#dde1e6")
        svg.Rect(10, 60, 12, 28, 5, fill="#d6d6d6")
        svg.Rect(12, 62, 3, 24, 1.5, fill=WHITE)


def StageIcon(svg, c):
    svg.Path(SmoothPath([(32, 4), (60, 32), (32, 60), (4, 32)], tension=0.15), fill=c)
    if c == WHITE:
        svg.Path(SmoothPath([(32, 32), (58, 32), (32, 58), (6, 32)], tension=0.15), fill="#e2e2e2")
        svg.Path(SmoothPath([(32, 12), (44, 24), (32, 28), (20, 24)], tension=0.2), fill=WHITE)


def BossIcon(svg, c):
    skull = ("M32 6 C16 6 8 17 8 29 C8 37 12 42 17 44 L17 52 C17 56 20 58 24 58 L40 58 C44 58 47 56 47 52 L47 44 "
             "C52 42 56 37 56 29 C56 17 48 6 32 6Z "
             "M22 25 A6.5 6.5 0 1 0 22 38 A6.5 6.5 0 1 0 22 25Z M42 25 A6.5 6.5 0 1 0 42 38 A6.5 6.5 0 1 0 42 25Z "
             "M32 39 L28.5 46 L35.5 46Z")
    svg.Path(skull, fill=c, fill_rule="evenodd")
    for x in (27, 37):
        svg.Rect(x - 1.2, 50, 2.4, 8, 1, fill="#000000" if c == WHITE else c, opacity=0.35 if c == WHITE else 1.0)


HEART_ICON = "M32 57 C12 44 4 32 7 21 C10 10 25 7 32 19 C39 7 54 10 57 21 C60 32 52 44 32 57Z"


def LifeIcon(svg, c):
    svg.Path(HEART_ICON, fill=c)
    if c == WHITE:
        svg.Path("M32 57 C44 49 53 41 56 31 C50 41 42 48 32 52Z", fill="#dcdcdc")
        svg.Ellipse(19, 20, 6, 4, fill="#f4f4f4", transform="rotate(-35 19 20)")


def KeyIcon(svg, c):
    svg.Path("M18 16 A14 14 0 1 1 18 44 A14 14 0 1 1 18 16Z M18 24 A6 6 0 1 0 18 36 A6 6 0 1 0 18 24Z", fill=c, fill_rule="evenodd")
    svg.Path("M30 26 L58 26 Q61 26 61 29 L61 31 Q61 34 58 34 L56 34 L56 44 L49 44 L49 34 L45 34 L45 41 L38 41 L38 34 L30 34Z", fill=c)


def Play(svg, c):
    svg.Path(SmoothPath([(20, 10), (54, 32), (20, 54)], tension=0.12), fill=c)


def Skip(svg, c):
    svg.Path(SmoothPath([(10, 12), (40, 32), (10, 52)], tension=0.12), fill=c)
    svg.Rect(44, 12, 10, 40, 4, fill=c)


def Home(svg, c):
    svg.Path("M32 8 L58 30 L52 30 L52 54 Q52 56 50 56 L38 56 L38 40 L26 40 L26 56 L14 56 Q12 56 12 54 L12 30 L6 30Z",
             fill=c, stroke=c, stroke_width=3, stroke_linejoin="round")


def Restart(svg, c):
    Stroke(svg, PolyPath(Arc(32, 34, 19, -60, 220, 24), closed=False), c, 8)
    svg.Path("M40 6 L54 19 L36 25Z", fill=c, stroke=c, stroke_width=3, stroke_linejoin="round",
             transform="rotate(8 45 16)")


def Shop(svg, c):
    svg.Path("M10 24 L54 24 L50 56 Q50 58 48 58 L16 58 Q14 58 14 56Z", fill=c, stroke=c, stroke_width=4, stroke_linejoin="round")
    Stroke(svg, "M22 28 L22 18 A10 10 0 0 1 42 18 L42 28", c, 5)
    if c == WHITE:
        for x in (22, 42):
            svg.Circle(x, 31, 3, fill="#cfcfcf")


def Settings(svg, c):
    teeth = []
    for i in range(8):
        a = i * 45.0
        for da, r in ((-11, 27), (11, 27), (17, 20), (28, 20)):
            t = math.radians(a + da)
            teeth.append((32 + r * math.cos(t), 32 + r * math.sin(t)))
    d = PolyPath(teeth) + " M32 23 A9 9 0 1 0 32 41 A9 9 0 1 0 32 23Z"
    svg.Path(d, fill=c, fill_rule="evenodd", stroke=c, stroke_width=2, stroke_linejoin="round")


def Lock(svg, c):
    Stroke(svg, "M20 30 L20 20 A12 12 0 0 1 44 20 L44 30", c, 7)
    body = "M12 28 L52 28 Q56 28 56 32 L56 54 Q56 58 52 58 L12 58 Q8 58 8 54 L8 32 Q8 28 12 28Z"
    svg.Path(body + " M32 36 A5 5 0 1 0 32 46 A5 5 0 1 0 32 36Z M30 44 L34 44 L35 52 L29 52Z", fill=c, fill_rule="evenodd")


def StarIcon(svg, c):
    points = Star(32, 34, 29, 12, 5)
    svg.Path(SmoothPath(points, tension=0.08), fill=c, stroke=c, stroke_width=3, stroke_linejoin="round")
    if c == WHITE:
        svg.Poly([(32, 34)] + points[:6], fill="#e2e2e2")


def Checkmark(svg, c):
    Stroke(svg, "M12 34 L26 48 L52 18", c, 10)


def Speaker(svg, c):
    svg.Path("M8 24 L20 24 L34 10 L34 54 L20 40 L8 40Z", fill=c, stroke=c, stroke_width=3, stroke_linejoin="round")


def SoundOn(svg, c):
    Speaker(svg, c)
    Stroke(svg, PolyPath(Arc(34, 32, 11, -45, 45, 8), closed=False), c, 5)
    Stroke(svg, PolyPath(Arc(34, 32, 21, -50, 50, 10), closed=False), c, 5)


def SoundOff(svg, c):
    Speaker(svg, c)
    Stroke(svg, "M42 24 L56 40 M56 24 L42 40", c, 6)


# Two beamed eighth notes.
def Note(svg, c):
    svg.Path("M22 16 L50 9 L50 44 L45 44 L45 18 L27 22.5 L27 50 L22 50Z", fill=c)
    svg.Circle(20, 50, 7, fill=c)
    svg.Circle(43, 44, 7, fill=c)


def MusicOn(svg, c):
    Note(svg, c)


def MusicOff(svg, c):
    Note(svg, c)
    Stroke(svg, "M10 10 L56 56", c, 6)


def Vibration(svg, c):
    svg.Path("M24 8 L40 8 Q45 8 45 13 L45 51 Q45 56 40 56 L24 56 Q19 56 19 51 L19 13 Q19 8 24 8Z "
             "M23 14 L23 48 L41 48 L41 14Z", fill=c, fill_rule="evenodd")
    svg.Circle(32, 52, 2, fill=c)
    for side in (-1, 1):
        x = 32 + side * 20
        Stroke(svg, "M%d 20 L%d 26 L%d 32 L%d 38 L%d 44" % (x, x + side * 4, x, x + side * 4, x), c, 3.5)


def Share(svg, c):
    for x, y in ((46, 14), (16, 32), (46, 50)):
        svg.Circle(x, y, 9, fill=c)
    Stroke(svg, "M46 14 L16 32 L46 50", c, 5)


def Close(svg, c):
    Stroke(svg, "M16 16 L48 48 M48 16 L16 48", c, 10)


def Bolt(svg, c):
    svg.Path("M38 4 L12 36 L30 36 L24 60 L52 26 L34 26Z", fill=c, stroke=c, stroke_width=3, stroke_linejoin="round")
    if c == WHITE:
        svg.Path("M34 26 L52 26 L24 60 L30 36Z", fill="#e2e2e2")


def Video(svg, c):
    body = "M10 16 L42 16 Q46 16 46 20 L46 44 Q46 48 42 48 L10 48 Q6 48 6 44 L6 20 Q6 16 10 16Z"
    svg.Path(body + " M20 24 L20 40 L33 32Z", fill=c, fill_rule="evenodd")
    svg.Path("M48 28 L58 20 L58 44 L48 36Z", fill=c, stroke=c, stroke_width=2, stroke_linejoin="round")


ICONS = {
    "skip": Skip, "home": Home, "restart": Restart, "shop": Shop, "settings": Settings, "play": Play,
    "lock": Lock, "star": StarIcon, "checkmark": Checkmark, "sound_on": SoundOn, "sound_off": SoundOff,
    "music_on": MusicOn, "music_off": MusicOff, "vibration": Vibration, "share": Share, "close": Close, "bolt": Bolt, "video": Video,
}
