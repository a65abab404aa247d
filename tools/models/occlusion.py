"""Ambient occlusion baked into an exported .glb, one value a vertex.

The game lights its scenes with a hemisphere ambient, which on its own leaves creases, eaves,
wheel arches and the foot of every prop as bright as open panels. Here each vertex looks out over
its hemisphere along a fixed set of directions and counts what it meets within `reach` metres (the
model's own opaque surfaces and the ground it stands on), nearer hits shading more. The result is
written into the file as `_OCCLUSION`: an unsigned byte a vertex (1 open .. 0 shut in), which the
game multiplies into the ambient light only, never the sun.

It works on the exported file rather than on Blender's meshes because the exporter splits and
reorders vertices; the values must line up with the vertices the game reads. Blender is needed only
for its ray caster (mathutils), so the bake stays fast and, with its fixed directions, deterministic.
"""
import json
import math
import struct

from mathutils import Vector
from mathutils.bvhtree import BVHTree

GLB_MAGIC, JSON_CHUNK, BIN_CHUNK = 0x46546C67, 0x4E4F534A, 0x004E4942
FLOAT, UNSIGNED_BYTE, UNSIGNED_SHORT, UNSIGNED_INT = 5126, 5121, 5123, 5125
COMPONENTS = {"SCALAR": 1, "VEC2": 2, "VEC3": 3, "VEC4": 4, "MAT4": 16}
FORMATS = {FLOAT: "f", UNSIGNED_BYTE: "B", UNSIGNED_SHORT: "H", UNSIGNED_INT: "I"}
RAYS = 48
GROUND_HALF = 60.0  # metres: wider than any model's reach past its footprint


def _hemisphere(n=RAYS):
    """Cosine-weighted directions about +z on a golden-angle spiral: even coverage, no randomness.
    Weighted by cosine, a plain count of the hits is the occluded share of the ambient light."""
    dirs = []
    for i in range(n):
        r = math.sqrt((i + 0.5) / n)
        a = i * math.pi * (3.0 - math.sqrt(5.0))
        dirs.append(Vector((r * math.cos(a), r * math.sin(a), math.sqrt(max(0.0, 1.0 - r * r)))))
    return dirs


DIRECTIONS = _hemisphere()


class Glb:
    def __init__(self, path):
        data = open(path, "rb").read()
        magic, _, _ = struct.unpack_from("<III", data, 0)
        assert magic == GLB_MAGIC, f"{path} is not a .glb"
        length, kind = struct.unpack_from("<II", data, 12)
        assert kind == JSON_CHUNK
        self.json = json.loads(data[20:20 + length])
        at = 20 + length
        self.bin = bytearray()
        if at < len(data):
            blen, kind = struct.unpack_from("<II", data, at)
            assert kind == BIN_CHUNK
            self.bin = bytearray(data[at + 8:at + 8 + blen])

    def read(self, index):
        """An accessor's elements as tuples."""
        acc = self.json["accessors"][index]
        view = self.json["bufferViews"][acc["bufferView"]]
        comps, fmt = COMPONENTS[acc["type"]], FORMATS[acc["componentType"]]
        size = struct.calcsize("<" + fmt) * comps
        stride = view.get("byteStride", size)
        start = view.get("byteOffset", 0) + acc.get("byteOffset", 0)
        return [struct.unpack_from("<" + fmt * comps, self.bin, start + i * stride) for i in range(acc["count"])]

    def append_bytes(self, values):
        """A vertex attribute of one normalized byte a vertex. glTF wants every vertex attribute's
        elements 4-byte aligned, so each byte takes a 4-byte stride (the padding packs to nothing)."""
        while len(self.bin) % 4:
            self.bin.append(0)
        offset = len(self.bin)
        for v in values:
            self.bin += bytes((v, 0, 0, 0))
        views = self.json["bufferViews"]
        views.append({"buffer": 0, "byteOffset": offset, "byteLength": 4 * len(values), "byteStride": 4,
                      "target": 34962})
        accessors = self.json["accessors"]
        accessors.append({"bufferView": len(views) - 1, "componentType": UNSIGNED_BYTE, "normalized": True,
                          "count": len(values), "type": "SCALAR"})
        return len(accessors) - 1

    def write(self, path):
        while len(self.bin) % 4:
            self.bin.append(0)
        self.json["buffers"][0]["byteLength"] = len(self.bin)
        text = json.dumps(self.json, separators=(",", ":")).encode()
        text += b" " * (-len(text) % 4)
        total = 12 + 8 + len(text) + 8 + len(self.bin)
        with open(path, "wb") as f:
            f.write(struct.pack("<III", GLB_MAGIC, 2, total))
            f.write(struct.pack("<II", len(text), JSON_CHUNK) + text)
            f.write(struct.pack("<II", len(self.bin), BIN_CHUNK) + bytes(self.bin))


