"""Street furniture, trees, building facade modules and the farm's buildings. Origins on the
ground; each faces +z (the road side) where it has a front. Lamps and the windmill's sails are
nodes of their own so the game can switch or turn them."""
import math
import random

import blend
import parts
import shapes as S

FACADE_W, STOREY = 4.0, 3.5


def post(m, x, z, h, mat="Metal", r=0.04, segs=8, y0=0.0):
    m.extend(S.cylinder(r, h, segs, mat, axis="y", center=(x, y0 + h / 2, z)))


def sphere(radius, center, mat, segs=10, rings=6, squash=1.0):
    prof = [(radius * math.sin(math.pi * k / rings), -radius * squash * math.cos(math.pi * k / rings))
            for k in range(rings + 1)]
    return S.lathe(prof, segs, mat, axis="y", center=center, caps=False)


# ---- street furniture --------------------------------------------------------------------------
def stop_shelter():
    m = S.Mesh()
    w, d, h = 3.0, 1.4, 2.5
    for x in (-w / 2, w / 2):
        for z in (-d / 2, d / 2 - 0.1):
            m.extend(S.box((0.08, h, 0.08), "Metal", center=(x, h / 2, z)))
    m.extend(S.rounded_box((w + 0.3, 0.1, d + 0.35), 0.04, "Fibreglass", center=(0, h + 0.05, 0.05)))
    m.extend(S.box((w, 2.0, 0.02), "Glass", center=(0, 1.2, -d / 2)))
    m.extend(S.box((0.02, 2.0, d - 0.2), "Glass", center=(-w / 2, 1.2, -0.05)))
    # The timetable panel on the right-hand end, lit from inside.
    m.extend(S.box((0.08, 1.3, 0.9), "Metal", center=(w / 2, 1.3, -0.05)))
    m.extend(parts.side_panel(w / 2 + 0.045, 1.3, -0.05, 0.8, 1.2, "Timetable", 1))
    m.extend(parts.side_panel(w / 2 - 0.045, 1.3, -0.05, 0.8, 1.2, "Timetable", -1))
    # The bench inside, and the stop's sign on its own pole by the kerb.
    for k in range(3):
        m.extend(S.box((2.2, 0.04, 0.1), "Wood", center=(0, 0.48, -0.45 + 0.13 * k)))
    for x in (-0.9, 0.9):
        m.extend(S.box((0.06, 0.46, 0.3), "DarkMetal", center=(x, 0.23, -0.32)))
    post(m, w / 2 + 0.6, d / 2 + 0.2, 2.9, r=0.045)
    sign = (w / 2 + 0.6, 2.65, d / 2 + 0.2)
    m.extend(S.cylinder(0.3, 0.03, 20, "Metal", axis="x", center=sign))
    m.extend(parts.side_panel(sign[0] + 0.017, sign[1], sign[2], 0.56, 0.56, "Sign", 1))
    m.extend(parts.side_panel(sign[0] - 0.017, sign[1], sign[2], 0.56, 0.56, "Sign", -1))
    return {"Body": m}


def street_lamp():
    m = S.Mesh()
    m.extend(S.lathe([(0.0, 0.0), (0.14, 0.0), (0.14, 0.5), (0.08, 0.6), (0.06, 6.0), (0.0, 6.0)], 10, "DarkMetal",
                     axis="y", caps=False))
    m.extend(S.box((0.08, 0.08, 1.4), "DarkMetal", center=(0, 5.95, 0.65)))
    m.extend(S.rounded_box((0.36, 0.16, 0.6), 0.05, "DarkMetal", center=(0, 5.95, 1.35)))
    bulb = (0, 5.86, 1.35)
    lamp = S.rounded_box((0.28, 0.04, 0.5), 0.015, "Lamp", center=bulb)
    return {"Body": m, ("Lamp", bulb): lamp}


def traffic_light():
    m = S.Mesh()
    post(m, 0, 0, 3.4, mat="DarkMetal", r=0.06, segs=10)
    head = (0, 3.0, 0.0)
    m.extend(S.rounded_box((0.34, 1.0, 0.24), 0.04, "DarkMetal", center=head))
    m.extend(S.box((0.5, 1.14, 0.02), "Trim", center=(0, 3.0, -0.13)))
    out = {"Body": m}
    for k, name in enumerate(("Red", "Amber", "Green")):
        c = (0, 3.3 - 0.3 * k, 0.125)
        out[(name, c)] = S.cylinder(0.1, 0.02, 14, name, axis="z", center=c)
        m.extend(S.lathe([(0.13, 0.135), (0.13, 0.3), (0.11, 0.3)], 10, "Trim", axis="z",
                         center=(0, c[1] + 0.0, 0), caps=False))
    return out


