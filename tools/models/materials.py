"""Every material the models use, by name: glTF metallic-roughness, made as Principled BSDF nodes
the exporter reads back. A material a model names here is created the first time it is asked for.

The game recolours `Paint` (white in its livery where the paint shows) and keys on `Glass`, `Tyre`
and `Rim`; lamps are emissive so they glow when the game switches them on."""
import bpy
import numpy as np

import textures

# name: base colour (RGBA), metallic, roughness, and optional emissive colour, texture, alpha blend.
TABLE = {
    "Paint": dict(color=(1, 1, 1, 1), metal=0.1, rough=0.35),   # texture set per model: set_texture
    "Glass": dict(color=(0.12, 0.17, 0.2, 0.35), metal=0.0, rough=0.05, blend=True),
    "Tyre": dict(color=(0.045, 0.045, 0.05, 1), metal=0.0, rough=0.9, texture="tyre"),
    "Rim": dict(color=(0.78, 0.79, 0.8, 1), metal=0.85, rough=0.3),
    "Hub": dict(color=(0.25, 0.25, 0.27, 1), metal=0.6, rough=0.45),
    "Trim": dict(color=(0.06, 0.06, 0.065, 1), metal=0.0, rough=0.6),
    "Chrome": dict(color=(0.85, 0.86, 0.88, 1), metal=1.0, rough=0.18),
    "Interior": dict(color=(0.62, 0.63, 0.64, 1), metal=0.0, rough=0.8),
    "Floor": dict(color=(0.22, 0.23, 0.25, 1), metal=0.0, rough=0.85, texture="floor"),
    "Seat": dict(color=(1, 1, 1, 1), metal=0.0, rough=0.9, texture="seat"),
    "Dash": dict(color=(0.1, 0.1, 0.11, 1), metal=0.0, rough=0.7),
    "Gauge": dict(color=(1, 1, 1, 1), metal=0.0, rough=0.5, texture="gauge"),
    "Needle": dict(color=(1.0, 0.35, 0.1, 1), metal=0.0, rough=0.5, emit=(1.0, 0.35, 0.1)),
    "Display": dict(color=(0.05, 0.04, 0.02, 1), metal=0.0, rough=0.4, emit=(1.0, 0.55, 0.08), texture="display"),
    "Headlight": dict(color=(1, 0.98, 0.9, 1), metal=0.0, rough=0.1, emit=(1.0, 0.96, 0.85)),
    "BrakeLight": dict(color=(0.8, 0.04, 0.03, 1), metal=0.0, rough=0.2, emit=(1.0, 0.05, 0.03)),
    "Indicator": dict(color=(1.0, 0.5, 0.05, 1), metal=0.0, rough=0.2, emit=(1.0, 0.5, 0.04)),
    "Fibreglass": dict(color=(0.82, 0.83, 0.84, 1), metal=0.0, rough=0.5),
    "Pole": dict(color=(0.95, 0.75, 0.1, 1), metal=0.3, rough=0.4),
    "Bellows": dict(color=(0.09, 0.09, 0.1, 1), metal=0.0, rough=0.95),
    "Grille": dict(color=(0.12, 0.12, 0.13, 1), metal=0.3, rough=0.5),
    "Plate": dict(color=(1, 1, 1, 1), metal=0.0, rough=0.5, texture="plate"),
    "Taxi": dict(color=(0.95, 0.75, 0.1, 1), metal=0.3, rough=0.3),
    "TaxiSign": dict(color=(1, 0.9, 0.4, 1), metal=0.0, rough=0.4, emit=(1.0, 0.85, 0.35)),
    "Metal": dict(color=(0.55, 0.57, 0.6, 1), metal=0.9, rough=0.4),
    "DarkMetal": dict(color=(0.16, 0.17, 0.18, 1), metal=0.8, rough=0.45),
    "Wood": dict(color=(1, 1, 1, 1), metal=0.0, rough=0.8, texture="wood"),
    "Bark": dict(color=(1, 1, 1, 1), metal=0.0, rough=0.95, texture="bark"),
    "Leaves": dict(color=(1, 1, 1, 1), metal=0.0, rough=0.85, texture="leaves"),
    "Needles": dict(color=(0.6, 0.8, 0.6, 1), metal=0.0, rough=0.85, texture="leaves"),
    "Concrete": dict(color=(1, 1, 1, 1), metal=0.0, rough=0.9, texture="concrete"),
    "Brick": dict(color=(1, 1, 1, 1), metal=0.0, rough=0.9, texture="brick"),
    "Plaster": dict(color=(1, 1, 1, 1), metal=0.0, rough=0.9, texture="plaster"),
    "Roof": dict(color=(1, 1, 1, 1), metal=0.0, rough=0.8, texture="tiles"),
    "Window": dict(color=(0.2, 0.27, 0.33, 1), metal=0.2, rough=0.1, emit=(0.25, 0.2, 0.12)),
    "ShopWindow": dict(color=(0.25, 0.3, 0.35, 1), metal=0.2, rough=0.1, emit=(0.5, 0.42, 0.25)),
    "Awning": dict(color=(1, 1, 1, 1), metal=0.0, rough=0.85, texture="awning"),
    "Sign": dict(color=(1, 1, 1, 1), metal=0.0, rough=0.5, texture="stopsign"),
    "Timetable": dict(color=(1, 1, 1, 1), metal=0.0, rough=0.5, texture="timetable", emit=(0.35, 0.35, 0.35)),
    "ShopSign": dict(color=(1, 1, 1, 1), metal=0.0, rough=0.5, texture="shopsign"),
    "Door": dict(color=(0.35, 0.2, 0.12, 1), metal=0.0, rough=0.7),
    "Lamp": dict(color=(1, 0.95, 0.8, 1), metal=0.0, rough=0.2, emit=(1.0, 0.9, 0.7)),
    "Red": dict(color=(0.9, 0.05, 0.04, 1), metal=0.0, rough=0.2, emit=(1.0, 0.06, 0.04)),
    "Amber": dict(color=(1.0, 0.6, 0.05, 1), metal=0.0, rough=0.2, emit=(1.0, 0.6, 0.05)),
    "Green": dict(color=(0.1, 0.9, 0.3, 1), metal=0.0, rough=0.2, emit=(0.1, 1.0, 0.35)),
    "Sails": dict(color=(0.9, 0.88, 0.82, 1), metal=0.0, rough=0.9),
    "Stone": dict(color=(1, 1, 1, 1), metal=0.0, rough=0.95, texture="stone"),
    "RoadPaint": dict(color=(0.9, 0.9, 0.86, 1), metal=0.0, rough=0.7),
    "Paintwork": dict(color=(0.85, 0.85, 0.82, 1), metal=0.0, rough=0.7),
    # People: one white material, their clothes, skin and hair in the vertex colours (people.py).
    "Person": dict(color=(1, 1, 1, 1), metal=0.0, rough=0.75),
}

