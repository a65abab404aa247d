"""The game's people: one `person_<look>.glb` per look, drawn on the renderer's procedural rig.

Each file holds one rigid node per rig segment (SEGMENTS), its origin at the segment's proximal
joint, modelled for a 1.8 m person (the renderer scales by height / 1.8). The joints are the
rig's (render/rig/humanoid.h, RigMeasures at 1.8 m), so limbs meet where the pose puts them. In
the file the nodes stand at their rest-pose joints, so a preview shows the person standing.

Rest directions (the renderer turns each onto its bone, keeping the model's +z to the front):
limbs hang along -y from their joint; pelvis, torso and neck point up +y; the head is centred
on its joint facing +z; a foot stands with its sole on its joint (the ankle's ground spot),
toes +z. Left and right limbs share one mesh (they are symmetric), so they instance together.

Clothes, skin and hair are vertex colours under one white material, `Person`: every segment is one
primitive, so a look costs ten draw calls (and ten more for its shadow) however many garments it
wears; with a material per garment a crowd of looks took half the city's draw-call budget."""
import math

import blend
import shapes as S

H = 1.8
HIP_Y = 0.51 * H
SPINE, NECK, HEAD_R = 0.28 * H, 0.05 * H, 0.065 * H
THIGH, SHIN = 0.245 * H, 0.245 * H
UPPER_ARM, FOREARM = 0.17 * H, 0.16 * H
SHOULDER_X, HIP_X, JOINT_DROP = 0.11 * H, 0.055 * H, 0.02 * H
CHEST_Y = HIP_Y + SPINE
NECK_Y = CHEST_Y + NECK
HEAD_Y = NECK_Y + HEAD_R
SHOULDER_Y = CHEST_Y - JOINT_DROP
HIP_JOINT_Y = HIP_Y - JOINT_DROP

# Segment: (its rest-pose joint in the file, the segment it shares a mesh with).
SEGMENTS = {
    "Pelvis": ((0, HIP_Y, 0), None), "Torso": ((0, HIP_Y, 0), None), "Neck": ((0, CHEST_Y, 0), None),
    "Head": ((0, HEAD_Y, 0), None),
    "UpperArm_L": ((-SHOULDER_X, SHOULDER_Y, 0), None), "UpperArm_R": ((SHOULDER_X, SHOULDER_Y, 0), "UpperArm_L"),
    "Forearm_L": ((-SHOULDER_X, SHOULDER_Y - UPPER_ARM, 0), None),
    "Forearm_R": ((SHOULDER_X, SHOULDER_Y - UPPER_ARM, 0), "Forearm_L"),
    "Hand_L": ((-SHOULDER_X, SHOULDER_Y - UPPER_ARM - FOREARM, 0), None),
    "Hand_R": ((SHOULDER_X, SHOULDER_Y - UPPER_ARM - FOREARM, 0), "Hand_L"),
    "Thigh_L": ((-HIP_X, HIP_JOINT_Y, 0), None), "Thigh_R": ((HIP_X, HIP_JOINT_Y, 0), "Thigh_L"),
    "Shin_L": ((-HIP_X, HIP_JOINT_Y - THIGH, 0), None), "Shin_R": ((HIP_X, HIP_JOINT_Y - THIGH, 0), "Shin_L"),
    "Foot_L": ((-HIP_X, 0, 0), None), "Foot_R": ((HIP_X, 0, 0), "Foot_L"),
}

SKIN = {"pale": (0.93, 0.78, 0.66), "light": (0.87, 0.67, 0.52), "olive": (0.72, 0.54, 0.38),
        "brown": (0.52, 0.35, 0.24), "dark": (0.3, 0.2, 0.14)}
HAIR = {"black": (0.04, 0.035, 0.03), "brown": (0.25, 0.15, 0.08), "blond": (0.78, 0.62, 0.34),
        "grey": (0.62, 0.62, 0.6), "auburn": (0.45, 0.17, 0.07)}

