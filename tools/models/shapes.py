"""Mesh building in the game's own frame (+x right, +y up, +z forward), free of Blender.

Generators give each face an outward direction and Mesh.face orders its corners so the plain
cross product (b - a) x (c - a) points that way; blend.py turns the lot into Blender's frame (a
mirror, so it reverses every face there) in one place, and nothing else thinks about handedness."""
import math


def _sub(a, b):
    return (a[0] - b[0], a[1] - b[1], a[2] - b[2])


def _cross(a, b):
    return (a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2], a[0] * b[1] - a[1] * b[0])


def _norm(a):
    d = math.sqrt(a[0] ** 2 + a[1] ** 2 + a[2] ** 2) or 1.0
    return (a[0] / d, a[1] / d, a[2] / d)


class Mesh:
    def __init__(self):
        self.verts = []
        self.faces = []   # (vertex indices, material name, uvs per corner)

    def tris(self):
        return sum(len(f) - 2 for f, _, _ in self.faces)

    def vert(self, p):
        self.verts.append((float(p[0]), float(p[1]), float(p[2])))
        return len(self.verts) - 1

    def face(self, pts, mat, uvs=None, outward=None):
        """A polygon from points; `outward` (a direction) flips it to face that way."""
        if outward is not None:
            n = _cross(_sub(pts[1], pts[0]), _sub(pts[2], pts[0]))
            if n[0] * outward[0] + n[1] * outward[1] + n[2] * outward[2] < 0:
                pts = list(reversed(pts))
                uvs = list(reversed(uvs)) if uvs else None
        if uvs is None:
            uvs = box_uvs(pts)
        idx = [self.vert(p) for p in pts]
        self.faces.append((idx, mat, list(uvs)))

    def extend(self, other):
        base = len(self.verts)
        self.verts += other.verts
        self.faces += [([i + base for i in f], m, uv) for f, m, uv in other.faces]
        return self

    def transformed(self, fn):
        out = Mesh()
        out.verts = [fn(v) for v in self.verts]
        out.faces = list(self.faces)
        return out


def box_uvs(pts, scale=1.0):
    """Planar UVs along the face's dominant axis: a metre a tile unless scaled."""
    n = _cross(_sub(pts[1], pts[0]), _sub(pts[2], pts[0]))
    ax = max(range(3), key=lambda i: abs(n[i]))
    u, v = [(2, 1), (0, 2), (0, 1)][ax]
    return [(p[u] * scale, p[v] * scale) for p in pts]


def _grid_axis(h, r, steps):
    """Grid lines along one axis of a rounded box: dense near the edges, one span across the flat."""
    inner = max(h - r, 0.0)
    if r <= 1e-9:
        return [-h, h]
    side = [inner + r * (k / steps) for k in range(1, steps + 1)]
    return [-s for s in reversed(side)] + ([-inner, inner] if inner > 0 else [0.0]) + side


def rounded_box(size, radius, mat, center=(0, 0, 0), steps=1, uv_scale=1.0):
    """A box whose edges and corners are rounded with `radius` (steps segments across each round)."""
    hx, hy, hz = size[0] / 2, size[1] / 2, size[2] / 2
    r = min(radius, hx, hy, hz)
    axes = [_grid_axis(hx, r, steps), _grid_axis(hy, r, steps), _grid_axis(hz, r, steps)]
    inner = (hx - r, hy - r, hz - r)
    m = Mesh()

    def place(p):
        c = tuple(max(-inner[i], min(inner[i], p[i])) for i in range(3))
        d = _sub(p, c)
        dl = math.sqrt(sum(x * x for x in d))
        if dl > 1e-9:
            q = tuple(c[i] + d[i] / dl * r if abs(d[i]) > 1e-9 else p[i] for i in range(3))
        else:
            q = p
        return (q[0] + center[0], q[1] + center[1], q[2] + center[2])

    for ax in range(3):
        for sgn in (-1, 1):
            u, v = [(1, 2), (2, 0), (0, 1)][ax]
            au, av = axes[u], axes[v]
            full = (hx, hy, hz)[ax] * sgn
            for i in range(len(au) - 1):
                for j in range(len(av) - 1):
                    quad = []
                    for a, b in ((i, j), (i + 1, j), (i + 1, j + 1), (i, j + 1)):
                        p = [0, 0, 0]
                        p[ax], p[u], p[v] = full, au[a], av[b]
                        quad.append(place(p))
                    normal = [0, 0, 0]
                    normal[ax] = sgn
                    uvs = [((q[u] - center[u]) * uv_scale, (q[v] - center[v]) * uv_scale) for q in quad]
                    m.face(quad, mat, uvs, outward=normal)
    return m


def box(size, mat, center=(0, 0, 0)):
    return rounded_box(size, 0.0, mat, center)


