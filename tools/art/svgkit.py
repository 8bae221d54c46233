"""Small SVG writer for the game's art, limited to what nanosvg draws.

Every gradient is written into <defs> before the shapes (nanosvg drops gradients defined after
their first use) and uses user-space coordinates or percentages, because nanosvg misreads plain
fractions in bounding-box units. No filters, masks, clip paths, text or CSS.
"""

import math
import random


def Rgb(hexColour):
    h = hexColour.lstrip("#")
    if len(h) == 3:
        h = "".join(c * 2 for c in h)
    return tuple(int(h[i:i + 2], 16) for i in (0, 2, 4))


def Hex(rgb):
    return "#" + "".join("%02x" % max(0, min(255, round(c))) for c in rgb)


def Mix(a, b, t):
    ra, rb = Rgb(a), Rgb(b)
    return Hex(tuple(x + (y - x) * t for x, y in zip(ra, rb)))


def Lighten(c, t):
    return Mix(c, "#ffffff", t)


def Darken(c, t):
    return Mix(c, "#000000", t)


def Num(v):
    s = ("%.2f" % v).rstrip("0").rstrip(".")
    return "0" if s in ("-0", "") else s


def Attrs(attrs):
    parts = []
    for key, value in attrs.items():
        if value is None:
            continue
        name = key.rstrip("_").replace("_", "-")
        if isinstance(value, float):
            value = Num(value)
        parts.append('%s="%s"' % (name, value))
    return " ".join(parts)


class Svg:
    """One picture: a width and height in pixels equal to its view box."""

    def __init__(self, width, height):
        self.width = width
        self.height = height
        self._defs = []
        self._body = []
        self._ids = 0

    def _Id(self, prefix):
        self._ids += 1
        return "%s%d" % (prefix, self._ids)

    @staticmethod
    def _Stops(stops):
        out = []
        for stop in stops:
            offset, colour = stop[0], stop[1]
            opacity = stop[2] if len(stop) > 2 else 1.0
            extra = '' if opacity >= 1.0 else ' stop-opacity="%s"' % Num(opacity)
            out.append('<stop offset="%s" stop-color="%s"%s/>' % (Num(offset), colour, extra))
        return "".join(out)

    def Linear(self, x1, y1, x2, y2, stops):
        gid = self._Id("l")
        self._defs.append('<linearGradient id="%s" gradientUnits="userSpaceOnUse" x1="%s" y1="%s" x2="%s" y2="%s">%s</linearGradient>'
                          % (gid, Num(x1), Num(y1), Num(x2), Num(y2), self._Stops(stops)))
        return "url(#%s)" % gid

    def Radial(self, cx, cy, r, stops, sx=1.0, sy=1.0, angle=0.0):
        """Radial gradient centred at (cx, cy); sx, sy stretch it and angle turns it (degrees)."""
        gid = self._Id("r")
        transform = ""
        if sx != 1.0 or sy != 1.0 or angle != 0.0:
            transform = ' gradientTransform="translate(%s %s) rotate(%s) scale(%s %s) translate(%s %s)"' % (
                Num(cx), Num(cy), Num(angle), Num(sx), Num(sy), Num(-cx), Num(-cy))
        self._defs.append('<radialGradient id="%s" gradientUnits="userSpaceOnUse" cx="%s" cy="%s" r="%s"%s>%s</radialGradient>'
                          % (gid, Num(cx), Num(cy), Num(r), transform, self._Stops(stops)))
        return "url(#%s)" % gid

    def Add(self, tag, **attrs):
        self._body.append("<%s %s/>" % (tag, Attrs(attrs)))

    def Circle(self, cx, cy, r, **attrs):
        self.Add("circle", cx=float(cx), cy=float(cy), r=float(r), **attrs)

    def Ellipse(self, cx, cy, rx, ry, **attrs):
        self.Add("ellipse", cx=float(cx), cy=float(cy), rx=float(rx), ry=float(ry), **attrs)

    def Rect(self, x, y, w, h, rx=0.0, **attrs):
        self.Add("rect", x=float(x), y=float(y), width=float(w), height=float(h), rx=float(rx) if rx else None, **attrs)

    def Path(self, d, **attrs):
        self.Add("path", d=d, **attrs)

    def Poly(self, points, **attrs):
        self.Add("path", d=PolyPath(points), **attrs)

    def Open(self, **attrs):
        self._body.append("<g %s>" % Attrs(attrs))

    def Close(self):
        self._body.append("</g>")

    def Embed(self, other, transform, prefix="e"):
        """Draws another picture inside this one; its gradient ids get a prefix so they stay apart."""
        def Rename(text):
            return text.replace('id="', 'id="%s' % prefix).replace("url(#", "url(#%s" % prefix)
        self._defs += [Rename(d) for d in other._defs]
        self.Open(transform=transform)
        self._body += [Rename(b) for b in other._body]
        self.Close()

    def Text(self):
        head = ('<svg xmlns="http://www.w3.org/2000/svg" width="%d" height="%d" viewBox="0 0 %d %d">'
                % (self.width, self.height, self.width, self.height))
        defs = "<defs>\n" + "\n".join(self._defs) + "\n</defs>\n" if self._defs else ""
        return head + "\n" + defs + "\n".join(self._body) + "\n</svg>\n"


