#!/usr/bin/env python3
"""Makes the menus' pictures into assets/textures/: the game's logo (the name in DejaVu Sans Bold,
outlined, with a shadow) and the lock of a locked level tile. The UI font is rasterised once at a
small size and scaled, so a big title drawn as text is blurred on a large screen; these pictures
are made large enough to be drawn smaller than they are on every screen up to 1080 lines.

    tools/menu_art/make_menu_art.py [--font PATH] [--out DIR]

Pure Python (no imaging library): a small TrueType outline reader and a scanline rasteriser with
exact coverage along each row and four rows per pixel. Deterministic; the results are committed,
so building the game needs neither this tool nor the font."""
import argparse
import math
import pathlib
import struct
import zlib

ROOT = pathlib.Path(__file__).resolve().parents[2]
FONT = "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf"
ROWS_PER_PIXEL = 4


# ---- PNG -------------------------------------------------------------------------------------

def png_rgba(width, height, pixels):
    """pixels: rows of (r, g, b, a) floats in 0..1, top row first."""
    raw = bytearray()
    for row in pixels:
        raw.append(0)
        for r, g, b, a in row:
            raw += bytes(int(round(max(0.0, min(1.0, v)) * 255)) for v in (r, g, b, a))

    def chunk(kind, data):
        return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data) & 0xffffffff)

    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 6, 0, 0, 0)) +
            chunk(b"IDAT", zlib.compress(bytes(raw), 9)) + chunk(b"IEND", b""))


# ---- TrueType outlines -------------------------------------------------------------------------

class Font:
    """The glyph outlines and advance widths of a TrueType font (simple glyphs only)."""

    def __init__(self, path):
        self.data = pathlib.Path(path).read_bytes()
        count = struct.unpack_from(">H", self.data, 4)[0]
        self.tables = {}
        for i in range(count):
            tag, _, offset, length = struct.unpack_from(">4sIII", self.data, 12 + 16 * i)
            self.tables[tag.decode("latin-1")] = (offset, length)
        head = self.tables["head"][0]
        self.units = struct.unpack_from(">H", self.data, head + 18)[0]
        self.long_loca = struct.unpack_from(">h", self.data, head + 50)[0] == 1
        self.metrics = struct.unpack_from(">H", self.data, self.tables["hhea"][0] + 34)[0]
        self.cmap = self._read_cmap()

    def _read_cmap(self):
        base = self.tables["cmap"][0]
        n = struct.unpack_from(">H", self.data, base + 2)[0]
        for i in range(n):
            platform, encoding, offset = struct.unpack_from(">HHI", self.data, base + 4 + 8 * i)
            sub = base + offset
            if platform == 3 and encoding == 1 and struct.unpack_from(">H", self.data, sub)[0] == 4:
                return self._format4(sub)
        raise ValueError("the font has no Unicode (format 4) character map")

    def _format4(self, sub):
        segs = struct.unpack_from(">H", self.data, sub + 6)[0] // 2
        ends = struct.unpack_from(f">{segs}H", self.data, sub + 14)
        starts = struct.unpack_from(f">{segs}H", self.data, sub + 16 + 2 * segs)
        deltas = struct.unpack_from(f">{segs}h", self.data, sub + 16 + 4 * segs)
        range_at = sub + 16 + 6 * segs
        ranges = struct.unpack_from(f">{segs}H", self.data, range_at)
        out = {}
        for s in range(segs):
            for c in range(starts[s], ends[s] + 1):
                if c == 0xFFFF:
                    continue
                if ranges[s] == 0:
                    g = (c + deltas[s]) & 0xFFFF
                else:
                    at = range_at + 2 * s + ranges[s] + 2 * (c - starts[s])
                    g = struct.unpack_from(">H", self.data, at)[0]
                    g = (g + deltas[s]) & 0xFFFF if g else 0
                out[c] = g
        return out

    def advance(self, glyph):
        hmtx = self.tables["hmtx"][0]
        i = min(glyph, self.metrics - 1)
        return struct.unpack_from(">H", self.data, hmtx + 4 * i)[0]

    def _glyph_range(self, glyph):
        loca = self.tables["loca"][0]
        if self.long_loca:
            a, b = struct.unpack_from(">II", self.data, loca + 4 * glyph)
        else:
            a, b = (2 * v for v in struct.unpack_from(">HH", self.data, loca + 2 * glyph))
        return self.tables["glyf"][0] + a, b - a

    def contours(self, char):
        """The glyph's closed contours, each a list of (x, y, on_curve) in font units (y up)."""
        glyph = self.cmap.get(ord(char), 0)
        at, length = self._glyph_range(glyph)
        if length == 0:
            return glyph, []
        n = struct.unpack_from(">h", self.data, at)[0]
        if n < 0:
            raise ValueError(f"'{char}' is a composite glyph, which this reader does not take")
        ends = struct.unpack_from(f">{n}H", self.data, at + 10)
        points = ends[-1] + 1
        p = at + 10 + 2 * n
        p += 2 + struct.unpack_from(">H", self.data, p)[0]  # skip the hinting instructions
        flags = []
        while len(flags) < points:
            f = self.data[p]
            p += 1
            flags.append(f)
            if f & 8:
                flags += [f] * self.data[p]
                p += 1

        def coords(short_bit, same_bit):
            nonlocal p
            out, v = [], 0
            for f in flags:
                if f & short_bit:
                    d = self.data[p]
                    p += 1
                    v += d if f & same_bit else -d
                elif not f & same_bit:
                    v += struct.unpack_from(">h", self.data, p)[0]
                    p += 2
                out.append(v)
            return out

        xs = coords(2, 16)
        ys = coords(4, 32)
        out, start = [], 0
        for end in ends:
            out.append([(xs[i], ys[i], bool(flags[i] & 1)) for i in range(start, end + 1)])
            start = end + 1
        return glyph, out


