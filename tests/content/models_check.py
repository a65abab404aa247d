#!/usr/bin/env python3
"""Checks the committed models (assets/models/*.glb) against the conventions the game loads them
by (tools/models/README.md), reading each file's JSON chunk and accessors with plain Python:
the nodes each kind needs, the bus bodies' length and width against the buses' own figures, the
wheels' radius, which side the doors and the driver are on, the people's skins on the rig's
joints, triangle budgets, emissive lamps and embedded textures. Prints one line per fault, naming the file and the node, and exits 1.

    models_check.py [MODELS_DIR]      # default: assets/models
    models_check.py --self-test       # the check catches the faults it is for
"""
import glob
import json
import os
import struct
import sys

ROOT = os.path.normpath(os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", ".."))
sys.path.insert(0, os.path.join(ROOT, "tools", "models"))
from layout import B, CAR_SHELL, CAR_WHEEL_R, SEATS  # noqa: E402

BUDGET_BYTES = 15 * 1024 * 1024
LAMPS = [f"{lamp}_{side}" for lamp in ("Headlight", "BrakeLight", "Indicator") for side in ("L", "R")]
BUS_NODES = ["Body", "Wheel", "Door_Closed", "Door_Open", "SteeringWheel", "Needle"] + LAMPS
BUS_PLACES = ["DriverSeat", "CockpitEye"] + [f"Seat_{k}" for k in range(SEATS)]
PROPS = {  # name: (nodes it must have, triangle budget); facade modules match by prefix
    "stop_shelter": (["Body"], 1200), "street_lamp": (["Body", "Lamp"], 1200),
    "traffic_light": (["Body", "Red", "Amber", "Green"], 1200), "bench": (["Body"], 1200),
    "bin": (["Body"], 1200), "tree_broadleaf": (["Body"], 1500), "tree_pine": (["Body"], 1500),
    "fence": (["Body"], 1200), "farmhouse": (["Body"], 1200), "windmill": (["Body", "Sails"], 1200),
    "facade_": (["Body"], 600), "bridge": (["Body"], 1200), "crossing": (["Body"], 200),
    "animal_": (["Body"], 1500),
}
CARS = {"car_saloon", "car_hatchback", "car_taxi", "car_van", "car_lorry"}

# Person models: one skinned mesh on a skeleton whose joints stand at the rig's (render/rig/
# humanoid.h's RigMeasures at 1.8 m), in the game's frame; glTF holds x mirrored. Each joint:
# (name, its rest place, or None where the rig does not fix it).
PERSON_H = 1.8
_HIP, _CHEST = 0.51 * PERSON_H, 0.79 * PERSON_H
_SHOULDER, _HIPJ = _CHEST - 0.02 * PERSON_H, _HIP - 0.02 * PERSON_H
_ARM, _FORE, _THIGH = 0.17 * PERSON_H, 0.16 * PERSON_H, 0.245 * PERSON_H
PERSON_JOINTS = [("Hips", (0, _HIP, 0)), ("Spine", None), ("Chest", None), ("Neck", (0, _CHEST, 0)),
                 ("Head", (0, _CHEST + 0.05 * PERSON_H, 0))]
for _side, _x, _hx in (("L", -0.11 * PERSON_H, -0.055 * PERSON_H), ("R", 0.11 * PERSON_H, 0.055 * PERSON_H)):
    PERSON_JOINTS += [(f"UpperArm_{_side}", (_x, _SHOULDER, 0)), (f"Forearm_{_side}", (_x, _SHOULDER - _ARM, 0)),
                      (f"Hand_{_side}", (_x, _SHOULDER - _ARM - _FORE, 0)), (f"Thigh_{_side}", (_hx, _HIPJ, 0)),
                      (f"Shin_{_side}", (_hx, _HIPJ - _THIGH, 0)), (f"Foot_{_side}", None)]
# Where two bones meet, some vertices must follow both: a skin weighted rigidly opens gaps there.
PERSON_BENDS = [("Chest", "Neck"), ("Neck", "Head")] + [
    (a + s, b + s) for s in ("_L", "_R") for a, b in (("UpperArm", "Forearm"), ("Forearm", "Hand"), ("Thigh", "Shin"),
                                                      ("Shin", "Foot"))] + [("Hips", "Thigh_L"), ("Chest", "UpperArm_R")]
PERSON_CLIPS = {"idle": (2.0, 8.0), "walk": (0.8, 1.3), "sit": (0.0, 10.0), "wave": (1.0, 6.0)}  # seconds, lo..hi
PERSON_TRIANGLES = 1500


def read_glb(data):
    magic, version, length = struct.unpack_from("<4sII", data, 0)
    if magic != b"glTF" or version != 2:
        raise ValueError("not a glTF 2 binary")
    off, doc, binary = 12, None, b""
    while off < length:
        size, kind = struct.unpack_from("<I4s", data, off)
        chunk = data[off + 8:off + 8 + size]
        if kind == b"JSON":
            doc = json.loads(chunk)
        elif kind == b"BIN\x00":
            binary = chunk
        off += 8 + size
    if doc is None:
        raise ValueError("no JSON chunk")
    return doc, binary


_COMPONENTS = {"SCALAR": 1, "VEC2": 2, "VEC3": 3, "VEC4": 4, "MAT4": 16}
_FORMATS = {5126: ("f", 4, 1.0), 5121: ("B", 1, 255.0), 5123: ("H", 2, 65535.0), 5125: ("I", 4, 1.0)}


class Model:
    def __init__(self, name, doc, binary=b""):
        self.name, self.doc, self.binary = name, doc, binary
        nodes = doc.get("nodes", [])
        scene = doc.get("scenes", [{}])[doc.get("scene", 0)]
        self.top = {nodes[i].get("name"): nodes[i] for i in scene.get("nodes", [])}
        self.all = {n.get("name"): n for n in nodes}

    def meshes_under(self, node):
        out, stack = [], [node]
        while stack:
            n = stack.pop()
            if "mesh" in n:
                out.append(self.doc["meshes"][n["mesh"]])
            stack += [self.doc["nodes"][c] for c in n.get("children", [])]
        return out

    def accessor(self, index):
        """An accessor's elements as tuples of floats (normalised integers scaled to 0..1)."""
        acc = self.doc["accessors"][index]
        view = self.doc["bufferViews"][acc["bufferView"]]
        fmt, size, scale = _FORMATS[acc["componentType"]]
        n = _COMPONENTS[acc["type"]]
        stride = view.get("byteStride", size * n)
        start = view.get("byteOffset", 0) + acc.get("byteOffset", 0)
        out = []
        for k in range(acc["count"]):
            vals = struct.unpack_from(f"<{n}{fmt}", self.binary, start + k * stride)
            out.append(tuple(v / scale for v in vals) if acc.get("normalized") else vals)
        return out

    def triangles(self, node):
        total = 0
        for mesh in self.meshes_under(node):
            for prim in mesh["primitives"]:
                acc = prim.get("indices", prim["attributes"]["POSITION"])
                total += self.doc["accessors"][acc]["count"] // 3
        return total

    def bounds(self, node, material=None):
        """The node's own mesh bounds (node frame), optionally only a material's primitives."""
        lo, hi = [1e9] * 3, [-1e9] * 3
        for mesh in self.meshes_under(node):
            for prim in mesh["primitives"]:
                if material is not None and self.material_name(prim) != material:
                    continue
                acc = self.doc["accessors"][prim["attributes"]["POSITION"]]
                lo = [min(a, b) for a, b in zip(lo, acc["min"])]
                hi = [max(a, b) for a, b in zip(hi, acc["max"])]
        return (lo, hi) if lo[0] <= hi[0] else None

    def material_name(self, prim):
        if "material" not in prim:
            return None
        return self.doc["materials"][prim["material"]].get("name")

    def materials_of(self, node):
        return [self.doc["materials"][p["material"]] for m in self.meshes_under(node) for p in m["primitives"]
                if "material" in p]


def check_common(m, faults):
    for k, image in enumerate(m.doc.get("images", [])):
        if "uri" in image and not image["uri"].startswith("data:"):
            faults.append(f"{m.name}: image {image.get('name', k)} is an external file ({image['uri']}), not embedded")
        if "uri" in image:
            faults.append(f"{m.name}: image {image.get('name', k)} is a data URI; the .glb's buffer should hold it")
    for k, buf in enumerate(m.doc.get("buffers", [])):
        if "uri" in buf:
            faults.append(f"{m.name}: buffer {k} points outside the file ({buf['uri'][:40]})")


def need(m, names, faults, mesh=True):
    for n in names:
        node = m.top.get(n)
        if node is None:
            where = "is not a top-level node" if n in m.all else "is missing"
            faults.append(f"{m.name}: node {n} {where}")
        elif mesh and not m.meshes_under(node):
            faults.append(f"{m.name}: node {n} has no mesh")
        elif not mesh and "mesh" in node:
            faults.append(f"{m.name}: node {n} should be an empty (a place), but has a mesh")


def budget(m, node, limit, faults):
    if node in m.top:
        tris = m.triangles(m.top[node])
        if tris > limit:
            faults.append(f"{m.name}: node {node} has {tris} triangles, over its budget of {limit}")


def translation(m, node):
    return m.top[node].get("translation", [0.0, 0.0, 0.0]) if node in m.top else None


def check_wheel(m, radius, faults):
    if "Wheel" not in m.top:
        return
    b = m.bounds(m.top["Wheel"])
    r = (b[1][1] - b[0][1]) / 2 if b else 0.0
    if abs(r - radius) > 0.03:
        faults.append(f"{m.name}: node Wheel has radius {r:.3f} m, the physics' wheel is {radius} m")
    if b and abs(b[1][0] + b[0][0]) > 0.01:
        faults.append(f"{m.name}: node Wheel is not centred on its origin across its axle (x {b[0][0]:.3f}..{b[1][0]:.3f})")
    budget(m, "Wheel", 400, faults)


def check_bus(m, info, faults):
    need(m, BUS_NODES, faults)
    need(m, BUS_PLACES, faults, mesh=False)
    L = info["length"]
    if "Body" in m.top:
        body = m.top["Body"]
        b = m.bounds(body)
        if b:
            length = b[1][2] - b[0][2]
            if abs(length - L) > 0.3:
                faults.append(f"{m.name}: node Body is {length:.2f} m long, the bus is {L} m")
            if b[0][1] < 0.25 or b[1][1] > 0.3 + B.HEIGHT + 0.4:
                faults.append(f"{m.name}: node Body spans height {b[0][1]:.2f}..{b[1][1]:.2f} m, not the body's 0.3..{0.3 + B.HEIGHT}")
        paint = m.bounds(body, "Paint")
        if paint is None:
            faults.append(f"{m.name}: node Body has no material named Paint")
        else:
            width = paint[1][0] - paint[0][0]
            if abs(width - 2.5) > 0.1:
                faults.append(f"{m.name}: node Body's painted shell is {width:.2f} m wide, not 2.5")
        names = {mat.get("name") for mat in m.materials_of(body)}
        if "Glass" not in names:
            faults.append(f"{m.name}: node Body has no material named Glass")
        for mat in m.materials_of(body):
            if mat.get("name") == "Glass" and mat.get("alphaMode") != "BLEND":
                faults.append(f"{m.name}: material Glass is not alpha-blended")
        budget(m, "Body", 8000, faults)
    check_wheel(m, B.WHEEL_R, faults)
    if "Wheel" in m.top:
        names = {mat.get("name") for mat in m.materials_of(m.top["Wheel"])}
        for want in ("Tyre", "Rim"):
            if want not in names:
                faults.append(f"{m.name}: node Wheel has no material named {want}")
    # glTF x is the game's x mirrored: the doors (game +x) have negative glTF x, the front +z.
    door = translation(m, "Door_Closed")
    if door and not door[0] < -1.0:
        faults.append(f"{m.name}: node Door_Closed sits at glTF x {door[0]:.2f}; the doors belong on the game's "
                      "right (+x), glTF -x: is the model mirrored?")
    if door and abs(door[2] - (L / 2 - 1.6)) > 0.05:
        faults.append(f"{m.name}: node Door_Closed is at z {door[2]:.2f}, the scenes' door spot is {L / 2 - 1.6:.2f}")
    eye = translation(m, "CockpitEye")
    if eye and not eye[0] > 0:
        faults.append(f"{m.name}: node CockpitEye is not on the driver's side (the game's left, glTF +x)")
    for side in ("L", "R"):
        for lamp, front in (("Headlight", True), ("Indicator", True), ("BrakeLight", False)):
            t = translation(m, f"{lamp}_{side}")
            if t is None:
                continue
            if (t[2] > 0) != front:
                faults.append(f"{m.name}: node {lamp}_{side} is at the {'rear' if front else 'front'}")
            if (t[0] > 0) != (side == "L"):
                faults.append(f"{m.name}: node {lamp}_{side} is on the wrong side (glTF x {t[0]:.2f})")
            mats = m.materials_of(m.top[f"{lamp}_{side}"])
            if not any(max(mat.get("emissiveFactor", [0, 0, 0])) > 0 for mat in mats):
                faults.append(f"{m.name}: node {lamp}_{side} has no emissive material")


def check_car(m, faults):
    need(m, ["Body", "Wheel"], faults)
    check_wheel(m, CAR_WHEEL_R, faults)
    budget(m, "Body", 2500, faults)
    if "Body" in m.top:
        b = m.bounds(m.top["Body"])
        # Mirrors included; the van and the lorry are wider than the shell (a lane is 3.5 m).
        width = b[1][0] - b[0][0] if b else 0.0
        if b and not CAR_SHELL[0] - 0.2 <= width <= 2.6:
            faults.append(f"{m.name}: node Body is {width:.2f} m wide; the traffic car's shell is {CAR_SHELL[0]}, "
                          "a car's model at most 2.6")
        if b and b[0][1] > 0.35:
            faults.append(f"{m.name}: node Body floats: its lowest point is {b[0][1]:.2f} m up")


def check_prop(m, faults):
    for key, (nodes, limit) in PROPS.items():
        if m.name == key or (key.endswith("_") and m.name.startswith(key)):
            need(m, nodes, faults)
            for n in nodes:
                budget(m, n, limit, faults)
            if m.name != "tree_broadleaf" and m.name != "tree_pine":
                total = sum(m.triangles(node) for node in m.top.values())
                if total > limit and len(nodes) > 1:
                    faults.append(f"{m.name}: {total} triangles in all, over its budget of {limit}")
            for n in nodes[1:]:
                if n in m.top and not any(max(mat.get("emissiveFactor", [0, 0, 0])) > 0
                                          for mat in m.materials_of(m.top[n])):
                    if m.name != "windmill":
                        faults.append(f"{m.name}: node {n} has no emissive material")
            return
    faults.append(f"{m.name}: not a model the conventions know (bus_*, car_*, or a listed prop)")


def _rest_place(ibm):
    """Where a joint stands at rest, from its inverse bind matrix (column-major 4x4)."""
    r = [[ibm[c * 4 + row] for c in range(3)] for row in range(3)]  # r[row][col]
    t = ibm[12:15]
    return [-sum(r[k][i] * t[k] for k in range(3)) for i in range(3)]


def check_person(m, faults):
    skinned = [n for n in m.doc.get("nodes", []) if "mesh" in n and "skin" in n]
    if len(skinned) != 1:
        faults.append(f"{m.name}: {len(skinned)} skinned mesh nodes, not one skinned mesh for the whole person")
        return
    body = skinned[0]
    prims = m.doc["meshes"][body["mesh"]]["primitives"]
    total = sum(m.triangles(node) for node in m.top.values())
    if total > PERSON_TRIANGLES:
        faults.append(f"{m.name}: {total} triangles in all, over a person's budget of {PERSON_TRIANGLES}")
    # Clothes are vertex colours under one material: the whole person is one draw.
    if len(prims) != 1 or m.material_name(prims[0]) != "Person" or "COLOR_0" not in prims[0]["attributes"]:
        faults.append(f"{m.name}: node {body.get('name')} is not one primitive in Person with its clothes as vertex colours")
    attrs = prims[0]["attributes"]
    if "JOINTS_0" not in attrs or "WEIGHTS_0" not in attrs:
        faults.append(f"{m.name}: node {body.get('name')} has no JOINTS_0/WEIGHTS_0")
        return
    skin = m.doc["skins"][body["skin"]]
    names = [m.doc["nodes"][j].get("name") for j in skin["joints"]]
    for name, _ in PERSON_JOINTS:
        if name not in names:
            faults.append(f"{m.name}: the skeleton has no joint {name}")
    if "inverseBindMatrices" not in skin:
        faults.append(f"{m.name}: the skin has no inverse bind matrices")
        return
    places = {n: _rest_place(ibm) for n, ibm in zip(names, m.accessor(skin["inverseBindMatrices"]))}
    for name, joint in PERSON_JOINTS:
        if joint is None or name not in places:
            continue
        t, want = places[name], (-joint[0], joint[1], joint[2])  # glTF x is the game's mirrored
        if max(abs(a - b) for a, b in zip(t, want)) > 0.01:
            side = " (left and right swapped?)" if abs(t[0] + want[0]) < 0.01 and want[0] != 0 else ""
            faults.append(f"{m.name}: joint {name} stands at {[round(v, 3) for v in t]}, not at its rig joint "
                          f"{[round(v, 3) for v in want]}{side}")
    joints, weights = m.accessor(attrs["JOINTS_0"]), m.accessor(attrs["WEIGHTS_0"])
    shared = {pair: 0 for pair in PERSON_BENDS}
    for js, ws in zip(joints, weights):
        if abs(sum(ws) - 1.0) > 0.02:
            faults.append(f"{m.name}: a vertex's weights add up to {sum(ws):.3f}, not 1")
            break
        on = {names[int(j)] for j, w in zip(js, ws) if w >= 0.2 and int(j) < len(names)}
        for a, b in PERSON_BENDS:
            if a in on and b in on:
                shared[(a, b)] += 1
    for (a, b), count in shared.items():
        if count == 0 and a in names and b in names:
            faults.append(f"{m.name}: no vertex follows both {a} and {b}: the skin is rigid where they meet")
    clips = {a.get("name"): a for a in m.doc.get("animations", [])}
    for clip, (lo, hi) in PERSON_CLIPS.items():
        if clip not in clips:
            faults.append(f"{m.name}: no animation named {clip}")
            continue
        inputs = [m.doc["accessors"][s["input"]] for s in clips[clip]["samplers"]]
        length = max((acc.get("max", [0])[0] for acc in inputs), default=0.0)
        if not lo <= length <= hi:
            faults.append(f"{m.name}: animation {clip} lasts {length:.2f} s, not {lo}..{hi} s")
        targets = {m.doc["nodes"][c["target"]["node"]].get("name") for c in clips[clip]["channels"]}
        if not targets & set(names):
            faults.append(f"{m.name}: animation {clip} moves none of the skeleton's joints")


def check_model(name, data):
    faults = []
    try:
        doc, binary = read_glb(data)
    except (ValueError, struct.error, json.JSONDecodeError) as e:
        return [f"{name}: unreadable: {e}"]
    m = Model(name, doc, binary)
    check_common(m, faults)
    buses = {f"bus_{b['name'].lower()}": b for b in B.BUSES}
    if name in buses:
        check_bus(m, buses[name], faults)
    elif name in CARS:
        check_car(m, faults)
    elif name.startswith("person_"):
        try:
            check_person(m, faults)
        except (KeyError, IndexError, struct.error) as e:
            faults.append(f"{name}: its skin cannot be read: {e!r}")
    else:
        check_prop(m, faults)
    return faults


def check_dir(folder):
    faults, total = [], 0
    paths = sorted(glob.glob(os.path.join(folder, "*.glb")))
    names = {os.path.splitext(os.path.basename(p))[0] for p in paths}
    for b in B.BUSES:
        want = f"bus_{b['name'].lower()}"
        if want not in names:
            faults.append(f"{want}: missing from {folder}")
    for p in paths:
        with open(p, "rb") as f:
            data = f.read()
        total += len(data)
        faults += check_model(os.path.splitext(os.path.basename(p))[0], data)
    if total > BUDGET_BYTES:
        faults.append(f"{folder}: {total / 1e6:.1f} MB of models, over the {BUDGET_BYTES / 1e6:.0f} MB budget")
    return faults, len(paths)


def _glb(doc, binary=b""):
    js = json.dumps(doc).encode()
    js += b" " * (-len(js) % 4)
    binary += b"\0" * (-len(binary) % 4)
    bin_chunk = struct.pack("<I4s", len(binary), b"BIN\0") + binary if binary else b""
    return (struct.pack("<4sII", b"glTF", 2, 12 + 8 + len(js) + len(bin_chunk)) + struct.pack("<I4s", len(js), b"JSON")
            + js + bin_chunk)


def person_self_test():
    """A minimal good skinned person (a triangle per bend, weighted across it), then one fault at a time."""
    def good():
        names = [n for n, _ in PERSON_JOINTS]
        place = {n: (p if p else (0.0, 1.1, 0.0)) for n, p in PERSON_JOINTS}
        doc = {"asset": {"version": "2.0"}, "scene": 0, "nodes": [], "meshes": [], "accessors": [], "bufferViews": [],
               "buffers": [], "skins": [], "animations": [], "materials": [{"name": "Person"}]}
        chunks = []

        def add(fmt, rows, kind, comp, **extra):
            data = b"".join(struct.pack(f"<{len(r)}{fmt}", *r) for r in rows)
            offset = sum(len(c) for c in chunks)
            chunks.append(data + b"\0" * (-len(data) % 4))
            doc["bufferViews"].append({"buffer": 0, "byteOffset": offset, "byteLength": len(data)})
            doc["accessors"].append({"bufferView": len(doc["bufferViews"]) - 1, "count": len(rows), "type": kind,
                                     "componentType": comp, **extra})
            return len(doc["accessors"]) - 1
        for n in names:
            x, y, z = place[n]
            doc["nodes"].append({"name": n, "translation": [-x, y, z]})
        ibm = add("f", [(1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, x, -place[n][1], -place[n][2], 1)
                        for n in names for x in [place[n][0]]], "MAT4", 5126)
        doc["skins"].append({"joints": list(range(len(names))), "inverseBindMatrices": ibm})
        tris = [(names.index(a), names.index(b)) for a, b in PERSON_BENDS]
        pos = add("f", [(0.0, 1.0, 0.0), (0.1, 1.0, 0.0), (0.0, 1.1, 0.0)] * len(tris), "VEC3", 5126,
                  min=[0, 1, 0], max=[0.1, 1.1, 0])
        col = add("f", [(1, 1, 1, 1)] * 3 * len(tris), "VEC4", 5126)
        jnt = add("B", [(a, b, 0, 0) for a, b in tris for _ in range(3)], "VEC4", 5121)
        wgt = add("f", [(0.5, 0.5, 0, 0)] * 3 * len(tris), "VEC4", 5126)
        doc["meshes"].append({"primitives": [{"attributes": {"POSITION": pos, "COLOR_0": col, "JOINTS_0": jnt,
                                                              "WEIGHTS_0": wgt}, "material": 0}]})
        doc["nodes"].append({"name": "Body", "mesh": 0, "skin": 0})
        for clip, (lo, hi) in PERSON_CLIPS.items():
            t = add("f", [(0.0,), ((lo + hi) / 2,)], "SCALAR", 5126, min=[0.0], max=[(lo + hi) / 2])
            r = add("f", [(0, 0, 0, 1), (0, 0, 0, 1)], "VEC4", 5126)
            doc["animations"].append({"name": clip, "samplers": [{"input": t, "output": r}],
                                      "channels": [{"sampler": 0, "target": {"node": 0, "path": "rotation"}}]})
        root = len(doc["nodes"])
        doc["nodes"].append({"name": "Skeleton", "children": list(range(root))})
        doc["scenes"] = [{"nodes": [root]}]
        binary = b"".join(chunks)
        doc["buffers"].append({"byteLength": len(binary)})
        return doc, binary

    def node(doc, n):
        return next(x for x in doc["nodes"] if x["name"] == n)

    def swap_sides(doc, binary):
        """The left and right arms' rest places swapped: the skin is mirrored."""
        acc = doc["accessors"][doc["skins"][0]["inverseBindMatrices"]]
        names = [doc["nodes"][j]["name"] for j in doc["skins"][0]["joints"]]
        b = bytearray(binary)
        for n in ("Hand_L", "Hand_R"):
            at = doc["bufferViews"][acc["bufferView"]]["byteOffset"] + names.index(n) * 64 + 48
            x = struct.unpack_from("<f", b, at)[0]
            struct.pack_into("<f", b, at, -x)
        return bytes(b)

    def rigid(doc, binary):
        """Every vertex on one joint."""
        acc = doc["accessors"][doc["meshes"][0]["primitives"][0]["attributes"]["WEIGHTS_0"]]
        b = bytearray(binary)
        start = doc["bufferViews"][acc["bufferView"]]["byteOffset"]
        for k in range(acc["count"]):
            struct.pack_into("<4f", b, start + k * 16, 1, 0, 0, 0)
        return bytes(b)

    def no_wave(doc, binary):
        doc["animations"] = [a for a in doc["animations"] if a["name"] != "wave"]

    def slow_walk(doc, binary):
        walk = next(a for a in doc["animations"] if a["name"] == "walk")
        doc["accessors"][walk["samplers"][0]["input"]]["max"] = [3.0]

    def no_neck(doc, binary):
        node(doc, "Neck")["name"] = "Collar"

    def garment_material(doc, binary):
        doc["materials"].append({"name": "Top"})
        doc["meshes"][0]["primitives"][0]["material"] = 1

    def heavy(doc, binary):
        acc = doc["accessors"][doc["meshes"][0]["primitives"][0]["attributes"]["POSITION"]]
        acc["count"] = 1600 * 3

    def segments(doc, binary):
        """The old rigid segments: no skin at all."""
        del node(doc, "Body")["skin"]

    cases = [
        ("none", lambda d, b: None, None),
        ("no skin", segments, "0 skinned mesh nodes"),
        ("sides swapped", swap_sides, "left and right swapped"),
        ("rigid weights", rigid, "no vertex follows both UpperArm_L and Forearm_L"),
        ("no wave", no_wave, "no animation named wave"),
        ("walk too slow", slow_walk, "animation walk lasts 3.00 s"),
        ("no neck joint", no_neck, "the skeleton has no joint Neck"),
        ("over budget", heavy, "over a person's budget"),
        ("a material per garment", garment_material, "not one primitive in Person"),
    ]
    failures = []
    for what, mutate, words in cases:
        doc, binary = good()
        binary = mutate(doc, binary) or binary
        faults = check_model("person_test", _glb(doc, binary))
        if words is None and faults:
            failures.append(f"self-test person '{what}': a good model was faulted: {faults}")
        elif words is not None and not any(words in f for f in faults):
            failures.append(f"self-test person '{what}': expected a fault saying '{words}', got {faults}")
    return failures, len(cases)


def self_test():
    """A minimal good bus built in memory, then one fault at a time: each must be reported."""
    info = B.BUSES[0]
    L = info["length"]
    name = f"bus_{info['name'].lower()}"

    def good():
        accessors, meshes, nodes = [], [], []

        def mesh(lo, hi, mat, tris=12):
            accessors.append({"count": tris * 3, "min": lo, "max": hi, "type": "VEC3", "componentType": 5126})
            meshes.append({"primitives": [{"attributes": {"POSITION": len(accessors) - 1}, "material": mat}]})
            return len(meshes) - 1

        mats = [{"name": "Paint"}, {"name": "Glass", "alphaMode": "BLEND"}, {"name": "Tyre"}, {"name": "Rim"},
                {"name": "Lamp", "emissiveFactor": [1, 1, 1]}]
        body = mesh([-1.25, 0.3, -L / 2], [1.25, 3.2, L / 2], 0)
        meshes[body]["primitives"].append({"attributes": {"POSITION": body}, "material": 1})
        wheel = mesh([-0.17, -0.5, -0.5], [0.17, 0.5, 0.5], 2)
        meshes[wheel]["primitives"].append({"attributes": {"POSITION": wheel}, "material": 3})
        nodes.append({"name": "Body", "mesh": body})
        nodes.append({"name": "Wheel", "mesh": wheel})
        for n, t in (("Door_Closed", [-1.27, 0, L / 2 - 1.6]), ("Door_Open", [-1.27, 0, L / 2 - 1.6]),
                     ("SteeringWheel", [0.6, 1.9, L / 2 - 1]), ("Needle", [0.6, 2, L / 2 - 0.7])):
            nodes.append({"name": n, "mesh": mesh([-0.1] * 3, [0.1] * 3, 0), "translation": t})
        for lamp in LAMPS:
            x = 0.7 if lamp.endswith("_L") else -0.7
            z = -L / 2 if lamp.startswith("Brake") else L / 2
            nodes.append({"name": lamp, "mesh": mesh([-0.1] * 3, [0.1] * 3, 4), "translation": [x, 0.8, z]})
        for n in BUS_PLACES:
            nodes.append({"name": n, "translation": [0.6, 1.8, 0]})
        return {"asset": {"version": "2.0"}, "scene": 0, "scenes": [{"nodes": list(range(len(nodes)))}],
                "nodes": nodes, "meshes": meshes, "accessors": accessors, "materials": mats}

    def node(doc, n):
        return next(x for x in doc["nodes"] if x["name"] == n)

    def drop(n):
        def f(doc):
            k = doc["nodes"].index(node(doc, n))
            doc["scenes"][0]["nodes"].remove(k)
        return f

    def set_(n, key, value):
        def f(doc):
            node(doc, n)[key] = value
        return f

    def body_acc(lo, hi):
        def f(doc):
            doc["accessors"][0]["min"], doc["accessors"][0]["max"] = lo, hi
        return f

    def external_image(doc):
        doc["images"] = [{"name": "livery", "uri": "livery.png"}]

    def many_tris(doc):
        doc["accessors"][0]["count"] = 9000 * 3

    cases = [  # (what breaks, mutation, words the report must hold)
        ("none", lambda d: None, None),
        ("no wheel", drop("Wheel"), "node Wheel is not a top-level node"),
        ("body too short", body_acc([-1.25, 0.3, -4], [1.25, 3.2, 4]), "node Body is 8.00 m long"),
        ("body too wide", body_acc([-1.5, 0.3, -L / 2], [1.5, 3.2, L / 2]), "3.00 m wide"),
        ("mirrored", set_("Door_Closed", "translation", [1.27, 0, L / 2 - 1.6]), "is the model mirrored"),
        ("lamp at the back", set_("Headlight_L", "translation", [0.7, 0.8, -L / 2]), "Headlight_L is at the rear"),
        ("seat with a mesh", set_("Seat_0", "mesh", 0), "Seat_0 should be an empty"),
        ("external texture", external_image, "external file"),
        ("over budget", many_tris, "over its budget of 8000"),
    ]
    failures, person_cases = person_self_test()
    for what, mutate, words in cases:
        doc = good()
        mutate(doc)
        faults = check_model(name, _glb(doc))
        if words is None and faults:
            failures.append(f"self-test '{what}': a good model was faulted: {faults}")
        elif words is not None and not any(words in f for f in faults):
            failures.append(f"self-test '{what}': expected a fault saying '{words}', got {faults}")
    for f in failures:
        print(f)
    print("self-test:", "failed" if failures else f"{len(cases) + person_cases} cases held")
    return 1 if failures else 0


def main(argv):
    if "--self-test" in argv:
        return self_test()
    folder = argv[1] if len(argv) > 1 else os.path.join(ROOT, "assets", "models")
    faults, count = check_dir(folder)
    for f in faults:
        print(f)
    print(f"{count} models checked, {len(faults)} fault(s)")
    return 1 if faults else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
