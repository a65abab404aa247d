"""Small procedural textures (numpy only, fixed seeds) for the models' base colours.

Each maker returns an (h, w, 3) array of linear-ish 0..1 values, row 0 at the image's top (v = 1)."""
import numpy as np

SIZE = 256


def _rng(name):
    return np.random.default_rng(sum(ord(c) * (k + 1) for k, c in enumerate(name)))


def _noise(rng, size, cells):
    """Smooth value noise: a coarse random grid blown up bilinearly, tileable."""
    g = rng.random((cells, cells))
    g = np.concatenate([g, g[:1]], axis=0)
    g = np.concatenate([g, g[:, :1]], axis=1)
    t = np.linspace(0, cells, size, endpoint=False)
    i = t.astype(int)
    f = t - i
    f = f * f * (3 - 2 * f)
    a = g[i][:, i] * (1 - f)[None, :] + g[i][:, i + 1] * f[None, :]
    b = g[i + 1][:, i] * (1 - f)[None, :] + g[i + 1][:, i + 1] * f[None, :]
    return a * (1 - f)[:, None] + b * f[:, None]


def _fbm(rng, size, base=4, octaves=4):
    out = np.zeros((size, size))
    amp, total = 1.0, 0.0
    for o in range(octaves):
        out += amp * _noise(rng, size, base * 2 ** o)
        total += amp
        amp *= 0.5
    return out / total


def _tint(mask, a, b):
    a, b = np.array(a, float), np.array(b, float)
    return a[None, None, :] * (1 - mask[..., None]) + b[None, None, :] * mask[..., None]


def tyre(rng):
    n = _fbm(rng, SIZE, 8, 2)
    tread = (np.sin(np.linspace(0, 2 * np.pi * 24, SIZE))[None, :] > 0.6).astype(float) * 0.3
    v = 0.85 + 0.15 * n - tread
    return np.repeat(v[..., None], 3, axis=2)


def floor(rng):
    n = _fbm(rng, SIZE, 16, 3)
    dots = ((np.indices((SIZE, SIZE)) % 16 < 3).all(axis=0)).astype(float) * 0.25
    v = 0.85 + 0.15 * n - dots
    return np.repeat(v[..., None], 3, axis=2)


def seat(rng):
    n = _fbm(rng, SIZE, 32, 2)
    y, x = np.indices((SIZE, SIZE))
    pattern = ((np.sin(x / 9.0) * np.sin(y / 9.0)) > 0.3).astype(float)
    return _tint(pattern * 0.7 + n * 0.3, (0.12, 0.16, 0.38), (0.55, 0.2, 0.15))


def gauge(rng):
    y, x = np.indices((SIZE, SIZE)) - SIZE / 2 + 0.5
    r = np.hypot(x, y) / (SIZE / 2)
    a = np.arctan2(x, -y)
    ticks = ((r > 0.78) & (r < 0.9) & (np.abs(((a + np.pi) * 12 / np.pi) % 1 - 0.5) > 0.42)).astype(float)
    ring = ((r > 0.93) & (r < 1.0)).astype(float)
    v = np.clip(ticks + ring * 0.6, 0, 1)
    return _tint(v, (0.03, 0.03, 0.035), (0.95, 0.95, 0.9))


