"""The one place that speaks Blender: game-frame meshes in, glTF nodes out.

The game is left-handed (+x right, +y up, +z forward); Blender is right-handed with +Z up. A game
point (x, y, z) goes to Blender (-x, -z, y): the front faces Blender -Y, the doors (game +x) sit at
Blender -X, and the exporter's +Y-up turn followed by the loader's X mirror brings it all back."""
import math

import bpy
from mathutils import Matrix, Vector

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


def _game_to_blender_rotation():
    return Matrix(((-1, 0, 0), (0, 0, -1), (0, 1, 0)))


def armature(name, bones):
    """An armature of (name, head, tail, parent) bones in the game frame, parents first, each
    bone's roll 0; the object at the origin."""
    data = bpy.data.armatures.new(name)
    ob = bpy.data.objects.new(name, data)
    bpy.context.scene.collection.objects.link(ob)
    bpy.context.view_layer.objects.active = ob
    bpy.ops.object.mode_set(mode="EDIT")
    made = {}
    for bone, head, tail, parent in bones:
        eb = data.edit_bones.new(bone)
        eb.head, eb.tail, eb.roll = to_blender(head), to_blender(tail), 0.0
        if parent:
            eb.parent = made[parent]
        made[bone] = eb
    bpy.ops.object.mode_set(mode="OBJECT")
    return ob


def skin(ob, arm, weights):
    """Binds mesh object `ob` to armature `arm`: `weights` holds each vertex's {bone: weight}."""
    for v, w in enumerate(weights):
        for bone, x in sorted(w.items()):
            if x <= 0.0:
                continue
            group = ob.vertex_groups.get(bone) or ob.vertex_groups.new(name=bone)
            group.add([v], x, "REPLACE")
    ob.parent = arm
    mod = ob.modifiers.new("Skin", "ARMATURE")
    mod.object = arm


def action(arm, name, bones, frames, fps):
    """An action `name` on the armature, pushed to an NLA track of that name (the exporter writes
    one animation per track). `frames`: (frame, {bone: local rotation in the game frame's axes,
    3x3 rows}, the hips' offset in the game frame); a bone's rotation turns it about its head
    relative to its parent, both as at rest."""
    bpy.context.scene.render.fps = fps
    m = _game_to_blender_rotation()
    rest = {b.name: b.matrix_local.copy() for b in arm.data.bones}
    act = bpy.data.actions.new(name)
    arm.animation_data_create()
    arm.animation_data.action = act
    for frame, rot, root in frames:
        glob, head, placed = {}, {}, {}
        for bone, h, _, parent in bones:
            local = Matrix(rot[bone])
            glob[bone] = glob[parent] @ local if parent else local
            if parent:
                ph = [a for b, a, _, _ in bones if b == parent][0]
                off = glob[parent] @ Vector((h[0] - ph[0], h[1] - ph[1], h[2] - ph[2]))
                head[bone] = [head[parent][k] + off[k] for k in range(3)]
            else:
                head[bone] = [h[k] + root[k] for k in range(3)]
            turn = (m @ glob[bone] @ m.transposed()).to_4x4()
            want = Matrix.Translation(to_blender(head[bone])) @ turn @ rest[bone].to_quaternion().to_matrix().to_4x4()
            placed[bone] = want
            if parent:
                basis = (placed[parent] @ rest[parent].inverted() @ rest[bone]).inverted() @ want
            else:
                basis = rest[bone].inverted() @ want
            pb = arm.pose.bones[bone]
            pb.rotation_mode = "QUATERNION"
            pb.rotation_quaternion = basis.to_quaternion()
            pb.keyframe_insert("rotation_quaternion", frame=frame)
            if not parent:
                pb.location = basis.to_translation()
                pb.keyframe_insert("location", frame=frame)
    for fc in act.fcurves:
        for k in fc.keyframe_points:
            k.interpolation = "LINEAR"
    track = arm.animation_data.nla_tracks.new()
    track.name = name
    track.strips.new(name, int(frames[0][0]), act)
    arm.animation_data.action = None
    for pb in arm.pose.bones:
        pb.rotation_quaternion = (1, 0, 0, 0)
        pb.location = (0, 0, 0)


def export(path, colors=False, animations=False, occlusion=None):
    """`colors`: write the meshes' vertex colours (COLOR_0) too. `animations`: the armatures'
    skins and their NLA tracks, one glTF animation each. `occlusion`: occlusion.bake's keywords
    (reach, moving, ground), baked into the file after the export."""
    bpy.ops.export_scene.gltf(
        filepath=path, export_format="GLB", export_yup=True, export_apply=True, use_selection=False,
        export_materials="EXPORT", export_image_format="AUTO", export_texcoords=True, export_normals=True,
        export_cameras=False, export_lights=False, export_animations=animations, export_extras=False,
        export_tangents=False, export_colors=colors,
        **(dict(export_skins=True, export_nla_strips=True, export_force_sampling=True, export_frame_step=1,
                export_def_bones=False, export_all_influences=False) if animations else {}))
    if occlusion is not None:
        import occlusion as ao
        ao.bake(path, **occlusion)