def _node_matrices(gj):
    """Each node's world matrix (glTF frame) under the default scene, by node index."""
    out = {}

    def local(n):
        if "matrix" in n:
            m = n["matrix"]
            return [[m[c * 4 + r] for c in range(4)] for r in range(4)]
        t = n.get("translation", [0, 0, 0])
        x, y, z, w = n.get("rotation", [0, 0, 0, 1])
        s = n.get("scale", [1, 1, 1])
        rot = [[1 - 2 * (y * y + z * z), 2 * (x * y - z * w), 2 * (x * z + y * w)],
               [2 * (x * y + z * w), 1 - 2 * (x * x + z * z), 2 * (y * z - x * w)],
               [2 * (x * z - y * w), 2 * (y * z + x * w), 1 - 2 * (x * x + y * y)]]
        return [[rot[r][0] * s[0], rot[r][1] * s[1], rot[r][2] * s[2], t[r]] for r in range(3)] + [[0, 0, 0, 1]]

    def mul(a, b):
        return [[sum(a[r][k] * b[k][c] for k in range(4)) for c in range(4)] for r in range(4)]

    def walk(i, parent):
        m = mul(parent, local(gj["nodes"][i]))
        out[i] = m
        for c in gj["nodes"][i].get("children", []):
            walk(c, m)

    ident = [[float(r == c) for c in range(4)] for r in range(4)]
    scene = gj.get("scenes", [{}])[gj.get("scene", 0)]
    for root in scene.get("nodes", []):
        walk(root, ident)
    return out


def _apply(m, p, w=1.0):
    return Vector(tuple(m[r][0] * p[0] + m[r][1] * p[1] + m[r][2] * p[2] + m[r][3] * w for r in range(3)))


def bake(path, reach, moving=(), ground=True):
    """Bakes `_OCCLUSION` into every mesh of the file at `path`, in place.

    `moving`: node names that move against the rest (wheels, doors, sails, a skinned body): they
    neither shade the rest nor are shaded by it or the ground, only by themselves. `ground`: the
    ground plane (y = 0, where every model stands) shades the fixed nodes."""
    glb = Glb(path)
    gj = glb.json
    world = _node_matrices(gj)
    blended = {i for i, m in enumerate(gj.get("materials", [])) if m.get("alphaMode") == "BLEND"}
    # One mesh may be drawn by several nodes (twins): shade it where its first node puts it.
    placed = {}
    for i, n in sorted(world.items()):
        node = gj["nodes"][i]
        if "mesh" in node and node["mesh"] not in placed:
            placed[node["mesh"]] = (i, node.get("name", ""), world[i])

    def triangles(mesh_index, m, verts, polys):
        for prim in gj["meshes"][mesh_index]["primitives"]:
            if prim.get("material") in blended:
                continue  # glass lets the sky in
            pos = glb.read(prim["attributes"]["POSITION"])
            idx = [i[0] for i in glb.read(prim["indices"])] if "indices" in prim else list(range(len(pos)))
            base = len(verts)
            verts += [_apply(m, p) for p in pos]
            polys += [(base + idx[t], base + idx[t + 1], base + idx[t + 2]) for t in range(0, len(idx) - 2, 3)]

    fixed_verts, fixed_polys = [], []
    for mesh_index, (_, name, m) in sorted(placed.items()):
        if name not in moving:
            triangles(mesh_index, m, fixed_verts, fixed_polys)
    if ground:
        g = len(fixed_verts)
        fixed_verts += [Vector((-GROUND_HALF, 0, -GROUND_HALF)), Vector((GROUND_HALF, 0, -GROUND_HALF)),
                        Vector((GROUND_HALF, 0, GROUND_HALF)), Vector((-GROUND_HALF, 0, GROUND_HALF))]
        fixed_polys += [(g, g + 2, g + 1), (g, g + 3, g + 2)]  # facing up
    fixed = BVHTree.FromPolygons(fixed_verts, fixed_polys) if fixed_polys else None

    baked = {}  # POSITION accessor -> its occlusion accessor: twins' primitives share one
    for mesh_index, (_, name, m) in sorted(placed.items()):
        if name in moving:
            own_v, own_p = [], []
            triangles(mesh_index, m, own_v, own_p)
            tree = BVHTree.FromPolygons(own_v, own_p) if own_p else None
        else:
            tree = fixed
        for prim in gj["meshes"][mesh_index]["primitives"]:
            attrs = prim["attributes"]
            if attrs["POSITION"] not in baked:
                values = _occlusion(glb, m, attrs, tree, reach)
                baked[attrs["POSITION"]] = glb.append_bytes(values)
            attrs["_OCCLUSION"] = baked[attrs["POSITION"]]
    glb.write(path)


def _occlusion(glb, m, attrs, tree, reach):
    pos = glb.read(attrs["POSITION"])
    nrm = glb.read(attrs["NORMAL"]) if "NORMAL" in attrs else [(0.0, 1.0, 0.0)] * len(pos)
    out = []
    for p, n in zip(pos, nrm):
        if tree is None:
            out.append(255)
            continue
        at = _apply(m, p)
        normal = _apply(m, n, 0.0)
        if normal.length < 1e-9:
            out.append(255)
            continue
        normal.normalize()
        # A frame about the normal; the helper axis is the one least along it.
        helper = Vector((1, 0, 0)) if abs(normal.x) < 0.9 else Vector((0, 1, 0))
        t = normal.cross(helper).normalized()
        b = normal.cross(t)
        start = at + normal * 0.004  # off the vertex's own faces
        shade = 0.0
        for d in DIRECTIONS:
            ray = t * d.x + b * d.y + normal * d.z
            hit, facing, _, dist = tree.ray_cast(start, ray, reach)
            # A back face met first means the vertex lies inside another part where the two are
            # joined (a pole's foot in the floor, a lamp set into the body): that part hides the
            # vertex itself, not the light, and counting it would blacken the whole face it ends.
            if hit is not None and facing.dot(ray) < 0.0:
                shade += 1.0 - 0.5 * dist / reach  # a wall at arm's length still shades, a touching one most
        visible = 1.0 - shade / len(DIRECTIONS)
        out.append(max(0, min(255, int(round(visible * 255)))))
    return out