# Each look: skin, hair colour and style, build (girth, 1 average), colours by garment, and
# options: sleeves (long/short), legs (trousers/shorts/skirt), coat, vest, backpack, hat.
LOOKS = {
    "office": dict(skin="light", hair="brown", style="short", build=1.0, sleeves="long", legs="trousers",
                   top=(0.86, 0.88, 0.92), bottom=(0.2, 0.21, 0.24), shoes=(0.07, 0.05, 0.04), tie=(0.5, 0.08, 0.1)),
    "schoolchild": dict(skin="pale", hair="blond", style="bob", build=0.9, sleeves="long", legs="shorts",
                        top=(0.12, 0.16, 0.36), bottom=(0.35, 0.36, 0.38), shoes=(0.08, 0.06, 0.05),
                        socks=(0.85, 0.85, 0.85), backpack=(0.85, 0.2, 0.2)),
    "pensioner": dict(skin="pale", hair="grey", style="bald", build=1.08, sleeves="long", legs="trousers",
                      top=(0.55, 0.45, 0.32), bottom=(0.3, 0.28, 0.26), shoes=(0.2, 0.12, 0.07), coat=True,
                      hat=("flatcap", (0.33, 0.3, 0.26))),
    "builder": dict(skin="olive", hair="black", style="short", build=1.15, sleeves="short", legs="trousers",
                    top=(0.3, 0.3, 0.32), bottom=(0.2, 0.28, 0.45), shoes=(0.35, 0.22, 0.1), vest=(1.0, 0.55, 0.05),
                    hat=("hardhat", (0.98, 0.8, 0.1))),
    "student": dict(skin="dark", hair="black", style="curly", build=0.95, sleeves="long", legs="trousers",
                    top=(0.2, 0.45, 0.3), bottom=(0.18, 0.25, 0.42), shoes=(0.9, 0.9, 0.88),
                    backpack=(0.15, 0.15, 0.17)),
    "jogger": dict(skin="brown", hair="black", style="ponytail", build=0.88, sleeves="short", legs="shorts",
                   top=(0.85, 0.2, 0.35), bottom=(0.08, 0.08, 0.1), shoes=(0.95, 0.95, 0.95),
                   socks=(0.95, 0.95, 0.95)),
    "shopper": dict(skin="light", hair="auburn", style="long", build=1.05, sleeves="long", legs="skirt",
                    top=(0.45, 0.22, 0.45), bottom=(0.2, 0.2, 0.3), shoes=(0.12, 0.08, 0.1),
                    socks=(0.18, 0.16, 0.16)),
    "bus_driver": dict(skin="brown", hair="black", style="short", build=1.05, sleeves="short", legs="trousers",
                       top=(0.62, 0.75, 0.9), bottom=(0.1, 0.12, 0.22), shoes=(0.05, 0.05, 0.05),
                       tie=(0.1, 0.12, 0.22), hat=("peaked", (0.1, 0.12, 0.22))),
}


def names():
    return [f"person_{k}" for k in LOOKS]


def wheel_spots(name):
    return []


def _colors(look):
    """The look's colour by garment; the meshes name garments where other models name materials."""
    t = {"Skin": SKIN[look["skin"]], "Hair": HAIR[look["hair"]], "Top": look["top"], "Bottom": look["bottom"],
         "Shoes": look["shoes"], "Eyes": (0.05, 0.04, 0.04), "Trim": (0.06, 0.06, 0.065)}
    for key in ("tie", "socks", "vest", "backpack"):
        if key in look:
            t[key.capitalize()] = look[key]
    if "hat" in look:
        t["Hat"] = look["hat"][1]
    return {name: (*c, 1.0) for name, c in t.items()}