def PolyPath(points, closed=True):
    d = "M" + " L".join("%s %s" % (Num(x), Num(y)) for x, y in points)
    return d + ("Z" if closed else "")


def SmoothPath(points, closed=True, tension=0.5):
    """Catmull-Rom curve through the points as cubic Beziers."""
    n = len(points)
    if n < 3:
        return PolyPath(points, closed)
    d = ["M%s %s" % (Num(points[0][0]), Num(points[0][1]))]
    last = n if closed else n - 1
    for i in range(last):
        p0 = points[(i - 1) % n] if closed or i > 0 else points[0]
        p1 = points[i]
        p2 = points[(i + 1) % n]
        p3 = points[(i + 2) % n] if closed or i + 2 < n else points[-1]
        c1 = (p1[0] + (p2[0] - p0[0]) * tension / 3, p1[1] + (p2[1] - p0[1]) * tension / 3)
        c2 = (p2[0] - (p3[0] - p1[0]) * tension / 3, p2[1] - (p3[1] - p1[1]) * tension / 3)
        d.append("C%s %s %s %s %s %s" % (Num(c1[0]), Num(c1[1]), Num(c2[0]), Num(c2[1]), Num(p2[0]), Num(p2[1])))
    return " ".join(d) + ("Z" if closed else "")


def WobblyRing(cx, cy, r, rnd, wobble, count=28, phase=None):
    """Points of a slightly irregular circle, like a growth ring."""
    phase = rnd.uniform(0, math.tau) if phase is None else phase
    waves = [(rnd.uniform(0.3, 1.0) * wobble, rnd.randint(2, 5), rnd.uniform(0, math.tau)) for _ in range(3)]
    pts = []
    for i in range(count):
        a = phase + math.tau * i / count
        rr = r + sum(amp * math.sin(k * a + ph) for amp, k, ph in waves)
        pts.append((cx + rr * math.cos(a), cy + rr * math.sin(a)))
    return pts


def Arc(cx, cy, r, a0, a1, steps=16):
    """Points along a circle between two angles in degrees."""
    return [(cx + r * math.cos(math.radians(a0 + (a1 - a0) * i / steps)),
             cy + r * math.sin(math.radians(a0 + (a1 - a0) * i / steps))) for i in range(steps + 1)]


def Star(cx, cy, outer, inner, points, rotation=-90.0):
    pts = []
    for i in range(points * 2):
        r = outer if i % 2 == 0 else inner
        a = math.radians(rotation + 180.0 * i / points)
        pts.append((cx + r * math.cos(a), cy + r * math.sin(a)))
    return pts


def ClipPolygon(subject, clip):
    """Sutherland-Hodgman: the part of subject inside the convex, clockwise clip polygon."""
    def Inside(p, a, b):
        return (b[0] - a[0]) * (p[1] - a[1]) - (b[1] - a[1]) * (p[0] - a[0]) >= 0

    def Cross(p, q, a, b):
        dx1, dy1 = q[0] - p[0], q[1] - p[1]
        dx2, dy2 = b[0] - a[0], b[1] - a[1]
        den = dx1 * dy2 - dy1 * dx2
        if abs(den) < 1e-9:
            return q
        t = ((a[0] - p[0]) * dy2 - (a[1] - p[1]) * dx2) / den
        return (p[0] + t * dx1, p[1] + t * dy1)

    out = list(subject)
    for i in range(len(clip)):
        a, b = clip[i], clip[(i + 1) % len(clip)]
        src, out = out, []
        if not src:
            break
        for j in range(len(src)):
            p, q = src[j - 1], src[j]
            if Inside(q, a, b):
                if not Inside(p, a, b):
                    out.append(Cross(p, q, a, b))
                out.append(q)
            elif Inside(p, a, b):
                out.append(Cross(p, q, a, b))
    return out


def Rotate(points, cx, cy, degrees):
    c, s = math.cos(math.radians(degrees)), math.sin(math.radians(degrees))
    return [(cx + (x - cx) * c - (y - cy) * s, cy + (x - cx) * s + (y - cy) * c) for x, y in points]


def Seeded(name):
    return random.Random(sum((i + 1) * ord(ch) for i, ch in enumerate(name)))
