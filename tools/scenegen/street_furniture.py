"""The city's street furniture: zebra crossings at every junction's approaches, kerbs round the
sidewalks, a bin by every junction's lamp, and the parks' paths with benches along them. All of it
static decoration (no colliders: the bus never reaches a sidewalk's furniture, and nobody needs to
walk round a bin), drawn from the models in assets/models: the crossings and kerbs merged into the
static batches, the bins and benches one by one near the camera (a draw distance)."""
import geometry as g
import models

KERB = (0.74, 0.73, 0.7, 1)
PATH = (0.72, 0.66, 0.55, 1)
# The crossing lies between the junction's edge (the crossing street's kerb, w / 2 out) and the
# stop line (tools/scenegen/city.py's STOP_LINE, 8.5 m), which traffic waits behind.
CROSSING_FROM_CENTRE = 7.1
# Metres from the eye beyond which a bin or a bench (knee-high, a few pixels there) is not drawn.
SMALL_PROP_DISTANCE = 120


def crossings(roads, n, sp, w):
    """A zebra crossing over every street where it meets a junction."""
    for jx in range(n):
        for jz in range(n):
            c = g.grid_point((jx, jz), sp)
            for k, d in enumerate([(0, -1), (0, 1), (-1, 0), (1, 0)]):
                if not (0 <= jx + d[0] < n and 0 <= jz + d[1] < n):
                    continue
                along = (float(d[0]), 0.0, float(d[1]))
                at = g.add(g.add(c, g.scale(along, CROSSING_FROM_CENTRE)), (0, 0.026, 0))
                roads.child(f"Crossing_{jx}_{jz}_{k}", pos=at, rot=(0, g.yaw_of(along), 0)).mesh(
                    models.ref("crossing.glb", "Body"), static=True, shadows=False)


def kerbs(block, sp, w):
    """The kerbstones along a block's four street edges, a little proud of the sidewalk."""
    side = sp - w
    for k, (dx, dz) in enumerate([(1, 0), (-1, 0), (0, 1), (0, -1)]):
        size = (0.3, 0.14, side) if dx else (side, 0.14, 0.3)
        pos = (dx * (side / 2 - 0.15), 0.07, dz * (side / 2 - 0.15))
        block.child(f"Kerb{k}", pos=pos).mesh("box", size=size, color=KERB, static=True, shadows=False)


def corner_bin(lamp):
    """A litter bin on the sidewalk beside a junction's lamp post (the lamp's own frame)."""
    lamp.child("Bin", pos=(1.1, 0.12, -0.9)).mesh(models.ref("bin.glb", "Body"), static=True,
                                                   draw_distance=SMALL_PROP_DISTANCE)


def park_paths(block, inner):
    """Two gravel paths crossing the park, and benches facing them where no tree stands."""
    for name, size in (("PathX", (inner, 0.02, 2.6)), ("PathZ", (2.6, 0.02, inner))):
        block.child(name, pos=(0, 0.145, 0)).mesh("box", size=size, color=PATH, static=True, shadows=False)
    trees = [c["position"] for c in block.data.get("children", []) if c["name"].startswith("Tree")]
    spots = []
    for t in (-0.3, 0.3):
        for sgn in (-1, 1):
            # beside the path along x, facing it; and beside the path along z
            spots.append(((t * inner, 0.14, sgn * 2.3), 0 if sgn < 0 else 180))
            spots.append(((sgn * 2.3, 0.14, t * inner), 90 if sgn < 0 else 270))
    for k, (pos, yaw) in enumerate(spots):
        if any(abs(pos[0] - p[0]) < 2.2 and abs(pos[2] - p[2]) < 2.2 for p in trees):
            continue
        bench = block.child(f"Bench{k}", pos=pos, rot=(0, yaw, 0))
        bench.child("Seat").mesh(models.ref("bench.glb", "Body"), static=True, draw_distance=SMALL_PROP_DISTANCE)
        if k % 3 == 0:
            bench.child("Bin", pos=(1.3, 0, 0.1)).mesh(models.ref("bin.glb", "Body"), static=True,
                                                       draw_distance=SMALL_PROP_DISTANCE)