# ---- shapes ---------------------------------------------------------------------------------
def loft(sections, segs, mat, caps=(True, True), mats=None):
    """Rings along y: each (y, half width x, half depth z, centre z), joined by quads. `mats`
    names a material per span."""
    m = S.Mesh()
    rings = []
    for y, rx, rz, cz in sections:
        rings.append([(rx * math.sin(2 * math.pi * k / segs), y, cz + rz * math.cos(2 * math.pi * k / segs))
                      for k in range(segs)])
    for i in range(len(rings) - 1):
        a, b = rings[i], rings[i + 1]
        cz = (sections[i][3] + sections[i + 1][3]) / 2
        for k in range(segs):
            q = [a[k], a[(k + 1) % segs], b[(k + 1) % segs], b[k]]
            mid = [sum(p[j] for p in q) / 4 for j in range(3)]
            m.face(q, mats[i] if mats else mat, outward=(mid[0], 0, mid[2] - cz))
    rising = sections[0][0] < sections[-1][0]
    if caps[0]:
        m.face(rings[0], (mats or [mat])[0], outward=(0, -1 if rising else 1, 0))
    if caps[1]:
        m.face(rings[-1], (mats or [mat])[-1], outward=(0, 1 if rising else -1, 0))
    return m


def ellipsoid(r, center, mat, segs=12, rings=8, top=0.0, bottom=1.0, tilt=0.0):
    """An ellipsoid's band between polar fractions `top` (0 the crown) and `bottom` (1 the chin
    pole); `tilt` lowers the lower edge towards the back (hair that covers the nape)."""
    m = S.Mesh()

    def at(t, u):
        p = math.pi * t
        a = 2 * math.pi * u
        return (center[0] + r[0] * math.sin(p) * math.sin(a), center[1] + r[1] * math.cos(p),
                center[2] + r[2] * math.sin(p) * math.cos(a))
    for i in range(rings):
        for k in range(segs):
            u0, u1 = k / segs, (k + 1) / segs

            def edge(f, u):
                lo = bottom + tilt * max(0.0, -math.cos(2 * math.pi * u))
                return top + (min(lo, 1.0) - top) * f
            f0, f1 = i / rings, (i + 1) / rings
            q = [at(edge(f0, u0), u0), at(edge(f0, u1), u1), at(edge(f1, u1), u1), at(edge(f1, u0), u0)]
            pts = [p for j, p in enumerate(q) if all(math.dist(p, o) > 1e-7 for o in q[:j])]
            if len(pts) < 3:
                continue
            mid = [sum(p[j] for p in pts) / len(pts) for j in range(3)]
            m.face(pts, mat, outward=(mid[0] - center[0], mid[1] - center[1], mid[2] - center[2]))
    return m


def limb(length, r0, r1, mats, splits=(), segs=8):
    """A tapered limb hanging along -y from its joint: rounded over the joint, `splits` (fractions
    of the length) change material (a sleeve's end, a sock)."""
    cuts = [0.0] + list(splits) + [1.0]
    sections = [(0.6 * r0, 0.6 * r0, 0.6 * r0, 0), (0.0, r0, r0, 0)]
    span_mats = [mats[0]]
    for j in range(1, len(cuts)):
        r = r0 + (r1 - r0) * cuts[j]
        sections.append((-length * cuts[j], r, r, 0))
        span_mats.append(mats[min(j - 1, len(mats) - 1)])
    return loft(sections, segs, mats[0], mats=span_mats)


# ---- segments ---------------------------------------------------------------------------------
def pelvis(look):
    g = look["build"]
    mat = "Top" if look.get("coat") else "Bottom"
    if look["legs"] == "skirt":
        return loft([(-0.14, 0.17 * g, 0.12 * g, 0), (-0.03, 0.16 * g, 0.11 * g, 0), (0.0, 0.15 * g, 0.102 * g, 0),
                     (0.05, 0.13 * g, 0.088 * g, 0)], 12, "Bottom")
    # Its top stays inside the torso's hem, so the shirt covers the waistband.
    lo = -0.17 if look.get("coat") else -0.12
    return loft([(lo, 0.165 * g, 0.115 * g, 0.0), (-0.03, 0.16 * g, 0.11 * g, 0), (0.0, 0.15 * g, 0.102 * g, 0),
                 (0.05, 0.13 * g, 0.088 * g, 0)], 12, mat)