def bench():
    m = S.Mesh()
    for k in range(3):
        m.extend(S.box((1.8, 0.04, 0.11), "Wood", center=(0, 0.45, -0.12 + 0.13 * k)))
    for k in range(2):
        m.extend(S.box((1.8, 0.11, 0.04), "Wood", center=(0, 0.62 + 0.15 * k, -0.24)))
    for x in (-0.75, 0.75):
        m.extend(S.box((0.06, 0.43, 0.06), "DarkMetal", center=(x, 0.215, 0.12)))
        m.extend(S.box((0.06, 0.85, 0.06), "DarkMetal", center=(x, 0.425, -0.24)))
        m.extend(S.box((0.06, 0.05, 0.42), "DarkMetal", center=(x, 0.41, -0.05)))
    return {"Body": m}


def bin_():
    m = S.Mesh()
    m.extend(S.lathe([(0.0, 0.0), (0.2, 0.0), (0.22, 0.8), (0.23, 0.8), (0.23, 0.88), (0.12, 0.95), (0.0, 0.95)], 14,
                     "DarkMetal", axis="y", caps=False))
    m.extend(S.box((0.2, 0.08, 0.02), "Trim", center=(0, 0.84, 0.235)))
    return {"Body": m}


def crossing():
    """A zebra crossing across a 12 m street: stripes along the traffic (z), 0.5 m wide with 0.5 m
    gaps, 2.2 m long, a hair above the asphalt; origin at its centre on the road."""
    m = S.Mesh()
    for k in range(11):
        m.extend(S.box((0.5, 0.01, 2.2), "RoadPaint", center=(-5.0 + k * 1.0, 0.005, 0)))
    return {"Body": m}


def fence():
    m = S.Mesh()
    for x in (-1.2, 1.2):
        m.extend(S.box((0.1, 1.1, 0.1), "Wood", center=(x, 0.55, 0)))
    for y in (0.4, 0.85):
        m.extend(S.box((2.5, 0.12, 0.04), "Wood", center=(0, y, 0.06)))
    return {"Body": m}


# ---- trees --------------------------------------------------------------------------------------
def tree_broadleaf():
    rng = random.Random(41)
    m = S.lathe([(0.0, 0.0), (0.25, 0.0), (0.18, 0.4), (0.15, 2.6), (0.08, 4.2), (0.0, 4.4)], 8, "Bark", axis="y",
                caps=False)
    m.extend(S.box((0.12, 0.12, 1.3), "Bark", center=(0, 2.9, 0.5)))
    for k in range(6):
        a = 2 * math.pi * k / 6 + rng.uniform(-0.3, 0.3)
        rr = 0.0 if k == 0 else rng.uniform(0.9, 1.3)
        c = (math.cos(a) * rr, rng.uniform(4.0, 5.2) + (0.6 if k == 0 else 0.0), math.sin(a) * rr)
        m.extend(sphere(rng.uniform(1.3, 1.7) * (1.2 if k == 0 else 1.0), c, "Leaves", segs=10, rings=7,
                        squash=0.85))
    return {"Body": m}


def tree_pine():
    m = S.lathe([(0.0, 0.0), (0.2, 0.0), (0.12, 3.0), (0.0, 3.2)], 8, "Bark", axis="y", caps=False)
    for k, (y, r, h) in enumerate([(1.6, 1.9, 2.6), (3.0, 1.55, 2.4), (4.3, 1.2, 2.2), (5.5, 0.8, 2.0)]):
        m.extend(S.lathe([(0.0, y), (r, y), (0.0, y + h)], 12, "Needles", axis="y", caps=False))
    return {"Body": m}


# ---- facade modules (4 m wide, one 3.5 m storey; the face at z = 0, the wall behind it) -------------
def wall_with_openings(mat, openings, depth=0.3, height=STOREY):
    """A wall 4 m wide with rectangular openings [(x0, x1, y0, y1)], as boxes round them."""
    m = S.Mesh()
    xs = sorted({-FACADE_W / 2, FACADE_W / 2} | {v for o in openings for v in o[:2]})
    for x0, x1 in zip(xs, xs[1:]):
        ys = [0.0, height]
        for o in openings:
            if o[0] <= x0 + 1e-6 and o[1] >= x1 - 1e-6:
                ys += [o[2], o[3]]
        ys = sorted(ys)
        for k in range(0, len(ys), 2):
            if ys[k + 1] - ys[k] > 1e-6:
                m.extend(S.box((x1 - x0, ys[k + 1] - ys[k], depth), mat,
                               center=((x0 + x1) / 2, (ys[k] + ys[k + 1]) / 2, -depth / 2)))
    # No back: the wall stands against a house's box, and a camera that finds itself inside the
    # house (a walking driver's, backed against it) must see out through it, as through the box.
    m.faces = [f for f in m.faces if not all(abs(m.verts[i][2] + depth) < 1e-6 for i in f[0])]
    return m