def display(rng):
    y, x = np.indices((64, SIZE))
    dots = ((x % 4 < 2) & (y % 4 < 2)).astype(float)
    lit = ((y > 16) & (y < 48) & ((x // 12) % 3 != 2) & (x > 20) & (x < 236)).astype(float)
    out = _tint(dots * (0.15 + 0.85 * lit), (0.02, 0.02, 0.02), (1.0, 0.7, 0.2))
    return out


def plate(rng):
    y, x = np.indices((64, SIZE))
    chars = (((x - 24) // 26) % 1 == 0) & (((x - 24) % 26) < 18) & (y > 14) & (y < 50) & (x > 24) & (x < 232)
    strokes = chars & (((x % 26) < 5) | (y < 20) | (y > 44) | (np.abs(y - 32) < 3))
    border = (x < 4) | (x > SIZE - 5) | (y < 4) | (y > 59)
    return _tint((strokes | border).astype(float), (0.95, 0.95, 0.9), (0.05, 0.05, 0.05))


def wood(rng):
    n = _fbm(rng, SIZE, 4, 3)
    y, x = np.indices((SIZE, SIZE))
    grain = 0.5 + 0.5 * np.sin(x / 3.0 + n * 12)
    planks = (y % 64 < 2).astype(float)
    return _tint(np.clip(grain * 0.6 + planks, 0, 1), (0.55, 0.38, 0.22), (0.3, 0.19, 0.1))


def bark(rng):
    n = _fbm(rng, SIZE, 4, 4)
    y, x = np.indices((SIZE, SIZE))
    ridges = 0.5 + 0.5 * np.sin(x / 4.0 + n * 10)
    return _tint(np.clip(ridges * 0.7 + n * 0.3, 0, 1), (0.18, 0.12, 0.07), (0.45, 0.33, 0.22))


def leaves(rng):
    n = _fbm(rng, SIZE, 8, 4)
    speck = (rng.random((SIZE, SIZE)) > 0.93).astype(float)
    return _tint(np.clip(n * 1.2 - 0.1 + speck * 0.3, 0, 1), (0.1, 0.25, 0.08), (0.35, 0.55, 0.18))


def concrete(rng):
    n = _fbm(rng, SIZE, 8, 4)
    grit = rng.random((SIZE, SIZE)) * 0.08
    v = 0.62 + 0.2 * n + grit
    return np.repeat(v[..., None], 3, axis=2) * np.array([1.0, 0.99, 0.96])


def stone(rng):
    n = _fbm(rng, SIZE, 6, 4)
    y, x = np.indices((SIZE, SIZE))
    rows = (y % 43 < 3) | (((x + (y // 43) * 37) % 71) < 3)
    return _tint(np.clip(n * 0.6 + rows * 0.8, 0, 1), (0.62, 0.6, 0.55), (0.3, 0.29, 0.27))


def brick(rng):
    n = _fbm(rng, SIZE, 16, 3)
    y, x = np.indices((SIZE, SIZE))
    row = y // 16
    mortar = (y % 16 < 2) | (((x + (row % 2) * 16) % 32) < 2)
    per = rng.random((SIZE // 16 + 1, SIZE // 32 + 2))[row, (x + (row % 2) * 16) // 32]
    base = _tint(per * 0.5 + n * 0.5, (0.5, 0.2, 0.13), (0.7, 0.35, 0.22))
    return np.where(mortar[..., None], np.array([0.75, 0.72, 0.66]), base)


def plaster(rng):
    n = _fbm(rng, SIZE, 8, 5)
    v = 0.82 + 0.12 * n
    return np.repeat(v[..., None], 3, axis=2) * np.array([1.0, 0.97, 0.9])


def tiles(rng):
    n = _fbm(rng, SIZE, 8, 3)
    y, x = np.indices((SIZE, SIZE))
    row = y // 21
    edge = (y % 21 > 17) | (((x + (row % 2) * 16) % 32) < 2)
    return _tint(np.clip(n * 0.5 + edge * 0.6, 0, 1), (0.55, 0.22, 0.15), (0.25, 0.1, 0.08))


def awning(rng):
    y, x = np.indices((SIZE, SIZE))
    stripes = ((x // 32) % 2).astype(float)
    return _tint(stripes, (0.85, 0.15, 0.12), (0.95, 0.93, 0.88))


def stopsign(rng):
    y, x = np.indices((SIZE, SIZE)) - SIZE / 2 + 0.5
    r = np.hypot(x, y) / (SIZE / 2)
    disc = (r < 0.95).astype(float)
    ring = ((r > 0.75) & (r < 0.95)).astype(float)
    # A bus's side outline in the middle: the stop's mark, readable from the road.
    bus = ((np.abs(x) < 60) & (y > -30) & (y < 25)).astype(float)
    wheels = ((np.hypot(x + 35, y - 28) < 12) | (np.hypot(x - 35, y - 28) < 12)).astype(float)
    windows = ((np.abs(x) < 52) & (y > -22) & (y < -2) & ((x + 52) % 20 > 3)).astype(float)
    mark = np.clip(bus + wheels - windows, 0, 1)
    out = _tint(disc, (0.95, 0.95, 0.95), (0.1, 0.5, 0.2))
    out = np.where((ring > 0)[..., None], np.array([0.95, 0.8, 0.1]), out)
    return np.where((mark > 0)[..., None] & (r < 0.75)[..., None], np.array([0.97, 0.97, 0.97]), out)


def timetable(rng):
    y, x = np.indices((SIZE, SIZE))
    lines = ((y % 16 < 4) & (y > 40) & (x > 20) & (x < 236) & (rng.random((SIZE, 1)) > 0.2)).astype(float)
    header = ((y < 30) & (y > 8)).astype(float)
    out = _tint(lines, (0.96, 0.96, 0.94), (0.15, 0.15, 0.2))
    return np.where((header > 0)[..., None], np.array([0.1, 0.5, 0.2]), out)


def shopsign(rng):
    y, x = np.indices((64, SIZE))
    letters = ((x % 28 < 18) & (x > 30) & (x < 226) & (y > 16) & (y < 48) &
               (((x % 28) < 5) | (y < 22) | (y > 42))).astype(float)
    return _tint(letters, (0.12, 0.25, 0.45), (0.98, 0.92, 0.7))


MAKERS = {f.__name__: f for f in (tyre, floor, seat, gauge, display, plate, wood, bark, leaves, concrete, stone,
                                   brick, plaster, tiles, awning, stopsign, timetable, shopsign)}


def array(name):
    return MAKERS[name](_rng(name))


def to_image(name, rgb):
    """A Blender image of an array; the exporter writes it into the .glb as a PNG."""
    import bpy
    h, w = rgb.shape[:2]
    img = bpy.data.images.new(name, w, h, alpha=False)
    rgba = np.ones((h, w, 4), dtype=np.float32)
    rgba[..., :3] = np.clip(rgb, 0, 1)
    img.pixels.foreach_set(rgba[::-1].ravel())   # Blender's rows run bottom-up
    img.file_format = "PNG"
    return img


def image(name):
    import bpy
    return bpy.data.images.get(name) or to_image(name, array(name))


# ---- tileable ground textures for the scenes (written to assets/textures/ as ground_*.png) -------
GROUND = 512


def _tile_sin(coord, periods, size, phase=0.0):
    return np.sin(2 * np.pi * periods * coord / size + phase)


def ground_asphalt_lanes(rng):
    """Two lanes across the tile (u across the road): grit, a dashed centre line, solid edge lines."""
    s = GROUND
    n = _fbm(rng, s, 16, 4)
    grit = rng.random((s, s)) * 0.1
    v = 0.2 + 0.08 * n + grit
    out = np.repeat(v[..., None], 3, axis=2)
    y, x = np.indices((s, s))
    centre = (np.abs(x - s / 2) < 5) & ((y % 256) < 160)
    edges = (np.abs(x - 20) < 5) | (np.abs(x - (s - 20)) < 5)
    paint = (centre | edges) & (rng.random((s, s)) > 0.08)
    return np.where(paint[..., None], np.array([0.85, 0.85, 0.8]) - grit[..., None], out)


def ground_kerb(rng):
    s = GROUND
    n = _fbm(rng, s, 8, 4)
    y, x = np.indices((s, s))
    joints = (x % 128) < 3
    v = 0.6 + 0.15 * n - joints * 0.3
    return np.repeat(v[..., None], 3, axis=2) * np.array([1.0, 0.99, 0.95])


def ground_dirt(rng):
    n = _fbm(rng, GROUND, 8, 5)
    pebbles = (rng.random((GROUND, GROUND)) > 0.985).astype(float)
    return _tint(np.clip(n + pebbles * 0.4, 0, 1), (0.36, 0.26, 0.16), (0.62, 0.5, 0.36))


def ground_rock(rng):
    n = _fbm(rng, GROUND, 4, 6)
    cracks = np.abs(_fbm(rng, GROUND, 8, 3) - 0.5) < 0.02
    v = np.clip(n * 0.8 + 0.2 - cracks * 0.3, 0, 1)
    return _tint(v, (0.3, 0.29, 0.27), (0.62, 0.6, 0.56))


def ground_concrete(rng):
    s = GROUND
    n = _fbm(rng, s, 8, 5)
    y, x = np.indices((s, s))
    joints = ((x % 256) < 2) | ((y % 256) < 2)
    v = 0.6 + 0.15 * n + rng.random((s, s)) * 0.06 - joints * 0.25
    return np.repeat(v[..., None], 3, axis=2) * np.array([1.0, 0.99, 0.96])


def ground_plaster(rng):
    n = _fbm(rng, GROUND, 8, 6)
    return np.repeat((0.8 + 0.12 * n)[..., None], 3, axis=2) * np.array([1.0, 0.96, 0.88])


def ground_bark(rng):
    s = GROUND
    n = _fbm(rng, s, 4, 4)
    y, x = np.indices((s, s))
    ridges = 0.5 + 0.5 * _tile_sin(x, 24, s, n * 8)
    return _tint(np.clip(ridges * 0.7 + n * 0.3, 0, 1), (0.18, 0.12, 0.07), (0.45, 0.33, 0.22))


def ground_leaves(rng):
    n = _fbm(rng, GROUND, 16, 4)
    speck = (rng.random((GROUND, GROUND)) > 0.9).astype(float)
    return _tint(np.clip(n * 1.2 - 0.1 + speck * 0.25, 0, 1), (0.1, 0.25, 0.08), (0.38, 0.58, 0.2))


GROUND_MAKERS = {f.__name__: f for f in (ground_asphalt_lanes, ground_kerb, ground_dirt, ground_rock,
                                          ground_concrete, ground_plaster, ground_bark, ground_leaves)}


def write_ground(folder):
    """Writes the ground textures as ground_*.png: a prefix none of the folder's other textures use."""
    import os
    written = []
    for name, maker in GROUND_MAKERS.items():
        img = to_image(name, maker(_rng(name)))
        img.filepath_raw = os.path.join(folder, f"{name}.png")
        img.file_format = "PNG"
        img.save()
        written.append(img.filepath_raw)
    return written
