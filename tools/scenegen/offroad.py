"""The countryside scene, Bus_Offroad: dirt tracks, a river with bridges and fords, villages, ten levels."""
import json
import math
import pathlib
import random

import geometry as g
import hills as H
import models
import palette as P
import people
from scene import Scene

HERE = pathlib.Path(__file__).resolve().parent


def load_description():
    return json.loads((HERE / "levels" / "offroad.json").read_text())


def route_line(level):
    return g.Polyline([(p[0], 0.0, p[1]) for p in level["route"]])


def near_track(desc, x, z, clearance):
    """Whether a point lies within `clearance` metres of any level's track."""
    for level in desc["levels"]:
        pts = level["route"]
        for (ax, az), (bx, bz) in zip(pts, pts[1:]):
            dx, dz = bx - ax, bz - az
            t = max(0.0, min(1.0, ((x - ax) * dx + (z - az) * dz) / max(1e-6, dx * dx + dz * dz)))
            if math.hypot(x - (ax + t * dx), z - (az + t * dz)) < clearance:
                return True
    return False


def build_land(scene, desc):
    land = scene.add("Countryside", oid="countryside")
    ground = land.child("Ground", oid="ground", pos=(300, -0.5, 300))
    ground.comp("BoxCollider", size=[1400, 1, 1400])
    ground.comp("NavSurface", size=[800, 1, 800], center=[0, 0, 0])
    ground.mesh("box", size=(1400, 1, 1400), material="Field", static=True, shadows=False)
    river = desc["river"]
    water = land.child("River", oid="river", pos=(300, 0.02, river["z"]))
    water.mesh("box", size=(1400, 0.02, river["width"]), color=P.WATER, material="Water", shadows=False)
    water.comp("Offset", XSpeed=0.05, YSpeed=0.02)
    for k, (x, z) in enumerate(desc["bridges"]):
        # The deck is flush with the track (the river is painted on the ground), so a bus rolls on.
        bridge = land.child(f"Bridge{k}", pos=(x, -0.2, z))
        bridge.mesh(models.ref("bridge.glb", "Body"), static=True)
        bridge.comp("BoxCollider", size=[12, 0.5, river["width"] + 8])
        for side in (-1, 1):
            # The model's railings, as walls the bus cannot drive through.
            rail = bridge.child(f"Rail{side}", pos=(side * 5.9, 0.8, 0))
            rail.comp("BoxCollider", size=[0.3, 1.0, river["width"] + 8])
    for k, (x, z) in enumerate(desc["fords"]):
        land.child(f"Ford{k}", pos=(x, 0.03, z)).mesh("box", size=(10, 0.02, river["width"] + 2), material="Track",
                                                      static=True, shadows=False)
    made = H.hills(desc)
    for hill in made:
        # Scenery only, as the hills always were: nothing collides with them, and no track runs over one.
        land.child(f"Hill{hill.index}", pos=(hill.x0, 0, hill.z0)).mesh(hill.file, material="Terrain", static=True)
    rng = random.Random(11)
    for k, (x, z) in enumerate(desc["villages"]):
        village = land.child(f"Village{k}", pos=(x, 0, z))
        for h in range(4):
            a = h * math.pi / 2 + rng.uniform(-0.3, 0.3)
            hx, hz = math.cos(a) * 22, math.sin(a) * 22
            if near_track(desc, x + hx, z + hz, 12):
                continue  # the tracks run through the village: no house on them
            house = village.child(f"House{h}", pos=(hx, 2.5, hz), rot=(0, math.degrees(-a), 0))
            rng.choice(P.BUILDINGS)  # the colour the box house had: the random sequence stays the same
            house.mesh(models.ref("farmhouse.glb", "Body"), offset=(0, -2.5, 0), static=True)
            house.comp("BoxCollider", size=[8, 5, 6])
        mill_at = (0, -34) if not near_track(desc, x, z - 34, 10) else (34, 0)
        mill = village.child("Windmill", pos=(mill_at[0], 0, mill_at[1]))
        mill.child("Tower").mesh(models.ref("windmill.glb", "Body"), static=True)
        mill.comp("BoxCollider", size=[3, 12, 3], center=[0, 6, 0])
        rotor = mill.child("Rotor", pos=models.node_position("windmill.glb", "Sails"))
        rotor.comp("Rotater", Rotation=[0, 0, 40 + 5 * k])
        rotor.child("Sails").mesh(models.ref("windmill.glb", "Sails"))
    for i in range(80):
        x, z = rng.uniform(-100, 700), rng.uniform(-100, 700)
        if abs(z - desc["river"]["z"]) < 15:
            continue
        if near_track(desc, x, z, 8):
            continue
        # On a hillside a tree stands on the slope (a little sunk, for the downhill side of its foot).
        y = H.ground_height(desc, x, z, made)
        tree = land.child(f"Tree{i}", pos=(x, max(0.0, y - 0.3), z), rot=(0, (97 * i) % 360, 0))
        kind = "tree_broadleaf" if i % 3 == 2 else "tree_pine"
        tree.child("Tree").mesh(models.ref(f"{kind}.glb", "Body"), static=True)
    return land