def window(m, x0, x1, y0, y1, glass="Window"):
    m.extend(parts.panel(((x0 + x1) / 2, (y0 + y1) / 2, -0.15), x1 - x0, y1 - y0, glass))
    for x in (x0, x1, (x0 + x1) / 2):
        m.extend(S.box((0.06, y1 - y0, 0.06), "Paintwork", center=(x, (y0 + y1) / 2, -0.14)))
    for y in (y0, y1):
        m.extend(S.box((x1 - x0 + 0.06, 0.06, 0.06), "Paintwork", center=((x0 + x1) / 2, y, -0.14)))
    m.extend(S.box((x1 - x0 + 0.2, 0.06, 0.16), "Stone", center=((x0 + x1) / 2, y0 - 0.03, 0.0)))


def facade_shop():
    m = wall_with_openings("Plaster", [(-1.7, 0.9, 0.4, 2.5), (1.1, 1.8, 0.0, 2.5)])
    m.extend(parts.panel((-0.4, 1.45, -0.2), 2.6, 2.1, "ShopWindow"))
    m.extend(S.box((2.6, 0.4, 0.05), "Paintwork", center=(-0.4, 0.2, -0.05)))
    m.extend(parts.panel((1.45, 1.25, -0.22), 0.7, 2.5, "Door"))
    m.extend(parts.panel((0, 2.85, 0.06), 3.6, 0.5, "ShopSign"))
    m.extend(S.box((3.7, 0.56, 0.06), "Paintwork", center=(0, 2.85, 0.02)))
    # The awning: a striped slope out over the pavement.
    m.extend(S.prism_x([(2.6, 0.0), (2.65, 0.0), (2.2, 1.3), (2.15, 1.3)], -1.9, 1.9, "Awning"))
    m.extend(S.box((3.8, 0.2, 0.02), "Awning", center=(0, 2.07, 1.3)))
    return {"Body": m}


def facade_window():
    m = wall_with_openings("Plaster", [(-1.5, -0.3, 1.0, 2.6), (0.3, 1.5, 1.0, 2.6)])
    window(m, -1.5, -0.3, 1.0, 2.6)
    window(m, 0.3, 1.5, 1.0, 2.6)
    m.extend(S.box((4.0, 0.15, 0.08), "Stone", center=(0, 3.42, 0.03)))
    return {"Body": m}


def facade_door():
    m = wall_with_openings("Brick", [(-0.6, 0.6, 0.15, 2.4), (-0.6, 0.6, 2.55, 3.1)])
    m.extend(parts.panel((0, 1.275, -0.2), 1.2, 2.25, "Door"))
    window(m, -0.6, 0.6, 2.55, 3.1)
    m.extend(S.box((1.6, 0.15, 0.4), "Stone", center=(0, 0.075, 0.2)))
    m.extend(S.box((1.5, 0.1, 0.5), "Stone", center=(0, 2.55, 0.2)))
    return {"Body": m}


def facade_roof():
    m = S.Mesh()
    m.extend(S.box((4.0, 0.3, 0.45), "Stone", center=(0, 0.15, 0.0)))
    m.extend(S.box((4.0, 0.12, 0.6), "Stone", center=(0, 0.36, 0.05)))
    m.extend(S.prism_x([(0.3, 0.1), (0.3, -3.0), (1.9, -3.0)], -2.0, 2.0, "Roof", side_mats=["Roof", "Roof", "Roof"],
                       cap_mat="Plaster"))
    return {"Body": m}


