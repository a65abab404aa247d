"""The countryside's hills as height fields (assets/meshes/offroad_hill*.terrain).

Each hill of levels/offroad.json ([x, z, r]) keeps the footprint and height its first drawing had
(a ball of radius r sunk 0.55 r into the ground: 0.835 r across the foot, 0.45 r tall), now a
rounded dome with a crag on one side, steep enough for the ground shader to show it as rock, and
lumps of noise. Hills are scenery: no collider, as before. Where a track passes near, the hill's
foot sinks to the ground, so nothing the bus drives on is ever under a drawn slope.
"""
import json
import math

CELL = 2.5           # metres between samples
SUNK = 0.3           # the rim sinks this far below the ground's top, so no seam shows
TRACK_CLEAR = 7.0    # metres from a track's centre line where a hill's foot is at ground level
TRACK_RISE = 9.0     # ... and over these metres beyond that the hill rises as it would


def _hash(ix, iz, seed):
    """A repeatable value in 0..1 for an integer cell (no dependence on Python's hash seed)."""
    n = (ix * 374761393 + iz * 668265263 + seed * 2246822519) & 0xFFFFFFFF
    n = ((n ^ (n >> 13)) * 1274126177) & 0xFFFFFFFF
    return ((n ^ (n >> 16)) & 0xFFFFFF) / float(0xFFFFFF)


def _noise(x, z, seed):
    ix, iz = math.floor(x), math.floor(z)
    fx, fz = x - ix, z - iz
    fx, fz = fx * fx * (3 - 2 * fx), fz * fz * (3 - 2 * fz)
    a, b = _hash(ix, iz, seed), _hash(ix + 1, iz, seed)
    c, d = _hash(ix, iz + 1, seed), _hash(ix + 1, iz + 1, seed)
    return (a + (b - a) * fx) + ((c + (d - c) * fx) - (a + (b - a) * fx)) * fz


def _smoothstep(lo, hi, x):
    t = max(0.0, min(1.0, (x - lo) / (hi - lo)))
    return t * t * (3 - 2 * t)


def _track_distance(desc, x, z):
    best = 1e9
    for level in desc["levels"]:
        pts = level["route"]
        for (ax, az), (bx, bz) in zip(pts, pts[1:]):
            dx, dz = bx - ax, bz - az
            t = max(0.0, min(1.0, ((x - ax) * dx + (z - az) * dz) / max(1e-6, dx * dx + dz * dz)))
            best = min(best, math.hypot(x - (ax + t * dx), z - (az + t * dz)))
    return best


class Hill:
    def __init__(self, index, x, z, r):
        self.index, self.x, self.z = index, x, z
        self.radius = 0.835 * r     # the foot
        self.height = 0.45 * r
        self.crag = (index * 137.5 + 40.0) % 360.0  # the crag's bearing, degrees from +x
        self.seed = 17 + index
        # Samples cover the foot and one cell beyond it, corner at (x0, z0).
        self.count = int(math.ceil(2 * (self.radius + CELL) / CELL)) + 1
        half = (self.count - 1) * CELL / 2
        self.x0, self.z0 = x - half, z - half

    def shape(self, x, z):
        """Height above the ground's top at a world point, before the tracks press it down; the
        rim is SUNK below it."""
        dx, dz = x - self.x, z - self.z
        d = math.hypot(dx, dz) / self.radius
        if d >= 1.0:
            return -SUNK
        dome = 1.0 - _smoothstep(0.0, 1.0, d)
        # The crag: towards its bearing the top stays high, then falls away over a short run.
        bearing = math.atan2(dz, dx) - math.radians(self.crag)
        toward = _smoothstep(math.cos(math.radians(55)), math.cos(math.radians(15)), math.cos(bearing))
        cliff = max(0.0, min(1.0, (0.92 - d) / 0.3))
        cliff = cliff * cliff * (3 - 2 * cliff) * 0.9 + 0.1 * dome
        h = dome + (cliff - dome) * toward
        # Lumps, strongest on the upper slopes, none at the foot.
        lumps = (_noise(x / 14.0, z / 14.0, self.seed) - 0.5) * 0.16 + (_noise(x / 5.0, z / 5.0, self.seed + 7) - 0.5) * 0.06
        h += lumps * _smoothstep(0.0, 0.4, 1.0 - d)
        return max(h, 0.0) * self.height * _smoothstep(1.0, 0.85, d) - SUNK * _smoothstep(0.7, 1.0, d)

    def height_at(self, desc, x, z):
        clear = _smoothstep(TRACK_CLEAR, TRACK_CLEAR + TRACK_RISE, _track_distance(desc, x, z))
        return (self.shape(x, z) + SUNK) * clear - SUNK  # sunk out of sight by the tracks

    def terrain(self, desc):
        heights = [round(self.height_at(desc, self.x0 + c * CELL, self.z0 + r * CELL), 2)
                   for r in range(self.count) for c in range(self.count)]
        return {"columns": self.count, "rows": self.count, "cellSize": CELL, "metresPerRepeat": 10,
                "heights": heights}

    @property
    def file(self):
        return f"offroad_hill{self.index}.terrain"


def hills(desc):
    return [Hill(k, x, z, r) for k, (x, z, r) in enumerate(desc["hills"])]


def ground_height(desc, x, z, made=None):
    """The drawn ground's height at a world point: a hill's, or 0 on the fields."""
    best = 0.0
    for hill in made or hills(desc):
        best = max(best, hill.height_at(desc, x, z))
    return best


def files(meshes, desc):
    """Each hill's height field, by path, as the game reads it."""
    return {meshes / h.file: (json.dumps(h.terrain(desc), separators=(",", ":")) + "\n").encode() for h in hills(desc)}