def flatten(contour, steps=10):
    """A contour of quadratic B-spline points as a closed polygon."""
    pts = list(contour)
    if not pts[0][2]:  # start on a curve point, made up between two control points if need be
        if pts[-1][2]:
            pts = [pts[-1]] + pts[:-1]
        else:
            a, b = pts[-1], pts[0]
            pts = [((a[0] + b[0]) / 2, (a[1] + b[1]) / 2, True)] + pts
    poly = [(pts[0][0], pts[0][1])]
    i, n = 1, len(pts)
    cur = pts[0]
    while i <= n:
        p = pts[i % n]
        if p[2]:
            poly.append((p[0], p[1]))
            cur = p
            i += 1
            continue
        nxt = pts[(i + 1) % n]
        end = nxt if nxt[2] else ((p[0] + nxt[0]) / 2, (p[1] + nxt[1]) / 2, True)
        for k in range(1, steps + 1):
            t = k / steps
            u = 1 - t
            poly.append((u * u * cur[0] + 2 * u * t * p[0] + t * t * end[0],
                         u * u * cur[1] + 2 * u * t * p[1] + t * t * end[1]))
        cur = end
        i += 2 if nxt[2] else 1
    return poly


def text_polygons(font, text, height_px, tracking=0.0):
    """The text's outlines in pixels (y down, baseline at 0), scaled so that capitals and
    ascenders reach `height_px`, and its width."""
    scale = height_px / (font.units * 0.76)
    polys, pen = [], 0.0
    for ch in text:
        glyph, contours = font.contours(ch)
        for c in contours:
            polys.append([(pen + x * scale, -y * scale) for x, y in flatten(c)])
        pen += font.advance(glyph) * scale + tracking
    return polys, pen - tracking


# ---- coverage ----------------------------------------------------------------------------------

def coverage(width, height, polys):
    """Per-pixel coverage (0..1) of the union of the polygons, by the nonzero rule."""
    edges = []
    for poly in polys:
        for (x0, y0), (x1, y1) in zip(poly, poly[1:] + poly[:1]):
            if y0 == y1:
                continue
            w = 1 if y1 > y0 else -1
            if y0 > y1:
                x0, y0, x1, y1 = x1, y1, x0, y0
            edges.append((y0, y1, x0, (x1 - x0) / (y1 - y0), w))
    edges.sort()
    cov = [[0.0] * width for _ in range(height)]
    share = 1.0 / ROWS_PER_PIXEL
    active, next_edge = [], 0
    for py in range(height):
        row = cov[py]
        for s in range(ROWS_PER_PIXEL):
            y = py + (s + 0.5) * share
            while next_edge < len(edges) and edges[next_edge][0] <= y:
                active.append(edges[next_edge])
                next_edge += 1
            active = [e for e in active if e[1] > y]
            xs = sorted((e[2] + (y - e[0]) * e[3], e[4]) for e in active if e[0] <= y)
            wind = 0
            for k, (x, w) in enumerate(xs):
                was = wind
                wind += w
                if was == 0 and wind != 0:
                    start = x
                elif was != 0 and wind == 0:
                    add_span(row, start, x, share, width)
    return cov


def add_span(row, a, b, share, width):
    a, b = max(a, 0.0), min(b, float(width))
    if b <= a:
        return
    ia, ib = int(a), int(b)
    if ia == ib:
        row[ia] += (b - a) * share
        return
    row[ia] += (ia + 1 - a) * share
    for x in range(ia + 1, ib):
        row[x] += share
    if ib < width:
        row[ib] += (b - ib) * share


def shifted(polys, dx, dy):
    return [[(x + dx, y + dy) for x, y in p] for p in polys]


def oriented(poly):
    """The polygon wound one way, so that overlapping pieces add up under the nonzero rule."""
    area = sum(x0 * y1 - x1 * y0 for (x0, y0), (x1, y1) in zip(poly, poly[1:] + poly[:1]))
    return poly if area > 0 else poly[::-1]


