#!/usr/bin/env python3
"""Writes the game's small procedural textures into assets/textures/ (PNG, no dependencies).

Run from the repository root: python3 render/tools/make_textures.py
The output is committed; rerun after changing a pattern here.
"""
import os
import random
import struct
import zlib

OUT = os.path.join(os.path.dirname(__file__), "..", "..", "assets", "textures")


def write_png(name, w, h, pixel):
    rows = bytearray()
    for y in range(h):
        rows.append(0)
        for x in range(w):
            rows.extend(bytes(max(0, min(255, int(c))) for c in pixel(x, y)))

    def chunk(kind, data):
        body = kind + data
        return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body) & 0xFFFFFFFF)

    png = b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", w, h, 8, 2, 0, 0, 0))
    png += chunk(b"IDAT", zlib.compress(bytes(rows), 9)) + chunk(b"IEND", b"")
    with open(os.path.join(OUT, name + ".png"), "wb") as f:
        f.write(png)


def noise(seed, w, h):
    rng = random.Random(seed)
    return [[rng.random() for _ in range(w)] for _ in range(h)]


def main():
    os.makedirs(OUT, exist_ok=True)
    write_png("checker", 64, 64, lambda x, y: (230, 230, 230) if (x // 8 + y // 8) % 2 else (60, 60, 70))
    n = noise(1, 128, 128)
    # Asphalt with a dashed centre line along v (roads repeat the texture along their length).
    def asphalt(x, y):
        g = 58 + 20 * n[y][x]
        if 61 <= x <= 66 and (y // 16) % 2 == 0:
            return (225, 220, 200)
        if x <= 3 or x >= 124:
            return (210, 210, 210)
        return (g, g, g + 3)
    write_png("asphalt", 128, 128, asphalt)
    n2 = noise(2, 64, 64)
    write_png("grass", 64, 64, lambda x, y: (60 + 30 * n2[y][x], 120 + 40 * n2[y][x], 45 + 15 * n2[y][x]))
    n3 = noise(3, 64, 64)
    def brick(x, y):
        row = y // 8
        off = 8 if row % 2 else 0
        mortar = y % 8 == 0 or (x + off) % 16 == 0
        if mortar:
            return (190, 185, 175)
        return (150 + 30 * n3[y][x], 70 + 15 * n3[y][x], 55)
    write_png("brick", 64, 64, brick)
    # Building facade: a grid of windows (lit at night through an emissive material).
    def facade(x, y):
        wx, wy = x % 16, y % 16
        if 3 <= wx <= 12 and 4 <= wy <= 13:
            return (250, 225, 150) if (x // 16 + 2 * (y // 16)) % 3 else (40, 50, 70)
        return (120, 115, 110)
    write_png("facade", 64, 64, facade)
    write_png("bus_stripes", 64, 64, lambda x, y: (250, 250, 250) if 24 <= y <= 36 else (230, 180, 30))


if __name__ == "__main__":
    main()