def build_tracks(scene, desc):
    """Dirt ribbons under every level's route (shared stretches simply overlap)."""
    tracks = scene.add("Tracks", oid="tracks")
    n = 0
    for level in desc["levels"]:
        line = route_line(level)
        for a, b in zip(line.points, line.points[1:]):
            d = g.sub(b, a)
            mid = g.scale(g.add(a, b), 0.5)
            tracks.child(f"Track{n}", pos=(mid[0], 0.015 + 0.001 * (n % 7), mid[2]), rot=(0, g.yaw_of(d), 0)).mesh(
                "box", size=(10, 0.02, g.length(d) + 10), material="Track", static=True, shadows=False)
            n += 1


def build_level(scene, desc, index, hooks):
    level = desc["levels"][index]
    lane = route_line(level).offset(2.5)
    root = scene.add(f"Offroad_Level_{index}", oid=f"olevel{index}", active=False)
    # The opening runs as soon as the set-up shows the level root: nothing else lets the driver out.
    cut = root.child("Cutscene", oid=f"ocut{index}")
    root.comp("Level_Data", Cutscene=cut.id)
    hooks.cutscene(scene, cut, index, lane, level)
    hooks.stops(scene, root, index, [(k, *lane.at(d)) for k, d in enumerate(level["stops"])], lane)
    end, d = lane.at(lane.total - 8)
    fin = root.child("Finish", oid=f"ofinish{index}", pos=(end[0], 1.5, end[2]), rot=(0, g.yaw_of(d), 0))
    fin.comp("BoxTrigger", size=[14, 4, 3]).comp("Finish")
    fin.child("FinishBanner", pos=(0, 3.5, 0)).mesh("box", size=(14, 0.6, 0.3), color=P.FINISH)
    # A hazard beside the track halfway: leaving the track there ends the level.
    # ... in the middle of the longest straight, where no corner tempts the bus off the track
    seg = max(range(len(lane.lengths)), key=lambda k: lane.lengths[k])
    mid, dm = lane.at(sum(lane.lengths[:seg]) + lane.lengths[seg] * 0.5)
    side = g.right_of(dm)
    hp = g.add(mid, g.scale(side, 12))
    hazard = root.child("Hazard", oid=f"ohazard{index}", pos=(hp[0], 0.6, hp[2]), rot=(0, g.yaw_of(dm), 0), layer=4)
    hazard.comp("BoxTrigger", size=[3, 2, 14])
    hazard.child("Mud", pos=(0, -0.5, 0)).mesh("box", size=(3, 0.3, 14), color=(0.35, 0.25, 0.15, 1))
    hooks.scripted(scene, root, index, lane, scripted_view(level, lane))
    if index == 0:
        farmer_cutscene(root, lane)
    return root, lane


# Where the bus waits, in metres along its track.
BUS_START = 8.0


def scripted_view(level, lane):
    """The level as its scripted pieces place themselves: in metres along its track, the bends (no
    track crosses another: a bend is where the bus is off the straight), the finish and where the
    bus starts."""
    bends, walked = [], 0.0
    for (a, b, c), seg in zip(zip(lane.points, lane.points[1:], lane.points[2:]), lane.lengths):
        walked += seg
        d1, d2 = g.norm(g.sub(b, a)), g.norm(g.sub(c, b))
        if d1[0] * d2[0] + d1[2] * d2[2] < math.cos(math.radians(30)):
            bends.append(walked)
    return dict(level, crossings=bends, turns=bends, finish=lane.total - 8, start=BUS_START)