def stroke(polys, radius, sides=24):
    """Pieces whose union is a band `radius` wide on both sides of every outline: a rectangle
    along each edge and a disc on each corner."""
    disc = [(radius * math.cos(2 * math.pi * k / sides), radius * math.sin(2 * math.pi * k / sides))
            for k in range(sides)]
    out = []
    for poly in polys:
        for (x0, y0), (x1, y1) in zip(poly, poly[1:] + poly[:1]):
            length = math.hypot(x1 - x0, y1 - y0)
            if length > 1e-6:
                nx, ny = -(y1 - y0) / length * radius, (x1 - x0) / length * radius
                out.append(oriented([(x0 + nx, y0 + ny), (x1 + nx, y1 + ny), (x1 - nx, y1 - ny), (x0 - nx, y0 - ny)]))
            out.append(oriented([(x0 + dx, y0 + dy) for dx, dy in disc]))
    return out


def over(dst, src):
    """Porter-Duff source over destination, for (r, g, b, a) with straight alpha."""
    sa = src[3]
    da = dst[3] * (1 - sa)
    a = sa + da
    if a <= 0:
        return (0.0, 0.0, 0.0, 0.0)
    return tuple((src[i] * sa + dst[i] * da) / a for i in range(3)) + (a,)


# ---- the pictures ------------------------------------------------------------------------------

def logo(font, width=1440, height=320):
    text_h = 215.0
    outline, shadow = 16.0, (10, 14)
    polys, text_w = text_polygons(font, "buslane", text_h, tracking=6.0)
    ox = (width - text_w - shadow[0]) / 2
    baseline = (height - text_h - 2 * outline - shadow[1]) / 2 + outline + text_h
    placed = shifted(polys, ox, baseline)
    fill = coverage(width, height, placed)
    # The outlined shape is the letters and the band around their outlines (rasterised apart:
    # the letters' holes wind the other way and would cut holes in the band).
    band = coverage(width, height, stroke(placed, outline))
    rim = [[max(a, b) for a, b in zip(fr, br)] for fr, br in zip(fill, band)]
    sx, sy = shadow
    drop = [[rim[y - sy][x - sx] if y >= sy and x >= sx else 0.0 for x in range(width)] for y in range(height)]
    top, bottom = baseline - text_h, baseline
    rows = []
    for y in range(height):
        t = min(1.0, max(0.0, (y - top) / (bottom - top)))
        face = (1.0, 0.88 - 0.24 * t, 0.28 - 0.16 * t)
        row = []
        for x in range(width):
            px = (0.0, 0.0, 0.0, 0.0)
            if drop[y][x] > 0:
                px = over(px, (0.02, 0.03, 0.06, 0.45 * min(1.0, drop[y][x])))
            if rim[y][x] > 0:
                px = over(px, (0.09, 0.11, 0.2, min(1.0, rim[y][x])))
            if fill[y][x] > 0:
                px = over(px, face + (min(1.0, fill[y][x]),))
            row.append(px)
        rows.append(row)
    return png_rgba(width, height, rows)


def lock(size=128):
    """A white padlock on transparent ground (UI images are tinted by their colour)."""
    n = 4  # samples per pixel along each axis
    k = size / 128.0

    def inside(x, y):
        x, y = x / k, y / k
        # the body: a rounded rectangle
        bx0, by0, bx1, by1, r = 22, 56, 106, 118, 14
        cx, cy = min(max(x, bx0 + r), bx1 - r), min(max(y, by0 + r), by1 - r)
        body = (x - cx) ** 2 + (y - cy) ** 2 <= r * r and bx0 <= x <= bx1 and by0 <= y <= by1
        # the keyhole: a round hole and a slot below it
        hole = (x - 64) ** 2 + (y - 80) ** 2 <= 10 ** 2 or (59 <= x <= 69 and 80 <= y <= 102)
        if body:
            return not hole
        # the shackle: half a ring above the body and its two legs down into it
        d = math.hypot(x - 64, y - 48)
        if y <= 48:
            return 23 <= d <= 35
        return (29 <= x <= 41 or 87 <= x <= 99) and y <= 60
    rows = []
    for py in range(size):
        row = []
        for px in range(size):
            hits = sum(inside(px + (i + 0.5) / n, py + (j + 0.5) / n) for i in range(n) for j in range(n))
            row.append((1.0, 1.0, 1.0, hits / (n * n)))
        rows.append(row)
    return png_rgba(size, size, rows)


def main():
    ap = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    ap.add_argument("--font", default=FONT)
    ap.add_argument("--out", default=str(ROOT / "assets" / "textures"))
    args = ap.parse_args()
    out = pathlib.Path(args.out)
    out.mkdir(parents=True, exist_ok=True)
    (out / "logo.png").write_bytes(logo(Font(args.font)))
    (out / "lock.png").write_bytes(lock())


if __name__ == "__main__":
    main()
