#!/usr/bin/env python3
"""Checks the committed models (assets/models/*.glb) against the conventions the game loads them
by (tools/models/README.md), reading each file's JSON chunk and accessors with plain Python:
the nodes each kind needs, the bus bodies' length and width against the buses' own figures, the
wheels' radius, which side the doors and the driver are on, the people's segments on the rig's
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

# Person models: the rig's joints at 1.8 m (render/rig/humanoid.h's RigMeasures), in the game's
# frame; glTF holds x mirrored. Each segment: (node, its joint, the far joint's drop along -y
# for a hanging limb, or None).
PERSON_H = 1.8
_HIP, _CHEST = 0.51 * PERSON_H, 0.79 * PERSON_H
_SHOULDER, _HIPJ = _CHEST - 0.02 * PERSON_H, _HIP - 0.02 * PERSON_H
_ARM, _FORE, _THIGH = 0.17 * PERSON_H, 0.16 * PERSON_H, 0.245 * PERSON_H
PERSON_SEGMENTS = [("Pelvis", (0, _HIP, 0), None), ("Torso", (0, _HIP, 0), None), ("Neck", (0, _CHEST, 0), None),
                   ("Head", (0, _CHEST + 0.05 * PERSON_H + 0.065 * PERSON_H, 0), None)]
for _side, _x in (("L", -0.11 * PERSON_H), ("R", 0.11 * PERSON_H)):
    PERSON_SEGMENTS += [(f"UpperArm_{_side}", (_x, _SHOULDER, 0), _ARM), (f"Forearm_{_side}", (_x, _SHOULDER - _ARM, 0), _FORE),
                        (f"Hand_{_side}", (_x, _SHOULDER - _ARM - _FORE, 0), None)]
for _side, _x in (("L", -0.055 * PERSON_H), ("R", 0.055 * PERSON_H)):
    PERSON_SEGMENTS += [(f"Thigh_{_side}", (_x, _HIPJ, 0), _THIGH), (f"Shin_{_side}", (_x, _HIPJ - _THIGH, 0), None),
                        (f"Foot_{_side}", (_x, 0.0, 0), None)]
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


class Model:
    def __init__(self, name, doc):
        self.name, self.doc = name, doc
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


def check_person(m, faults):
    need(m, [n for n, _, _ in PERSON_SEGMENTS], faults)
    total = sum(m.triangles(node) for node in m.top.values())
    if total > PERSON_TRIANGLES:
        faults.append(f"{m.name}: {total} triangles in all, over a person's budget of {PERSON_TRIANGLES}")
    for name, joint, drop in PERSON_SEGMENTS:
        if name not in m.top:
            continue
        t = translation(m, name)
        want = (-joint[0], joint[1], joint[2])  # glTF x is the game's mirrored
        if max(abs(a - b) for a, b in zip(t, want)) > 0.01:
            side = " (left and right swapped?)" if abs(t[0] + want[0]) < 0.01 and want[0] != 0 else ""
            faults.append(f"{m.name}: node {name} stands at {[round(v, 3) for v in t]}, not at its rig joint "
                          f"{[round(v, 3) for v in want]}{side}")
        b = m.bounds(m.top[name])
        if b and drop is not None and abs(-b[0][1] - drop) > 0.03:
            faults.append(f"{m.name}: node {name} reaches {-b[0][1]:.3f} m down from its joint, the bone is {drop:.3f} m")
        if b and name.startswith("Foot") and abs(b[0][1]) > 0.005:
            faults.append(f"{m.name}: node {name}'s sole is at {b[0][1]:.3f} m, not on its joint (the ground)")
    for limb in ("UpperArm", "Forearm", "Hand", "Thigh", "Shin", "Foot"):
        left, right = m.top.get(f"{limb}_L"), m.top.get(f"{limb}_R")
        if left and right and left.get("mesh") != right.get("mesh"):
            faults.append(f"{m.name}: nodes {limb}_L and {limb}_R have meshes of their own; one shared mesh instances")
    # Clothes are vertex colours under one material: a segment is one draw, whatever its garments.
    for name, node in m.top.items():
        for mesh in m.meshes_under(node):
            for prim in mesh["primitives"]:
                if m.material_name(prim) != "Person" or "COLOR_0" not in prim["attributes"]:
                    faults.append(f"{m.name}: node {name} draws in {m.material_name(prim)} without vertex colours, "
                                  "not in Person with its clothes as vertex colours")
                    break


def check_model(name, data):
    faults = []
    try:
        doc, _ = read_glb(data)
    except (ValueError, struct.error, json.JSONDecodeError) as e:
        return [f"{name}: unreadable: {e}"]
    m = Model(name, doc)
    check_common(m, faults)
    buses = {f"bus_{b['name'].lower()}": b for b in B.BUSES}
    if name in buses:
        check_bus(m, buses[name], faults)
    elif name in CARS:
        check_car(m, faults)
    elif name.startswith("person_"):
        check_person(m, faults)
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


def _glb(doc):
    js = json.dumps(doc).encode()
    js += b" " * (-len(js) % 4)
    return struct.pack("<4sII", b"glTF", 2, 12 + 8 + len(js)) + struct.pack("<I4s", len(js), b"JSON") + js


def person_self_test():
    """A minimal good person, then one fault at a time."""
    def good():
        accessors, meshes, nodes = [], [], []
        shared = {}
        for name, joint, drop in PERSON_SEGMENTS:
            limb = name.split("_")[0]
            if limb in shared:
                mesh = shared[limb]
            else:
                lo = [-0.05, -(drop if drop else 0.1), -0.05]
                if name.startswith("Foot"):
                    lo[1] = 0.0
                accessors.append({"count": 60 * 3, "min": lo, "max": [0.05, 0.05, 0.1], "type": "VEC3", "componentType": 5126})
                meshes.append({"primitives": [{"attributes": {"POSITION": len(accessors) - 1, "COLOR_0": 0},
                                               "material": 0}]})
                mesh = len(meshes) - 1
                if "_" in name:
                    shared[limb] = mesh
            nodes.append({"name": name, "mesh": mesh, "translation": [-joint[0], joint[1], joint[2]]})
        return {"asset": {"version": "2.0"}, "scene": 0, "scenes": [{"nodes": list(range(len(nodes)))}],
                "nodes": nodes, "meshes": meshes, "accessors": accessors,
                "materials": [{"name": "Person"}, {"name": "Top"}]}

    def node(doc, n):
        return next(x for x in doc["nodes"] if x["name"] == n)

    def swap_sides(doc):
        for n in ("Hand_L", "Hand_R"):
            node(doc, n)["translation"][0] *= -1

    def short_thigh(doc):
        doc["accessors"][node(doc, "Thigh_L")["mesh"]]["min"][1] = -0.3

    def own_mesh(doc):
        doc["meshes"].append(doc["meshes"][node(doc, "Shin_R")["mesh"]])
        node(doc, "Shin_R")["mesh"] = len(doc["meshes"]) - 1

    def garment_material(doc):
        doc["meshes"][node(doc, "Torso")["mesh"]]["primitives"].append({"attributes": {"POSITION": 0}, "material": 1})

    def heavy(doc):
        doc["accessors"][0]["count"] = 1400 * 3

    cases = [
        ("none", lambda d: None, None),
        ("no head", lambda d: d["scenes"][0]["nodes"].remove(d["nodes"].index(node(d, "Head"))), "node Head is not a top-level node"),
        ("sides swapped", swap_sides, "left and right swapped"),
        ("thigh short of the knee", short_thigh, "node Thigh_L reaches 0.300 m down"),
        ("limbs not shared", own_mesh, "Shin_L and Shin_R have meshes of their own"),
        ("over budget", heavy, "over a person's budget"),
        ("a material per garment", garment_material, "node Torso draws in Top without vertex colours"),
    ]
    failures = []
    for what, mutate, words in cases:
        doc = good()
        mutate(doc)
        faults = check_model("person_test", _glb(doc))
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
