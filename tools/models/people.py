"""The game's people: one `person_<look>.glb` per look, one skinned mesh on a skeleton with the
clips "idle", "walk", "sit" and "wave".

The body is modelled as segments, each round its joint of the rig (render/rig/humanoid.h,
RigMeasures at 1.8 m; the renderer scales by height / 1.8): limbs hang along -y from their joint,
pelvis, torso and neck rise along +y, the head is centred on its joint facing +z, a foot stands
with its sole on the ground, toes +z. They are welded into one mesh by their weights: where two
bones meet, a vertex is shared by both, so the pieces bend as one surface (BONES, _weights).

Clothes, skin and hair are vertex colours under one white material, `Person`: a look is one
primitive, so a crowd costs one instanced draw a look however many garments it wears.

The clips are keyed rotations in the rest frame's axes, computed here frame by frame (CLIPS) and
turned into pose-bone keys by blend.action; all stand in place."""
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


# ---- the skeleton -------------------------------------------------------------------------------
ANKLE_Y = 0.08
SPINE_Y, CHEST_B_Y = HIP_Y + 0.18, HIP_Y + 0.34


def _bones():
    """(name, head, tail, parent) in the game frame at rest, parents first. The rig's joints: the
    hips, the chest's neck joint, the shoulders, elbows, wrists, hip joints and knees stand where
    render/rig/humanoid.h's RigMeasures put them at 1.8 m; the ankles stand over the foot's heel."""
    out = [("Hips", (0, HIP_Y, 0), (0, SPINE_Y, 0), None),
           ("Spine", (0, SPINE_Y, 0), (0, CHEST_B_Y, 0), "Hips"),
           ("Chest", (0, CHEST_B_Y, 0), (0, CHEST_Y, 0), "Spine"),
           ("Neck", (0, CHEST_Y, 0), (0, NECK_Y, 0), "Chest"),
           ("Head", (0, NECK_Y, 0), (0, HEAD_Y + 0.12, 0), "Neck")]
    for side, s in (("L", -1), ("R", 1)):
        x, hx = s * SHOULDER_X, s * HIP_X
        elbow, wrist = SHOULDER_Y - UPPER_ARM, SHOULDER_Y - UPPER_ARM - FOREARM
        knee = HIP_JOINT_Y - THIGH
        out += [(f"UpperArm_{side}", (x, SHOULDER_Y, 0), (x, elbow, 0), "Chest"),
                (f"Forearm_{side}", (x, elbow, 0), (x, wrist, 0), f"UpperArm_{side}"),
                (f"Hand_{side}", (x, wrist, 0), (x, wrist - 0.1, 0), f"Forearm_{side}"),
                (f"Thigh_{side}", (hx, HIP_JOINT_Y, 0), (hx, knee, 0), "Hips"),
                (f"Shin_{side}", (hx, knee, 0), (hx, ANKLE_Y, 0), f"Thigh_{side}"),
                (f"Foot_{side}", (hx, ANKLE_Y, 0), (hx, 0.03, 0.14), f"Shin_{side}")]
    return out


BONES = _bones()
HEADS = {name: head for name, head, _, _ in BONES}
PARENT = {name: parent for name, _, _, parent in BONES}


def _clamp(v, lo=0.0, hi=1.0):
    return max(lo, min(hi, v))


def _along_weights(bone, along, length, parent, child, r_parent, r_child):
    """A vertex `along` metres down its bone from the bone's head: half its weight on the parent at
    the head, half on the child at the tail, fading over r metres, so the two pieces meeting at a
    joint bend as one surface."""
    w = {}
    wp = _clamp(0.5 - along / (2 * r_parent)) if parent else 0.0
    wc = _clamp(0.5 + (along - length) / (2 * r_child)) if child else 0.0
    if wp > 0:
        w[parent] = wp
    if wc > 0:
        w[child] = wc
    w[bone] = max(0.0, 1.0 - wp - wc)
    return w


def _limb_weights(seg, side, v):
    """Weights of a vertex (game frame, at rest) of a limb segment, by the bones it spans."""
    kind = seg.split("_")[0]
    chain = {"UpperArm": ("Chest", "UpperArm", "Forearm", 0.05, 0.05), "Forearm": (None, "Forearm", "Hand", 0.05, 0.03),
             "Hand": (None, "Hand", None, 0.03, 0.03), "Thigh": ("Hips", "Thigh", "Shin", 0.07, 0.06),
             "Shin": (None, "Shin", "Foot", 0.06, 0.05)}[kind]
    parent, bone, child, rp, rc = chain
    name = f"{bone}_{side}"
    parent = PARENT[name] if parent is None else parent
    head = HEADS[name]
    tail = HEADS[f"{child}_{side}"] if child else (head[0], head[1] - 0.1, 0)
    along, length = head[1] - v[1], head[1] - tail[1]
    return _along_weights(name, along, length, parent, f"{child}_{side}" if child else None, rp, rc)