def torso(look):
    g = look["build"]
    top = "Top"
    secs = [(-0.01, 0.155 * g, 0.108 * g, 0.0), (0.2, 0.15 * g, 0.11 * g, 0.01), (0.38, 0.19 * g, 0.12 * g, 0.01),
            (0.47, 0.2 * g, 0.11 * g, 0.0), (0.53, 0.1, 0.07, -0.01)]
    m = loft(secs, 12, top)
    if "vest" in look:
        m.extend(loft([(0.06, 0.155 * g, 0.11 * g, 0.0), (0.2, 0.162 * g, 0.12 * g, 0.01),
                       (0.38, 0.2 * g, 0.13 * g, 0.01), (0.46, 0.19 * g, 0.115 * g, 0.0)], 12, "Vest"))
    if "tie" in look:
        front = 0.11 * g + 0.004
        m.face([(-0.018, 0.49, 0.1), (0.018, 0.49, 0.1), (0.025, 0.22, front + 0.006), (-0.025, 0.22, front + 0.006)],
               "Tie", outward=(0, 0, 1))
    if "backpack" in look:
        back = -0.11 * g - 0.065
        m.extend(loft([(0.12, 0.13 * g, 0.06, back), (0.44, 0.13 * g, 0.065, back), (0.48, 0.09 * g, 0.04, back + 0.01)],
                      8, "Backpack"))
    return m


def neck(look):
    return loft([(-0.02, 0.05, 0.05, 0.0), (0.13, 0.045, 0.045, 0.005)], 8, "Skin")


def head(look):
    r = (0.095, 0.118, 0.108)
    m = ellipsoid(r, (0, 0, 0), "Skin", segs=12, rings=8)
    m.extend(ellipsoid((0.014, 0.026, 0.022), (0, -0.012, r[2] - 0.004), "Skin", segs=6, rings=3))  # the nose
    for side in (-1, 1):
        m.extend(S.box((0.022, 0.014, 0.01), "Eyes", center=(side * 0.036, 0.022, r[2] - 0.012)))
        m.extend(ellipsoid((0.015, 0.028, 0.02), (side * r[0], -0.005, -0.005), "Skin", segs=6, rings=3))  # ears
    style, hair = look["style"], (r[0] * 1.08, r[1] * 1.06, r[2] * 1.08)
    if style == "bald":
        m.extend(ellipsoid(hair, (0, -0.005, -0.004), "Hair", segs=12, rings=2, top=0.42, bottom=0.62, tilt=0.1))
    elif style in ("short", "ponytail", "curly"):
        grow = 1.12 if style == "curly" else 1.0
        m.extend(ellipsoid((hair[0] * grow, hair[1] * grow, hair[2] * grow), (0, 0.004, -0.006), "Hair",
                           segs=12, rings=4, bottom=0.4, tilt=0.22))
        if style == "ponytail":
            m.extend(loft([(0.02, 0.03, 0.03, -0.12), (-0.1, 0.025, 0.022, -0.14), (-0.2, 0.01, 0.01, -0.13)], 6, "Hair"))
    elif style in ("bob", "long"):
        m.extend(ellipsoid(hair, (0, 0.004, -0.006), "Hair", segs=12, rings=4, bottom=0.46, tilt=0.2))
        drop = 0.24 if style == "long" else 0.12
        m.extend(S.rounded_box((0.2, drop, 0.09), 0.04, "Hair", center=(0, 0.02 - drop / 2, -0.075)))
    if "hat" in look:
        kind = look["hat"][0]
        if kind == "hardhat":
            m.extend(ellipsoid((0.115, 0.1, 0.125), (0, 0.045, 0), "Hat", segs=12, rings=4, bottom=0.5))
            m.extend(loft([(0.04, 0.125, 0.14, 0.005), (0.05, 0.125, 0.14, 0.005)], 12, "Hat"))
        elif kind == "flatcap":
            m.extend(ellipsoid((0.105, 0.07, 0.118), (0, 0.065, 0.0), "Hat", segs=12, rings=3, bottom=0.5))
            m.extend(S.rounded_box((0.17, 0.015, 0.07), 0.006, "Hat", center=(0, 0.066, 0.115)))
        elif kind == "peaked":
            m.extend(loft([(0.05, 0.1, 0.11, 0.0), (0.11, 0.11, 0.12, 0.0)], 12, "Hat"))
            m.extend(S.rounded_box((0.16, 0.012, 0.07), 0.005, "Trim", center=(0, 0.052, 0.12)))
    return m


