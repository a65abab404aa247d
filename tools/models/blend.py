"""The one place that speaks Blender: game-frame meshes in, glTF nodes out.

The game is left-handed (+x right, +y up, +z forward); Blender is right-handed with +Z up. A game
point (x, y, z) goes to Blender (-x, -z, y): the front faces Blender -Y, the doors (game +x) sit at
Blender -X, and the exporter's +Y-up turn followed by the loader's X mirror brings it all back."""
import math

import bpy

import materials


def to_blender(p):
    return (-p[0], -p[2], p[1])


def reset():
    bpy.ops.wm.read_factory_settings(use_empty=True)
    materials.clear_cache()


def node(name, mesh, pivot=(0, 0, 0), parent=None, colors=None):
    """A mesh object called `name` with its origin at the game-frame `pivot`. With `colors`
    (material name: RGBA, plus "material": the one material to use), each face's material becomes
    its vertex colour instead, and every face takes that one material: one primitive to draw."""
    me = bpy.data.meshes.new(name)
    verts = [to_blender((v[0] - pivot[0], v[1] - pivot[1], v[2] - pivot[2])) for v in mesh.verts]
    # Blender's frame is the game's mirrored: reversing each face keeps its normal outward.
    faces = [list(reversed(f)) for f, _, _ in mesh.faces]
    me.from_pydata(verts, [], faces)
    face_mats = [mat for _, mat, _ in mesh.faces]
    if colors is not None:
        face_mats = [colors["material"]] * len(face_mats)
    slots, index = [], {}
    for mat in face_mats:
        if mat not in index:
            index[mat] = len(slots)
            slots.append(mat)
    for mat in slots:
        me.materials.append(materials.get(mat))
    uv = me.uv_layers.new(name="UVMap")
    painted = me.color_attributes.new("Color", "FLOAT_COLOR", "CORNER") if colors is not None else None
    for poly, (_, mat, uvs), used in zip(me.polygons, mesh.faces, face_mats):
        poly.material_index = index[used]
        poly.use_smooth = False
        for k, corner in enumerate(reversed(uvs)):
            uv.data[poly.loop_start + k].uv = corner
            if painted is not None:
                painted.data[poly.loop_start + k].color = colors[mat]
    me.validate()
    me.update()
    ob = bpy.data.objects.new(name, me)
    ob.location = to_blender(pivot)
    bpy.context.scene.collection.objects.link(ob)
    if parent is not None:
        ob.parent = parent
    return ob


def twin(name, ob, pivot):
    """Another node drawing `ob`'s mesh (one glTF mesh for both), its origin at `pivot`."""
    tw = bpy.data.objects.new(name, ob.data)
    tw.location = to_blender(pivot)
    bpy.context.scene.collection.objects.link(tw)
    return tw


def smooth(ob, angle_deg=35):
    """Shade smooth below a crease angle, so rounded parts read round and panel edges stay sharp."""
    me = ob.data
    for p in me.polygons:
        p.use_smooth = True
    me.use_auto_smooth = True
    me.auto_smooth_angle = math.radians(angle_deg)


def empty(name, pos):
    """A place with no mesh (a seat, the driver's eye): the loader reads only its transform."""
    ob = bpy.data.objects.new(name, None)
    ob.location = to_blender(pos)
    bpy.context.scene.collection.objects.link(ob)
    return ob


def export(path, colors=False):
    """`colors`: write the meshes' vertex colours (COLOR_0) too."""
    bpy.ops.export_scene.gltf(
        filepath=path, export_format="GLB", export_yup=True, export_apply=True, use_selection=False,
        export_materials="EXPORT", export_image_format="AUTO", export_texcoords=True, export_normals=True,
        export_cameras=False, export_lights=False, export_animations=False, export_extras=False,
        export_tangents=False, export_colors=colors)