def _spine_weights(v, top="Chest"):
    """Hips, spine and chest by height, blended where they meet."""
    y = v[1]
    chain = [("Hips", HIP_Y, SPINE_Y), ("Spine", SPINE_Y, CHEST_B_Y), ("Chest", CHEST_B_Y, CHEST_Y)]
    k = 0 if y < SPINE_Y else 1 if y < CHEST_B_Y else 2
    name, lo, hi = chain[k]
    parent = chain[k - 1][0] if k > 0 else None
    child = chain[k + 1][0] if k < 2 else None
    return _along_weights(name, y - lo, hi - lo, parent, child, 0.06, 0.06)


def _weights(seg, v):
    side = seg[-1] if seg[-2:] in ("_L", "_R") else None
    if seg == "Pelvis":
        w = _spine_weights(v)
        # Below the hip joints the pelvis's sides follow the thighs (a skirt's hem too, half as much).
        if abs(v[0]) > 0.03:
            share = _clamp((HIP_JOINT_Y + 0.03 - v[1]) / 0.12, 0.0, 0.6)
            if share > 0:
                thigh = "Thigh_L" if v[0] < 0 else "Thigh_R"
                w = {k: x * (1 - share) for k, x in w.items()}
                w[thigh] = w.get(thigh, 0.0) + share
        return w
    if seg == "Torso":
        return _spine_weights(v)
    if seg == "Neck":
        # The neck is one ring at each end: both rings share their weight, so it bends along its length.
        return _along_weights("Neck", v[1] - CHEST_Y, NECK_Y - CHEST_Y, "Chest", "Head", 0.1, 0.1)
    if seg == "Head":
        return {"Head": 1.0}
    if seg.startswith("Foot"):
        share = _clamp((v[1] - 0.04) / 0.08, 0.0, 0.5)
        return {f"Foot_{side}": 1.0 - share, f"Shin_{side}": share} if share > 0 else {f"Foot_{side}": 1.0}
    return _limb_weights(seg, side, v)


def skinned_body(look):
    """The whole person as one mesh at rest (game frame), and each vertex's bone weights."""
    meshes = person(look)
    body, weights = S.Mesh(), []
    for seg, (joint, twin) in SEGMENTS.items():
        local = meshes[twin or seg]
        placed = local.transformed(lambda v, j=joint: (v[0] + j[0], v[1] + j[1], v[2] + j[2]))
        body.extend(placed)
        weights += [_weights(seg, v) for v in placed.verts]
    return body, weights


# ---- the clips ----------------------------------------------------------------------------------
FPS = 30


def _rx(a):
    c, s = math.cos(a), math.sin(a)
    return ((1, 0, 0), (0, c, -s), (0, s, c))


def _rz(a):
    c, s = math.cos(a), math.sin(a)
    return ((c, -s, 0), (s, c, 0), (0, 0, 1))


def _ry(a):
    c, s = math.cos(a), math.sin(a)
    return ((c, 0, s), (0, 1, 0), (-s, 0, c))


def _mul(a, b):
    return tuple(tuple(sum(a[i][k] * b[k][j] for k in range(3)) for j in range(3)) for i in range(3))


def _apply(m, v):
    return tuple(sum(m[i][k] * v[k] for k in range(3)) for i in range(3))


I3 = ((1, 0, 0), (0, 1, 0), (0, 0, 1))


def _limb(pitch, splay=0.0):
    """A hanging bone swung forward (+z) by `pitch` and out to the right (+x) by `splay` radians."""
    return _mul(_rz(splay), _rx(-pitch))


def _pose(hip=(0, 0), knee=(0, 0), shoulder=(0, 0), elbow=(0, 0), splay=0.1, lean=0.0, twist=0.0, foot=None,
          extra=None):
    """Local rotations (in the rest frame's axes) by bone; pairs are (left, right)."""
    rot = {"Hips": I3, "Spine": _mul(_rx(lean * 0.5), _ry(twist)), "Chest": _mul(_rx(lean * 0.5), _ry(twist)),
           "Neck": _rx(-lean * 0.6), "Head": _rx(-lean * 0.4)}
    for k, (side, s) in enumerate((("L", -1), ("R", 1))):
        rot[f"Thigh_{side}"] = _limb(hip[k])
        rot[f"Shin_{side}"] = _limb(-knee[k])
        # The foot stays near level under the swinging leg.
        rot[f"Foot_{side}"] = _limb(foot[k] if foot else -(hip[k] - knee[k]))
        rot[f"UpperArm_{side}"] = _limb(shoulder[k], s * splay)
        rot[f"Forearm_{side}"] = _limb(elbow[k], -s * splay * 0.5)
        rot[f"Hand_{side}"] = I3
    rot.update(extra or {})
    return rot


