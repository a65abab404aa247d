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
def _nodes(name):
    data = (MODELS / name).read_bytes()
    magic, _version, _length = struct.unpack_from("<III", data, 0)
    if magic != 0x46546C67:  # "glTF"
        raise ValueError(f"{name}: not a binary glTF file")
    chunk_length, chunk_type = struct.unpack_from("<II", data, 12)
    if chunk_type != 0x4E4F534A:  # "JSON"
        raise ValueError(f"{name}: the first chunk is not JSON")
    return json.loads(data[20:20 + chunk_length])["nodes"]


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
