"""The countryside's animals: `animal_sheep`, `animal_cow` and `animal_goat`, each one mesh under the
vertex-coloured `Person` material (one draw call a kind, instanced across a herd), standing on the
ground at its origin, facing +z. Sizes are the game's: a sheep 1.3 m long, a cow 2.1 m, a goat 1.1 m.

The coats are vertex colours by part (the meshes name parts where other models name materials):
a cow is brown with a white face and belly, a sheep a cream fleece with a dark face and legs, a
goat greyish brown with pale horns and a beard."""
import math

import blend
import shapes as S


def _ellipsoid(radii, center, part, segs=10, rings=6):
    """A squashed sphere along z: bodies and heads that read as round at a distance."""
    prof = [(math.sin(math.pi * k / rings), -math.cos(math.pi * k / rings)) for k in range(rings + 1)]
    m = S.lathe([(r * radii[0], a * radii[2]) for r, a in prof], segs, part, axis="z", caps=False)
    return m.transformed(lambda p: (p[0] + center[0], p[1] * radii[1] / radii[0] + center[1], p[2] + center[2]))


def _legs(m, half_w, front_z, back_z, length, r, part, hoof="Hoof"):
    for x in (-half_w, half_w):
        for z in (front_z, back_z):
            m.extend(S.cylinder(r, length - 0.08, 6, part, axis="y", center=(x, 0.08 + (length - 0.08) / 2, z)))
            m.extend(S.cylinder(r * 1.1, 0.08, 6, hoof, axis="y", center=(x, 0.04, z)))


def _horns(m, x, y, z, length, part, curl):
    for sgn in (-1, 1):
        base = (sgn * x, y, z)
        tip = (sgn * (x + length * 0.5), y + length * 0.6, z - length * curl)
        mid = tuple((a + b) / 2 for a, b in zip(base, tip))
        m.extend(S.cone(0.05, 0.012, -length / 2, length / 2, 6, part, axis="y", center=mid)
                 .transformed(lambda p, mid=mid, sgn=sgn: _lean(p, mid, sgn * 0.7, -curl)))


def _lean(p, about, roll, pitch):
    """Turns a point about `about`: first about z by `roll`, then about x by `pitch` (radians)."""
    x, y, z = p[0] - about[0], p[1] - about[1], p[2] - about[2]
    c, s = math.cos(roll), math.sin(roll)
    x, y = c * x - s * y, s * x + c * y
    c, s = math.cos(pitch), math.sin(pitch)
    y, z = c * y - s * z, s * y + c * z
    return (x + about[0], y + about[1], z + about[2])


def cow():
    m = S.Mesh()
    m.extend(_ellipsoid((0.5, 0.55, 1.0), (0, 1.05, 0), "Coat"))
    m.extend(S.rounded_box((0.6, 0.25, 1.2), 0.1, "Belly", center=(0, 0.72, 0)))
    _legs(m, 0.3, 0.7, -0.72, 0.78, 0.08, "Coat")
    m.extend(S.rounded_box((0.3, 0.42, 0.3), 0.08, "Coat", center=(0, 1.25, 0.98)))       # neck
    m.extend(S.rounded_box((0.32, 0.34, 0.5), 0.1, "Face", center=(0, 1.3, 1.22)))       # head
    m.extend(S.rounded_box((0.26, 0.2, 0.14), 0.06, "Muzzle", center=(0, 1.2, 1.48)))
    for sgn in (-1, 1):
        m.extend(S.rounded_box((0.16, 0.06, 0.1), 0.02, "Coat", center=(sgn * 0.24, 1.42, 1.08)))  # ears
        m.extend(S.box((0.04, 0.05, 0.05), "Eye", center=(sgn * 0.16, 1.38, 1.3)))
    _horns(m, 0.12, 1.46, 1.1, 0.16, "Horn", 0.2)
    m.extend(S.cylinder(0.03, 0.6, 5, "Coat", axis="y", center=(0, 0.95, -1.0)))           # tail
    m.extend(S.rounded_box((0.22, 0.12, 0.24), 0.05, "Udder", center=(0, 0.58, -0.35)))
    return m