# ---- the countryside's bridge: a timber deck on stone, its origin at the deck's centre -------------
def bridge():
    from layout import BRIDGE_LENGTH as L, BRIDGE_WIDTH as W
    m = S.Mesh()
    # The deck's top is the collider's (0.25 above the origin), so the bus rolls on what it sees.
    m.extend(S.box((W - 0.6, 0.12, L), "Wood", center=(0, 0.19, 0)))
    m.extend(S.box((W, 0.38, L), "Stone", center=(0, -0.06, 0)))
    for sgn in (-1, 1):
        x = sgn * 5.9
        m.extend(S.box((0.3, 0.1, L), "Wood", center=(x, 1.25, 0)))         # hand rail
        m.extend(S.box((0.12, 0.08, L), "Wood", center=(x, 0.75, 0)))        # mid rail
        for k in range(int(L // 2.6) + 1):
            z = -L / 2 + 0.3 + k * (L - 0.6) / int(L // 2.6)
            m.extend(S.box((0.16, 1.0, 0.16), "Wood", center=(x, 0.75, z)))
        for z in (-L / 2 + 0.4, L / 2 - 0.4):                               # stone end posts
            m.extend(S.rounded_box((0.6, 1.5, 0.6), 0.05, "Stone", center=(x, 0.75, z)))
    return {"Body": m}


# ---- the farm -----------------------------------------------------------------------------------
def farmhouse():
    m = S.prism_x([(0.0, -3.0), (0.0, 3.0), (3.2, 3.0), (5.0, 0.0), (3.2, -3.0)], -4.0, 4.0, "Plaster")
    for sgn in (1, -1):
        slab = [(3.05, sgn * 3.35), (3.25, sgn * 3.35), (5.15, 0.0), (4.95, 0.0)]
        if sgn < 0:
            slab = list(reversed(slab))
        m.extend(S.prism_x(slab, -4.3, 4.3, "Roof"))
    m.extend(S.box((0.6, 1.6, 0.6), "Brick", center=(2.2, 5.0, -1.0)))
    m.extend(parts.panel((0, 1.1, 3.01), 1.0, 2.1, "Door"))
    for x in (-2.5, -1.3, 1.3, 2.5):
        m.extend(parts.panel((x, 1.5, 3.01), 0.8, 1.0, "Window"))
        m.extend(parts.panel((x, 1.5, -3.01), 0.8, 1.0, "Window", facing=-1))
    for x in (-2.5, 2.5):
        m.extend(parts.panel((x, 2.55, 3.01), 0.7, 0.5, "Window"))
    m.extend(S.box((8.2, 0.35, 6.2), "Stone", center=(0, 0.17, 0)))
    return {"Body": m}


def windmill():
    m = S.lathe([(0.0, 0.0), (2.2, 0.0), (2.2, 0.6), (1.4, 8.5), (0.0, 8.5)], 8, "Plaster", axis="y", caps=False)
    m.extend(S.lathe([(0.0, 8.4), (1.7, 8.4), (0.0, 10.2)], 8, "Roof", axis="y", caps=False))
    m.extend(parts.panel((0, 1.0, 2.06), 1.0, 2.0, "Door"))
    for y in (3.5, 6.0):
        m.extend(parts.panel((0, y, 1.96 - 0.08 * y), 0.6, 0.8, "Window"))
    hub = (0.0, 8.8, 1.9)
    m.extend(S.cylinder(0.18, 0.7, 8, "Wood", axis="z", center=(0, 8.8, 1.55)))
    sails = S.cylinder(0.28, 0.3, 10, "Wood", axis="z", center=hub)
    for k in range(4):
        a = math.pi / 4 + k * math.pi / 2
        c, s = math.cos(a), math.sin(a)

        def rot(p, c=c, s=s):
            return (hub[0] + c * (p[0] - hub[0]) - s * (p[1] - hub[1]),
                    hub[1] + s * (p[0] - hub[0]) + c * (p[1] - hub[1]), p[2])
        blade = S.box((0.12, 6.2, 0.1), "Wood", center=(hub[0], hub[1] + 3.3, hub[2] + 0.12))
        blade.extend(S.box((1.2, 5.0, 0.03), "Sails", center=(hub[0] + 0.68, hub[1] + 3.8, hub[2] + 0.16)))
        for y in (1.5, 3.0, 4.5, 6.0):
            blade.extend(S.box((1.35, 0.05, 0.05), "Wood", center=(hub[0] + 0.62, hub[1] + y, hub[2] + 0.14)))
        sails.extend(blade.transformed(rot))
    return {"Body": m, ("Sails", hub): sails}


PROPS = {"stop_shelter": stop_shelter, "street_lamp": street_lamp, "traffic_light": traffic_light, "bench": bench,
         "bin": bin_, "fence": fence, "tree_broadleaf": tree_broadleaf, "tree_pine": tree_pine,
         "facade_shop": facade_shop, "facade_window": facade_window, "facade_door": facade_door,
         "facade_roof": facade_roof, "farmhouse": farmhouse, "windmill": windmill, "bridge": bridge,
         "crossing": crossing}


def names():
    return list(PROPS)


def wheel_spots(name):
    return []


# Props that do not stand on the ground at their origin: facade modules stack storey on storey, the
# roof edge tops them, and the bridge's origin is its deck. The ground would shade them wrongly.
OFF_THE_GROUND = {"facade_shop", "facade_window", "facade_door", "facade_roof", "bridge"}


def build_named(name, out_path):
    blend.reset()
    for key, mesh in PROPS[name]().items():
        node, pivot = (key, (0, 0, 0)) if isinstance(key, str) else key
        ob = blend.node(node, mesh, pivot=pivot)
        blend.smooth(ob, 40)
    blend.export(out_path, occlusion=dict(reach=1.0, moving=("Sails",), ground=name not in OFF_THE_GROUND))