def farmer_cutscene(root, lane):
    """Level 0's farm: a farmer walks to his tractor; 11.5 s later he sits in it and drives off.
    The farm gate is a layer-3 body whose volume the cut-scene switches off as it passes."""
    p, d = lane.at(40)
    side = g.right_of(d)
    farm = g.add(p, g.scale(side, 16))
    scene_obj = root.child("FarmCutscene", oid="farm_cutscene", pos=(farm[0], 1, farm[2]))
    scene_obj.comp("BoxTrigger", size=[6, 3, 6])
    walker = root.child("Farmer", oid="farm_farmer", pos=g.add(farm, g.scale(d, -6)))
    walker.comp("NavAgent", speed=1.0, radius=0.35).comp("Animator", flags=["walk"])
    walker.comp("BusRider", door="farm_tractor_door")
    people.dress(walker, "farm_farmer", "pensioner")
    tractor = root.child("FarmTractor", oid="farm_tractor", pos=(farm[0], 0.9, farm[2]), layer=3)
    tractor.comp("Body", mass=3000, kinematic=True, size=[2, 2, 3.5], center=[0, 0.2, 0])
    tractor.comp("BoxTrigger", size=[2.2, 2.2, 3.7])
    tractor.comp("VehicleController", canControl=False)  # the cut-scene's hand-over gives it
    tractor.child("Body", pos=(0, 0.3, 0)).mesh("box", size=(1.8, 1.4, 3.2), color=(0.1, 0.55, 0.2, 1))
    tractor.child("Door", oid="farm_tractor_door", pos=(-1.4, -0.8, 0))
    seated = tractor.child("SeatedFarmer", oid="farm_seated", active=False, pos=(0, 0.4, -0.5))
    seated.comp("Animator", flags=["sit"])
    people.dress(seated, "farm_farmer", "pensioner")
    scene_obj.comp("CutSceneAnim", Character=walker.id, VehicleCharacter=seated.id, Vehicle=tractor.id)


def build(hooks):
    desc = load_description()
    scene = Scene("Bus_Offroad", "The countryside: dirt tracks, river, villages and ten off-road levels. Generated by "
                                 "tools/scenegen from tools/scenegen/levels/offroad.json; do not edit by hand.")
    scene.add("Look", oid="look").comp("SceneLook", sky="Sky_Day", fog=False)
    scene.add("Sun", oid="sun", pos=(0, 100, 0), rot=(45, 60, 0)).comp("Light", kind="directional", intensity=1.0,
                                                                       shadows=True)
    build_land(scene, desc)
    build_tracks(scene, desc)
    levels, lanes = [], []
    for i in range(len(desc["levels"])):
        root, lane = build_level(scene, desc, i, hooks)
        levels.append(root.id)
        lanes.append(lane)
    poses = []
    poses_root = scene.add("Start_Poses", oid="oposes")
    for i, lane in enumerate(lanes):
        p, d = lane.at(BUS_START)
        poses.append(poses_root.child(f"BusPos{i}", oid=f"obuspos{i}", pos=(p[0], 0.05, p[2]),
                                      rot=(0, g.yaw_of(d), 0)).id)
    scene.routes = g.routes_of(desc, lanes)
    build_scenery_movers(scene, desc)
    hooks.driving_core(scene, "offroad", levels, poses, [], [], lanes, desc)
    hooks.walkers(scene, desc)
    return scene



def build_scenery_movers(scene, desc):
    """Life in the fields: tractors ploughing loops, a balloon drifting over the valley."""
    movers = scene.add("Movers", oid="movers")
    for k, (cx, cz, r) in enumerate([(200, 120, 18), (480, 420, 22)]):
        loop = movers.child(f"FieldLoop{k}")
        ids = []
        for a in range(6):
            ang = a * math.pi / 3
            ids.append(loop.child(f"P{a}", oid=f"field{k}_p{a}", pos=(cx + r * math.cos(ang), 0, cz + r * math.sin(ang))).id)
        tractor = movers.child(f"Tractor{k}", oid=f"tractor{k}", pos=scene.by_id(ids[0]).data["position"])
        tractor.comp("PlaerMovement", waypoints=ids, Speed=3)
        tractor.child("Body", pos=(0, 1.0, 0)).mesh("box", size=(1.8, 1.4, 3.2), color=(0.8, 0.15, 0.1, 1))
        tractor.child("Cab", pos=(0, 2.1, -0.5)).mesh("box", size=(1.4, 1.0, 1.4), material="Glass")
        tractor.child("BigWheel", pos=(0, 0.8, -1.0), rot=(0, 0, 90)).mesh("cylinder", size=(1.6, 2.0, 1.6),
                                                                        material="Tyre")
    sky_loop = movers.child("BalloonPath")
    ids = []
    for a, (x, z) in enumerate([(100, 100), (500, 150), (520, 500), (120, 480)]):
        ids.append(sky_loop.child(f"B{a}", oid=f"balloon_p{a}", pos=(x, 60 + 10 * (a % 2), z)).id)
    balloon = movers.child("Balloon", oid="balloon", pos=scene.by_id(ids[0]).data["position"])
    balloon.comp("WaypoinController", waypoints=ids, Speed=4)
    balloon.child("Envelope").mesh("sphere", size=(10, 12, 10), color=(0.9, 0.3, 0.2, 1))
    balloon.child("Basket", pos=(0, -8, 0)).mesh("box", size=(2, 1.5, 2), color=(0.5, 0.35, 0.2, 1))