def sheep():
    m = S.Mesh()
    m.extend(_ellipsoid((0.4, 0.36, 0.62), (0, 0.72, 0), "Fleece", segs=12, rings=7))
    for k, (x, y, z) in enumerate([(0.2, 0.9, 0.3), (-0.22, 0.88, -0.2), (0.0, 1.0, -0.05), (-0.1, 0.62, 0.4)]):
        m.extend(_ellipsoid((0.18, 0.16, 0.2), (x, y, z), "Fleece", segs=8, rings=5))
    _legs(m, 0.18, 0.36, -0.38, 0.44, 0.045, "Face")
    m.extend(_ellipsoid((0.13, 0.14, 0.2), (0, 0.86, 0.7), "Face", segs=8, rings=5))
    m.extend(_ellipsoid((0.16, 0.12, 0.12), (0, 0.96, 0.62), "Fleece", segs=8, rings=5))   # the woolly cap
    for sgn in (-1, 1):
        m.extend(S.rounded_box((0.16, 0.05, 0.08), 0.02, "Face", center=(sgn * 0.17, 0.92, 0.62)))
        m.extend(S.box((0.03, 0.04, 0.04), "Eye", center=(sgn * 0.09, 0.91, 0.8)))
    return m


def goat():
    m = S.Mesh()
    m.extend(_ellipsoid((0.26, 0.3, 0.55), (0, 0.78, 0), "Coat"))
    _legs(m, 0.14, 0.34, -0.36, 0.55, 0.04, "Coat")
    m.extend(S.rounded_box((0.14, 0.3, 0.16), 0.05, "Coat", center=(0, 0.98, 0.5)))        # neck
    m.extend(S.rounded_box((0.18, 0.2, 0.34), 0.07, "Coat", center=(0, 1.1, 0.66)))        # head
    m.extend(S.rounded_box((0.12, 0.12, 0.1), 0.04, "Muzzle", center=(0, 1.05, 0.84)))
    m.extend(S.cone(0.05, 0.01, -0.09, 0.09, 5, "Beard", axis="y", center=(0, 0.92, 0.78)))
    for sgn in (-1, 1):
        m.extend(S.rounded_box((0.14, 0.04, 0.07), 0.015, "Coat", center=(sgn * 0.14, 1.16, 0.58)))
        m.extend(S.box((0.03, 0.035, 0.035), "Eye", center=(sgn * 0.08, 1.15, 0.76)))
    _horns(m, 0.05, 1.2, 0.6, 0.2, "Horn", 0.6)
    m.extend(S.cone(0.04, 0.01, -0.08, 0.08, 5, "Coat", axis="y", center=(0, 0.98, -0.56)))   # tail
    return m


KINDS = {
    "animal_cow": (cow, {"Coat": (0.36, 0.22, 0.13, 1), "Belly": (0.9, 0.88, 0.84, 1), "Face": (0.92, 0.9, 0.86, 1),
                         "Muzzle": (0.82, 0.6, 0.58, 1), "Udder": (0.88, 0.66, 0.64, 1)}),
    "animal_sheep": (sheep, {"Fleece": (0.93, 0.91, 0.84, 1), "Face": (0.16, 0.14, 0.13, 1)}),
    "animal_goat": (goat, {"Coat": (0.55, 0.48, 0.4, 1), "Muzzle": (0.4, 0.35, 0.3, 1),
                           "Beard": (0.82, 0.8, 0.74, 1)}),
}
COMMON = {"Hoof": (0.12, 0.1, 0.09, 1), "Horn": (0.85, 0.8, 0.68, 1), "Eye": (0.04, 0.04, 0.04, 1)}


def names():
    return list(KINDS)


def wheel_spots(name):
    return []


def build_named(name, out_path):
    blend.reset()
    make, coat = KINDS[name]
    colors = dict(COMMON, **coat, material="Person")
    ob = blend.node("Body", make(), colors=colors)
    blend.smooth(ob, 50)
    blend.export(out_path, colors=True, occlusion=dict(reach=0.3))