def lathe(profile, segments, mat, axis="x", center=(0, 0, 0), caps=True, mats=None):
    """Revolve a profile [(radius, along-axis)] about an axis: tyres, hubs, poles, lamps. The
    profile runs with the outside on its right: up a pole (radius fixed, along-axis growing), so a
    span's outward normal is (d_along, -d_radius) in (radius, along) terms. `mats` names a
    material per profile span instead of one for all."""
    m = Mesh()
    cx, cy, cz = center
    ai = "xyz".index(axis)

    def at(r, a, t):
        c, s = math.cos(t) * r, math.sin(t) * r
        if axis == "x":
            return (cx + a, cy + c, cz + s)
        if axis == "y":
            return (cx + s, cy + a, cz + c)
        return (cx + c, cy + s, cz + a)

    ang = [2 * math.pi * k / segments for k in range(segments + 1)]
    n = len(profile) - 1
    for k in range(n):
        (r0, a0), (r1, a1) = profile[k], profile[k + 1]
        if r0 < 1e-9 and r1 < 1e-9:
            continue
        mk = mats[k] if mats else mat
        for s in range(segments):
            t0, t1, tm = ang[s], ang[s + 1], (ang[s] + ang[s + 1]) / 2
            radial = _sub(at(1, 0, tm), at(0, 0, tm))
            axial = [0, 0, 0]
            axial[ai] = 1
            out = tuple(radial[i] * (a1 - a0) - axial[i] * (r1 - r0) for i in range(3))
            pts = [at(r0, a0, t0), at(r1, a1, t0), at(r1, a1, t1), at(r0, a0, t1)]
            uvs = [(s / segments, k / n), (s / segments, (k + 1) / n), ((s + 1) / segments, (k + 1) / n),
                   ((s + 1) / segments, k / n)]
            keep = [i for i in range(4) if not ((i in (0, 3) and r0 < 1e-9 and i == 3) or
                                                (i in (1, 2) and r1 < 1e-9 and i == 2))]
            m.face([pts[i] for i in keep], mk, [uvs[i] for i in keep], outward=out)
    if caps:
        grow = 1 if profile[-1][1] >= profile[0][1] else -1
        for (r, a), sgn, mk in ((profile[0], -grow, (mats or [mat])[0]), (profile[-1], grow, (mats or [mat])[-1])):
            if r > 1e-9:
                d = [0, 0, 0]
                d[ai] = sgn
                m.face([at(r, a, ang[s]) for s in range(segments)], mk, outward=d)
    return m


def cylinder(radius, length, segments, mat, axis="y", center=(0, 0, 0)):
    """A capped cylinder centred on `center` along an axis."""
    return lathe([(radius, -length / 2), (radius, length / 2)], segments, mat, axis, center)


def cone(r0, r1, a0, a1, segments, mat, axis="y", center=(0, 0, 0)):
    return lathe([(r0, a0), (r1, a1)], segments, mat, axis, center)


def quad(p0, p1, p2, p3, mat, outward, uvs=None):
    m = Mesh()
    m.face([p0, p1, p2, p3], mat, uvs, outward=outward)
    return m


def prism_x(profile, x0, x1, mat, side_mats=None, cap_mat=None):
    """A convex (y, z) outline extruded across x from x0 to x1: bodies, cabins, roofs, wedges.
    `side_mats` names a material per outline edge, `cap_mat` the two flat ends'."""
    m = Mesh()
    n = len(profile)
    cy = sum(p[0] for p in profile) / n
    cz = sum(p[1] for p in profile) / n
    for k in range(n):
        (y0, z0), (y1, z1) = profile[k], profile[(k + 1) % n]
        mid = ((y0 + y1) / 2, (z0 + z1) / 2)
        m.face([(x0, y0, z0), (x1, y0, z0), (x1, y1, z1), (x0, y1, z1)], side_mats[k] if side_mats else mat,
               outward=(0, mid[0] - cy, mid[1] - cz))
    m.face([(x0, y, z) for y, z in profile], cap_mat or mat, outward=(-1, 0, 0))
    m.face([(x1, y, z) for y, z in profile], cap_mat or mat, outward=(1, 0, 0))
    return m


def rounded_outline(points, radius, steps=2):
    """A convex polygon's corners rounded: each corner becomes a small arc."""
    out = []
    n = len(points)
    for k in range(n):
        p, a, b = points[k], points[k - 1], points[(k + 1) % n]
        da = (a[0] - p[0], a[1] - p[1])
        db = (b[0] - p[0], b[1] - p[1])
        la, lb = math.hypot(*da), math.hypot(*db)
        r = min(radius, la / 2.2, lb / 2.2)
        pa = (p[0] + da[0] / la * r, p[1] + da[1] / la * r)
        pb = (p[0] + db[0] / lb * r, p[1] + db[1] / lb * r)
        for s in range(steps + 1):
            t = s / steps
            # A quadratic curve from pa through the corner's pull to pb.
            out.append(((1 - t) ** 2 * pa[0] + 2 * (1 - t) * t * p[0] + t * t * pb[0],
                        (1 - t) ** 2 * pa[1] + 2 * (1 - t) * t * p[1] + t * t * pb[1]))
    return out
