"""Renders each model three-quarter on from the front-right and lays the shots out on a contact
sheet, to look at after a build (nothing here is committed):

    blender -b --factory-startup -P tools/models/preview.py -- MODELS_DIR OUT_DIR [name ...]

The models come in through the glTF importer, so what shows is what the .glb holds.
PREVIEW_ANGLE=215 looks from the rear left instead, PREVIEW_ZOOM=2 closer; PREVIEW_VIEW=cockpit from a bus's
CockpitEye down the road."""
import glob
import math
import os
import sys

import bpy
import numpy as np
from mathutils import Vector

W, H = 640, 360

# Blender 3.4's glTF importer still says np.bool, which the numpy beside it no longer has.
if not hasattr(np, "bool"):
    np.bool = bool


def stage(name):
    """Pose the model as the game would: the open door hidden, a wheel at each wheel spot."""
    objs = bpy.context.scene.objects
    if "Door_Open" in objs:
        objs["Door_Open"].hide_render = True
    wheel = objs.get("Wheel")
    if wheel is None:
        return
    spots = wheel_spots(name)
    for k, (x, y, z) in enumerate(spots):
        copy = wheel if k == 0 else wheel.copy()
        if k:
            bpy.context.scene.collection.objects.link(copy)
        copy.location = (-x, -z, y)      # game (x, y, z) in Blender's frame


def wheel_spots(name):
    sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
    from layout import B
    for i, b in enumerate(B.BUSES):
        if name == f"bus_{b['name'].lower()}":
            return [(x, y, z) for x, y, z, _ in B.wheel_spots(i)]
    import cars
    return cars.wheel_spots(name)


def view(path, out, angle):
    bpy.ops.wm.read_factory_settings(use_empty=True)
    bpy.ops.import_scene.gltf(filepath=path)
    stage(os.path.splitext(os.path.basename(path))[0])
    obs = [o for o in bpy.context.scene.objects if o.type == "MESH" and not o.hide_render]
    lo = Vector((1e9, 1e9, 1e9))
    hi = -lo
    for o in obs:
        for c in o.bound_box:
            p = o.matrix_world @ Vector(c)
            lo = Vector(map(min, lo, p))
            hi = Vector(map(max, hi, p))
    centre, size = (lo + hi) / 2, (hi - lo).length
    scene = bpy.context.scene
    cam = bpy.data.objects.new("cam", bpy.data.cameras.new("cam"))
    scene.collection.objects.link(cam)
    # Front at Blender -Y, the doors at -X: the front-right three-quarter view sits at (-x, -y).
    eye = scene.objects.get("CockpitEye")
    if os.environ.get("PREVIEW_VIEW") == "cockpit" and eye is not None:
        # The driver's view: from the cockpit eye down the road (Blender -Y), a touch downward.
        cam.location = eye.matrix_world.translation
        cam.rotation_euler = Vector((0, -1, -0.12)).to_track_quat("-Z", "Y").to_euler()
        cam.data.lens = 16
    else:
        a = math.radians(angle)
        far = size * 1.25 / float(os.environ.get("PREVIEW_ZOOM", "1"))
        cam.location = centre + Vector((-math.sin(a), -math.cos(a), 0.45)).normalized() * far
        cam.rotation_euler = (centre - cam.location).to_track_quat("-Z", "Y").to_euler()
        cam.data.lens = 40
    scene.camera = cam
    sun = bpy.data.objects.new("sun", bpy.data.lights.new("sun", "SUN"))
    sun.rotation_euler = (math.radians(50), 0, math.radians(-30))
    scene.collection.objects.link(sun)
    ground = bpy.data.meshes.new("ground")
    ground.from_pydata([(-50, -50, 0), (50, -50, 0), (50, 50, 0), (-50, 50, 0)], [], [(0, 1, 2, 3)])
    scene.collection.objects.link(bpy.data.objects.new("ground", ground))
    scene.render.engine = "BLENDER_WORKBENCH"
    scene.display.shading.light = "STUDIO"
    scene.display.shading.color_type = "TEXTURE"
    scene.display.shading.show_shadows = True
    scene.display.shading.show_cavity = False
    scene.display.shading.show_backface_culling = True
    scene.render.resolution_x, scene.render.resolution_y = W, H
    scene.render.filepath = out
    bpy.ops.render.render(write_still=True)


def sheet(shots, out, cols=3):
    rows = (len(shots) + cols - 1) // cols
    canvas = np.ones((rows * H, cols * W, 4), dtype=np.float32)
    for k, shot in enumerate(shots):
        img = bpy.data.images.load(shot)
        px = np.array(img.pixels[:], dtype=np.float32).reshape(img.size[1], img.size[0], 4)
        r, c = k // cols, k % cols
        y0 = (rows - 1 - r) * H
        canvas[y0:y0 + H, c * W:(c + 1) * W] = px[:H, :W]
    img = bpy.data.images.new("sheet", cols * W, rows * H, alpha=True)
    img.pixels.foreach_set(canvas.ravel())
    img.filepath_raw = out
    img.file_format = "PNG"
    img.save()


def main(argv):
    args = argv[argv.index("--") + 1:] if "--" in argv else []
    if len(args) < 2:
        sys.exit("usage: blender -b --factory-startup -P tools/models/preview.py -- MODELS_DIR OUT_DIR [name ...]")
    src, out, names = args[0], args[1], args[2:]
    angle = float(os.environ.get("PREVIEW_ANGLE", "35"))
    os.makedirs(out, exist_ok=True)
    paths = sorted(glob.glob(os.path.join(src, "*.glb")))
    if names:
        paths = [p for p in paths if os.path.splitext(os.path.basename(p))[0] in names]
    shots = []
    for p in paths:
        shot = os.path.join(out, os.path.splitext(os.path.basename(p))[0] + ".png")
        view(p, shot, angle)
        shots.append(shot)
    bpy.ops.wm.read_factory_settings(use_empty=True)
    sheet(shots, os.path.join(out, "contact_sheet.png"))


main(sys.argv)
