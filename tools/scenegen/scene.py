"""Building blocks for scene files: objects with ids, components and children.

Every generator works through Scene.add(...) so ids stay unique and the output is deterministic
(no dict-order or random surprises: randomness comes only from seeded random.Random instances)."""
import json


def r3(v):
    """Rounds a vector for stable, readable output."""
    return [round(float(x), 3) for x in v]


class Obj:
    def __init__(self, scene, name, oid=None, active=True, pos=(0, 0, 0), rot=(0, 0, 0), tag=None, layer=None):
        self.scene = scene
        self.data = {"name": name}
        if oid:
            if oid in scene.ids:
                raise ValueError(f"duplicate id {oid}")
            scene.ids.add(oid)
            self.data["id"] = oid
        if tag:
            self.data["tag"] = tag
        if layer is not None:
            self.data["layer"] = layer
        if not active:
            self.data["active"] = False
        if any(pos):
            self.data["position"] = r3(pos)
        if any(rot):
            self.data["rotation"] = r3(rot)

    @property
    def id(self):
        return self.data["id"]

    def comp(self, type_name, **fields):
        self.data.setdefault("components", []).append({"type": type_name, **fields})
        return self

    def child(self, name, **kw):
        o = Obj(self.scene, name, **kw)
        self.data.setdefault("children", []).append(o.data)
        if "id" in o.data:
            self.scene.objs[o.data["id"]] = o
        return o

    def mesh(self, mesh="box", size=(1, 1, 1), color=(1, 1, 1, 1), material=None, static=False, offset=None,
             shadows=True, draw_distance=None):
        fields = {"mesh": mesh, "size": r3(size), "color": r3(color)}
        if material:
            fields["material"] = material
        if static:
            fields["static"] = True
        if offset:
            fields["offset"] = r3(offset)
        if not shadows:
            fields["castShadows"] = False
        if draw_distance:
            fields["drawDistance"] = draw_distance
        return self.comp("MeshRenderer", **fields)


class Scene:
    def __init__(self, name, note):
        self.name = name
        self.note = note
        self.ids = set()
        self.roots = []
        self.objs = {}

    def add(self, name, **kw):
        o = Obj(self, name, **kw)
        self.roots.append(o.data)
        self.objs[o.data.get("id")] = o
        return o

    def by_id(self, oid):
        """An object made through this scene, by id."""
        return self.objs[oid]

    def to_json(self):
        return json.dumps({"note": self.note, "objects": self.roots}, indent=1, sort_keys=False) + "\n"
