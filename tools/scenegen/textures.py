"""Paint textures for the buses: for each bus, paint 0 in its own colour and eight more paints,
each a body colour with a window band and a stripe. Written as small PNG files."""
import pathlib
import struct
import zlib

import buses as B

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


def paint_rows(body, stripe):
    rows = []
    for y in range(SIZE):
        if 6 <= y < 14:
            c = (0.22, 0.3, 0.38)  # window band
        elif 20 <= y < 23:
            c = stripe
        else:
            c = body
        rows.append([tuple(int(max(0, min(1, v)) * 255) for v in c)] * SIZE)
    return rows


def write_all(folder):
    folder = pathlib.Path(folder)
    folder.mkdir(parents=True, exist_ok=True)
    written = {}
    for b, info in enumerate(B.BUSES):
        for t in range(B.PAINTS):
            body = info["color"][:3] if SWATCHES[t] is None else SWATCHES[t]
            data = png(SIZE, SIZE, paint_rows(body, STRIPES[t]))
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