def _fk(rot, root=(0, 0, 0)):
    """Each bone's rotation and head in the character frame."""
    g, pos = {}, {}
    for name, head, _, parent in BONES:
        if parent is None:
            g[name], pos[name] = rot[name], tuple(h + r for h, r in zip(head, root))
        else:
            ph = HEADS[parent]
            off = _apply(g[parent], tuple(a - b for a, b in zip(head, ph)))
            g[name] = _mul(g[parent], rot[name])
            pos[name] = tuple(p + o for p, o in zip(pos[parent], off))
    return g, pos


def _grounded(rot):
    """The hips' offset that stands the lower foot's sole on the ground."""
    g, pos = _fk(rot)
    low = min(pos[f"Foot_{s}"][1] + _apply(g[f"Foot_{s}"], p)[1]
              for s in "LR" for p in ((0, -ANKLE_Y, -0.05), (0, -ANKLE_Y, 0.17)))
    return (0.0, -low, 0.0)


def walk(t):
    """The walk at its own pace: a stride of each leg in one second, in place."""
    ph = 2 * math.pi * t
    s = math.sin(ph)
    knee = (0.7 * _clamp(math.sin(ph + 0.5 * math.pi), 0, 1) ** 1.2, 0.7 * _clamp(math.sin(ph - 0.5 * math.pi), 0, 1) ** 1.2)
    rot = _pose(hip=(0.42 * s, -0.42 * s), knee=knee, shoulder=(-0.35 * s, 0.35 * s), elbow=(0.3, 0.3), splay=0.08,
                lean=0.06, twist=0.08 * s)
    return rot, _grounded(rot)


def idle(t):
    """Standing, breathing, a slow sway of weight from foot to foot (four seconds)."""
    b = math.sin(2 * math.pi * t / 4.0)
    sway = 0.03 * math.sin(2 * math.pi * t / 4.0 + 0.7)
    rot = _pose(shoulder=(0.05 + 0.02 * b, 0.05 + 0.02 * b), elbow=(0.15, 0.15), splay=0.12, lean=0.01 * b)
    rot["Hips"] = _rz(sway)
    for side in "LR":
        rot[f"Thigh_{side}"] = _mul(_rz(-sway), rot[f"Thigh_{side}"])
    rot["Spine"] = _mul(_rz(-sway * 0.7), rot["Spine"])
    return rot, _grounded(rot)


# Riders sit on the buses' seats: the cushion's top stands 0.44 m above the seat's place (its
# floor spot, tools/models/README.md), the thighs on it, the shins down to the floor.
SEAT_TOP = 0.44
THIGH_R = 0.075


def sit(t):
    hip_joint = SEAT_TOP + THIGH_R
    pitch = math.acos(_clamp((hip_joint - (HIP_JOINT_Y - THIGH)) / THIGH, -1, 1))
    rot = _pose(hip=(pitch, pitch), knee=(pitch, pitch), shoulder=(0.35, 0.35), elbow=(0.9, 0.9), splay=0.1,
                lean=-0.05, foot=(0.0, 0.0))
    return rot, (0.0, hip_joint - HIP_JOINT_Y, 0.0)


def wave(t):
    """Standing, the right hand raised and waving (three waves in two seconds)."""
    w = math.sin(2 * math.pi * 1.5 * t)
    rot, root = idle(t)
    rot["UpperArm_R"] = _mul(_rz(2.3), _rx(-0.35))
    rot["Forearm_R"] = _rz(0.55 + 0.35 * w)
    rot["Hand_R"] = _rz(0.15 * w)
    rot["Head"] = _mul(_ry(0.12), rot["Head"])
    return rot, root


# name: (pose at t seconds, seconds, loops)
CLIPS = {"idle": (idle, 4.0), "walk": (walk, 1.0), "sit": (sit, 1.0), "wave": (wave, 2.0)}


def clip_frames(name):
    fn, seconds = CLIPS[name]
    frames = int(round(seconds * FPS))
    return [(f, *fn(f / FPS)) for f in range(frames + 1)]


def build_named(name, out_path):
    look = LOOKS[name[len("person_"):]]
    blend.reset()
    colors = dict(_colors(look), material="Person")
    body, weights = skinned_body(look)
    arm = blend.armature("Skeleton", BONES)
    ob = blend.node("Body", body, colors=colors)
    blend.smooth(ob, 50)
    blend.skin(ob, arm, weights)
    for clip in CLIPS:
        blend.action(arm, clip, BONES, clip_frames(clip), FPS)
    # Skinned: only the body's own folds shade it (seated, a rider is off the ground).
    blend.export(out_path, colors=True, animations=True, occlusion=dict(reach=0.25, moving=("Body",), ground=False))
