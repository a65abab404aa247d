"""Paint textures for the buses: for each bus, paint 0 in its own colour and eight more paints,
each a body colour with a darker skirt and a stripe, laid out on the bus model's UVs by the grey
livery its Paint material carries (tools/models/). Written as small PNG files."""
import pathlib
import struct
import zlib

import buses as B
import models

SWATCHES = [None, (0.15, 0.45, 0.85), (0.85, 0.15, 0.15), (0.15, 0.65, 0.3), (0.95, 0.95, 0.95),
            (0.1, 0.1, 0.12), (0.6, 0.3, 0.75), (0.95, 0.5, 0.1), (0.3, 0.8, 0.85)]
STRIPES = [(1, 1, 1), (0.95, 0.8, 0.1), (0.1, 0.1, 0.1), (0.95, 0.95, 0.95), (0.85, 0.15, 0.15), (0.95, 0.8, 0.1),
           (0.95, 0.95, 0.95), (0.15, 0.15, 0.4), (0.1, 0.1, 0.12)]
SIZE = 32


def png(width, height, rows):
    """A minimal RGB PNG from rows of (r, g, b) byte triples."""
    raw = b"".join(b"\x00" + bytes(c for px in row for c in px) for row in rows)

    def chunk(kind, data):
        return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data) & 0xffffffff)

    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 2, 0, 0, 0)) +
            chunk(b"IDAT", zlib.compress(raw, 9)) + chunk(b"IEND", b""))


LIVERY = 128  # texels a side: the livery's areas are large and flat


def livery_rows(mask, body, stripe):
    """The model's livery greys into colours: white is the paint, the pale stripe takes the
    stripe's colour, the cream band stays cream, the skirt is the paint darkened, the display's
    band near black. Rows bottom first: the texture cache flips files for OpenGL, and the model's
    UVs expect the image as its own embedded one reads."""
    def colour(g):
        if g > 0.95:
            return body
        if 0.8 < g < 0.9:
            return (0.93, 0.88, 0.74)
        if 0.6 < g < 0.8:
            return stripe
        if 0.3 < g < 0.5:
            return tuple(0.5 * c for c in body)
        return (0.08, 0.08, 0.09)

    palette = {}
    rows = []
    for row in reversed(mask):
        out = []
        for g in row:
            if g not in palette:
                palette[g] = tuple(int(max(0, min(1, v)) * 255) for v in colour(g))
            out.append(palette[g])
        rows.append(out)
    return rows


def write_all(folder):
    folder = pathlib.Path(folder)
    folder.mkdir(parents=True, exist_ok=True)
    written = {}
    for b, info in enumerate(B.BUSES):
        for t in range(B.PAINTS):
            body = info["color"][:3] if SWATCHES[t] is None else SWATCHES[t]
            mask = models.material_image(B.model_file(b), "Paint", LIVERY)
            data = png(LIVERY, LIVERY, livery_rows(mask, body, STRIPES[t]))
            path = folder / f"bus{b}_paint{t}.png"
            written[path] = data
    # Water: soft ripples that the scene scrolls with its texture offset.
    rows = []
    for y in range(SIZE):
        row = []
        for x in range(SIZE):
            k = 0.5 + 0.5 * (((x * 3 + y * 5) % 16) / 15.0)
            row.append(tuple(int(v * 255) for v in (0.18 * k + 0.1, 0.38 * k + 0.12, 0.62 * k + 0.2)))
        rows.append(row)
    written[folder / "water.png"] = png(SIZE, SIZE, rows)
    return written