_made = {}


def clear_cache():
    _made.clear()


def get(name):
    if name in _made:
        return _made[name]
    look = TABLE[name]
    mat = bpy.data.materials.new(name)
    mat.use_nodes = True
    bsdf = mat.node_tree.nodes["Principled BSDF"]
    bsdf.inputs["Base Color"].default_value = look["color"]
    bsdf.inputs["Metallic"].default_value = look["metal"]
    bsdf.inputs["Roughness"].default_value = look["rough"]
    if "emit" in look:
        bsdf.inputs["Emission"].default_value = (*look["emit"], 1.0)
        bsdf.inputs["Emission Strength"].default_value = 1.0
    if look.get("blend"):
        bsdf.inputs["Alpha"].default_value = look["color"][3]
        mat.blend_method = "BLEND"
        mat.use_backface_culling = False     # seen from inside the bus as well
    else:
        mat.use_backface_culling = True
    if "texture" in look:
        tint = look["color"][:3]
        if "emit" in look or tint == (1, 1, 1):
            set_texture(mat, textures.image(look["texture"]))
        else:
            # The exporter writes the texture alone and drops the colour it was multiplied by, so
            # a tinted texture (the dark tyres, the floor) is baked with its tint.
            baked = textures.array(look["texture"]) * np.array(tint)
            set_texture(mat, textures.to_image(f"{look['texture']}_{name.lower()}", baked))
    _made[name] = mat
    return mat


def set_texture(mat, image):
    """Feed an image to the base colour (the exporter embeds it in the .glb)."""
    nodes, links = mat.node_tree.nodes, mat.node_tree.links
    bsdf = nodes["Principled BSDF"]
    tex = nodes.new("ShaderNodeTexImage")
    tex.image = image
    tex.interpolation = "Linear"
    links.new(tex.outputs["Color"], bsdf.inputs["Base Color"])
