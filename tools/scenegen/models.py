"""What the scene generator needs to know of a model in assets/models/: where its named nodes
stand, in the game's frame, so scene objects (lamps, seats, the driver's eye) go where the model
put them. Reads the JSON chunk of the .glb itself: the generator must not need Blender.

The model files are right-handed glTF; the game is left-handed, and the renderer mirrors X on
load, so every position read here is mirrored the same way."""
import functools
import json
import pathlib
import struct

MODELS = pathlib.Path(__file__).resolve().parents[2] / "assets" / "models"


@functools.lru_cache(maxsize=None)
def _document(name):
    """The model's glTF JSON, from the .glb's first chunk."""
    data = (MODELS / name).read_bytes()
    magic, _version, _length = struct.unpack_from("<III", data, 0)
    if magic != 0x46546C67:  # "glTF"
        raise ValueError(f"{name}: not a binary glTF file")
    chunk_length, chunk_type = struct.unpack_from("<II", data, 12)
    if chunk_type != 0x4E4F534A:  # "JSON"
        raise ValueError(f"{name}: the first chunk is not JSON")
    return json.loads(data[20:20 + chunk_length])


def _nodes(name):
    return _document(name)["nodes"]


def exists(name):
    return (MODELS / name).is_file()


def node_position(name, node):
    """The top-level node's translation in the game's frame (x mirrored), rounded to the millimetre."""
    for n in _nodes(name):
        if n.get("name") == node:
            x, y, z = n.get("translation", [0.0, 0.0, 0.0])
            return (round(-x, 3), round(y, 3), round(z, 3))
    raise KeyError(f"{name} has no node {node}")


def has_node(name, node):
    return any(n.get("name") == node for n in _nodes(name))


def ref(name, node=None):
    """The MeshRenderer's mesh name for the whole model or one node's subtree."""
    return f"models/{name}" + (f"#{node}" if node else "")


def node_bounds(name, node):
    """The corners (lowest, highest) of the node's own mesh in its frame, from its accessors'
    bounds; x as the file holds it (glTF's), so a centre's x is negated in the game's frame."""
    doc = _document(name)
    n = next(n for n in doc["nodes"] if n.get("name") == node)
    lo, hi = [float("inf")] * 3, [float("-inf")] * 3
    for prim in doc["meshes"][n["mesh"]]["primitives"]:
        acc = doc["accessors"][prim["attributes"]["POSITION"]]
        lo = [min(a, b) for a, b in zip(lo, acc["min"])]
        hi = [max(a, b) for a, b in zip(hi, acc["max"])]
    return lo, hi


def node_size(name, node):
    """The extent of the node's own mesh (x, y, z), from its accessors' bounds."""
    lo, hi = node_bounds(name, node)
    return tuple(round(h - l, 3) for l, h in zip(lo, hi))


def _png_rows(png):
    """Decodes an 8-bit, non-interlaced RGB or RGBA PNG into rows of bytes (one value per channel)."""
    import zlib
    width, height, depth, colour, _, _, interlace = struct.unpack(">IIBBBBB", png[16:29])
    if depth != 8 or colour not in (2, 6) or interlace:
        raise ValueError("only 8-bit RGB or RGBA PNGs without interlacing are read here")
    channels = 3 if colour == 2 else 4
    idat, at = b"", 8
    while at < len(png):
        length, kind = struct.unpack_from(">I4s", png, at)
        if kind == b"IDAT":
            idat += png[at + 8:at + 8 + length]
        at += 12 + length
    raw = zlib.decompress(idat)
    stride = width * channels
    rows, prev = [], bytearray(stride)
    for y in range(height):
        kind = raw[y * (stride + 1)]
        line = bytearray(raw[y * (stride + 1) + 1:(y + 1) * (stride + 1)])
        if kind == 1:
            for i in range(channels, stride):
                line[i] = (line[i] + line[i - channels]) & 255
        elif kind == 2:
            line = bytearray((a + b) & 255 for a, b in zip(line, prev))
        elif kind == 3:
            for i in range(stride):
                left = line[i - channels] if i >= channels else 0
                line[i] = (line[i] + ((left + prev[i]) >> 1)) & 255
        elif kind == 4:
            for i in range(stride):
                a = line[i - channels] if i >= channels else 0
                b, c = prev[i], prev[i - channels] if i >= channels else 0
                p = a + b - c
                pa, pb, pc = abs(p - a), abs(p - b), abs(p - c)
                line[i] = (line[i] + (a if pa <= pb and pa <= pc else b if pb <= pc else c)) & 255
        rows.append(line)
        prev = line
    return width, height, channels, rows


@functools.lru_cache(maxsize=None)
def material_image(name, material, size):
    """The base colour image of one of the model's materials, sampled down to size x size texels,
    as rows of grey levels 0..1 (the red channel): what a livery is laid out on."""
    data = (MODELS / name).read_bytes()
    doc = _document(name)
    mat = next(m for m in doc["materials"] if m.get("name") == material)
    image = doc["images"][doc["textures"][mat["pbrMetallicRoughness"]["baseColorTexture"]["index"]]["source"]]
    view = doc["bufferViews"][image["bufferView"]]
    json_length, = struct.unpack_from("<I", data, 12)
    binary = 20 + json_length + 8
    start = binary + view.get("byteOffset", 0)
    width, height, channels, rows = _png_rows(data[start:start + view["byteLength"]])
    return tuple(tuple(rows[(y * height) // size][((x * width) // size) * channels] / 255.0 for x in range(size))
                 for y in range(size))