def upper_arm(look):
    g = look["build"]
    if look["sleeves"] == "short":
        return limb(UPPER_ARM, 0.052 * g, 0.043 * g, ["Top", "Skin"], splits=[0.45])
    return limb(UPPER_ARM, 0.052 * g, 0.045 * g, ["Top"])


def forearm(look):
    g = look["build"]
    mat = "Skin" if look["sleeves"] == "short" else "Top"
    return limb(FOREARM + 0.01, 0.044 * g, 0.034 * g, [mat, "Skin"], splits=[0.9] if mat == "Top" else [])


def hand(look):
    m = loft([(0.01, 0.016, 0.03, 0.0), (-0.03, 0.02, 0.042, 0.005), (-0.09, 0.017, 0.038, 0.005),
              (-0.115, 0.01, 0.022, 0.0)], 8, "Skin")
    m.extend(ellipsoid((0.013, 0.03, 0.014), (0, -0.035, 0.042), "Skin", segs=6, rings=3))  # the thumb
    return m


def thigh(look):
    g = look["build"]
    if look["legs"] == "shorts":
        return limb(THIGH, 0.075 * g, 0.055 * g, ["Bottom", "Skin"], splits=[0.5])
    if look["legs"] == "skirt":
        return limb(THIGH, 0.07 * g, 0.052 * g, ["Bottom", "Socks"], splits=[0.45])
    return limb(THIGH, 0.075 * g, 0.058 * g, ["Top" if look.get("coat") else "Bottom", "Bottom"],
                splits=[0.8] if look.get("coat") else [])


def shin(look):
    g = look["build"]
    length = SHIN - 0.05
    if look["legs"] == "shorts":
        return limb(length, 0.056 * g, 0.04 * g, ["Skin", "Socks" if "socks" in look else "Skin"], splits=[0.7])
    if look["legs"] == "skirt":
        return limb(length, 0.052 * g, 0.038 * g, ["Socks"])
    return limb(length, 0.058 * g, 0.045 * g, ["Bottom"])


def foot(look):
    return loft([(0.0, 0.047, 0.125, 0.06), (0.045, 0.046, 0.12, 0.06), (0.08, 0.036, 0.075, 0.0)], 10, "Shoes")


MAKERS = {"Pelvis": pelvis, "Torso": torso, "Neck": neck, "Head": head, "UpperArm_L": upper_arm,
          "Forearm_L": forearm, "Hand_L": hand, "Thigh_L": thigh, "Shin_L": shin, "Foot_L": foot}


def person(look):
    """Every segment's mesh round its own joint, by segment name (twins left out)."""
    return {name: MAKERS[name](look) for name, (_, twin) in SEGMENTS.items() if twin is None}


def build_named(name, out_path):
    look = LOOKS[name[len("person_"):]]
    blend.reset()
    colors = dict(_colors(look), material="Person")
    meshes = person(look)
    made = {}
    for seg, (joint, twin) in SEGMENTS.items():
        if twin is None:
            local = meshes[seg]
            placed = local.transformed(lambda v, j=joint: (v[0] + j[0], v[1] + j[1], v[2] + j[2]))
            made[seg] = blend.node(seg, placed, pivot=joint, colors=colors)
            blend.smooth(made[seg], 50)
        else:
            blend.twin(seg, made[twin], pivot=joint)
    blend.export(out_path, colors=True)
