"""The city scene, Bus_City_Day: a street grid, ten city levels and the free drive."""
import json
import math
import pathlib
import random

import free_mode
import geometry as g
import models
import palette as P
import street_furniture
from scene import Scene, r3

HERE = pathlib.Path(__file__).resolve().parent


def load_description():
    return json.loads((HERE / "levels" / "city.json").read_text())


def build_streets(scene, desc):
    grid = desc["grid"]
    n, sp, w = grid["junctions"], grid["spacing"], grid["road"]
    span = (n - 1) * sp
    world = scene.add("City", oid="city")
    ground = world.child("Ground", oid="ground", pos=(span / 2, -0.5, span / 2))
    ground.comp("BoxCollider", size=[span + 400, 1, span + 400])
    ground.comp("NavSurface", size=[span + 60, 1, span + 60], center=[0, 0, 0])
    ground.mesh("box", size=(span + 400, 1, span + 400), color=P.GRASS, static=True, shadows=False)
    roads = world.child("Roads", oid="roads")
    # The depot south of the grid, where the buses are parked
    roads.child("Depot", pos=(-22, 0.008, -44)).mesh("box", size=(60, 0.02, 76), color=P.ASPHALT, material="Road", static=True,
                                                     shadows=False)
    # the walk mesh reaches the depot too: the free drive's driver walks to a bus parked there
    world.child("DepotWalk", pos=(-22, -0.5, -44)).comp("NavSurface", size=[60, 1, 76])
    for k in range(n):
        c = k * sp
        roads.child(f"Street_x{k}", pos=(span / 2, 0.01, c)).mesh("box", size=(span + w, 0.02, w), color=P.ASPHALT, material="Road",
                                                                   static=True, shadows=False)
        roads.child(f"Street_z{k}", pos=(c, 0.012, span / 2)).mesh("box", size=(w, 0.02, span + w), color=P.ASPHALT, material="Road",
                                                                    static=True, shadows=False)
        roads.child(f"Line_x{k}", pos=(span / 2, 0.03, c)).mesh("box", size=(span, 0.01, 0.25), color=P.LINE, material="Road_Marking",
                                                                 static=True, shadows=False)
        roads.child(f"Line_z{k}", pos=(c, 0.031, span / 2)).mesh("box", size=(0.25, 0.01, span), color=P.LINE, material="Road_Marking",
                                                                  static=True, shadows=False)
    lamps = world.child("StreetLamps", oid="street_lamps")
    for jx in range(n):
        for jz in range(n):
            # one lamp on a corner of every junction, over the kerb
            c = g.add(g.grid_point((jx, jz), sp), (w / 2 + 1.2, 0, w / 2 + 1.2))
            # its arm reaches out over the junction
            lamp = lamps.child(f"Lamp_{jx}_{jz}", pos=c, rot=(0, 225, 0))
            lamp.child("Post").mesh(models.ref("street_lamp.glb", "Body"), static=True, draw_distance=PROP_DISTANCE)
            bulb = models.node_position("street_lamp.glb", "Lamp")
            lamp.child("Head", pos=bulb).mesh(models.ref("street_lamp.glb", "Lamp"), static=True, shadows=False,
                                              draw_distance=PROP_DISTANCE)
            lamp.child("Light", pos=(bulb[0], bulb[1] - 0.3, bulb[2])).comp(
                "Light", kind="point", color=[1.0, 0.82, 0.55, 1], intensity=2.2, range=30)
            street_furniture.corner_bin(lamp)
    build_signals(world, roads, n, sp, w)
    street_furniture.crossings(roads, n, sp, w)
    rng = random.Random(7)
    blocks = world.child("Blocks", oid="blocks")
    for bx in range(n - 1):
        for bz in range(n - 1):
            cx, cz = (bx + 0.5) * sp, (bz + 0.5) * sp
            inner = sp - w - 6  # sidewalk of 3 m on each side
            block = blocks.child(f"Block_{bx}_{bz}", pos=(cx, 0, cz))
            block.child("Sidewalk", pos=(0, 0.06, 0)).mesh("box", size=(sp - w, 0.12, sp - w), color=P.SIDEWALK,
                                                          static=True, shadows=False)
            street_furniture.kerbs(block, sp, w)
            if (bx, bz) in [(1, 1), (3, 3)]:
                build_park(block, inner, rng)
                street_furniture.park_paths(block, inner)
            else:
                build_houses(block, inner, rng)
    return world


# The lights' timing (seconds) and where an approach stops: 2.5 m before the crossing street,
# clear of the traffic turning in front of it.
SIGNAL_GREEN, SIGNAL_AMBER, SIGNAL_ALL_RED = 13.0, 3.0, 1.0
STOP_LINE = 8.5


def signal_offset(j):
    """Where a junction's cycle starts: a tenth of the cycle later with each junction east, and a
    tenth earlier with each junction north, so that neighbours never change at once. A tenth is
    less than a block's drive from a standing start takes, so a bus that pulls away from a red
    light as it turns green finds the next one along still green, whichever way it drives. (Green
    waves north and east for a moving bus were tried: a bus stopping at its stops and slowing for
    its turns falls out of them, and the levels took longer. Spreading the starts by three and
    seven tenths a block put most next lights at red for a bus pulling away, every way.)"""
    cycle = 2 * (SIGNAL_GREEN + SIGNAL_AMBER + SIGNAL_ALL_RED)
    return round(((j[0] * 1 + j[1] * 9) % 10) * cycle / 10, 2)


def signal_head(parent, name, oid, pos, facing):
    """One traffic-light head on its pole (tools/models/ traffic_light), facing the traffic it is
    for: three lamps, each a dark lens ("RedDark", ...) and the model's lit one ("Red", ...) in
    front of it, that the junction's TrafficSignal switches on and off."""
    model = "traffic_light.glb"
    head = parent.child(name, oid=oid, pos=pos, rot=(0, g.yaw_of(facing), 0))
    head.child("Pole").mesh(models.ref(model, "Body"), static=True, draw_distance=PROP_DISTANCE)
    for lamp in ("Red", "Amber", "Green"):
        x, y, z = models.node_position(model, lamp)
        head.child(f"{lamp}Dark", pos=(x, y, z - 0.02)).mesh("sphere", size=(0.24, 0.24, 0.05),
                                                          material=f"Signal_{lamp}_Dark", shadows=False,
                                                          draw_distance=PROP_DISTANCE)
        head.child(lamp, active=False, pos=(x, y, z)).mesh(models.ref(model, lamp), shadows=False,
                                                           draw_distance=PROP_DISTANCE)
    return head


def build_signals(world, roads, n, sp, w):
    """Lights at every junction (the traffic drives through them all, and every route crosses
    some): an approach per street that comes in, with its stop line and its head on the kerb to
    its right, at the line."""
    signals = world.child("Signals", oid="signals")
    for jx in range(n):
        for jz in range(n):
            c = g.grid_point((jx, jz), sp)
            junction = signals.child(f"Signal_{jx}_{jz}", oid=f"signal_{jx}_{jz}", pos=c)
            approaches, heads = [], []
            for d in [(0, -1), (0, 1), (-1, 0), (1, 0)]:  # the neighbour each street comes from
                if not (0 <= jx + d[0] < n and 0 <= jz + d[1] < n):
                    continue
                travel = (-d[0], 0.0, -d[1])
                right = g.right_of(travel)
                line = g.add(c, g.scale(travel, -STOP_LINE))
                roads.child(f"StopLine_{jx}_{jz}_{len(heads)}", pos=g.add(g.add(line, g.scale(right, w / 4)),
                                                                          (0, 0.032, 0)),
                            rot=(0, g.yaw_of(travel), 0)).mesh("box", size=(w / 2 - 0.3, 0.01, 0.45), color=P.LINE, material="Road_Marking",
                                                               static=True, shadows=False)
                at = g.add(line, g.scale(right, w / 2 + 0.7))
                head = signal_head(junction, f"Head{len(heads)}", f"signal_{jx}_{jz}_h{len(heads)}",
                                   g.sub(at, c), g.scale(travel, -1))
                approaches.append([float(travel[0]), 0.0, float(travel[2])])
                heads.append(head.id)
            junction.comp("TrafficSignal", approaches=approaches, heads=heads, greenSeconds=SIGNAL_GREEN,
                          amberSeconds=SIGNAL_AMBER, allRedSeconds=SIGNAL_ALL_RED, offset=signal_offset((jx, jz)),
                          stopDistance=STOP_LINE, laneWidth=w / 2)


def build_houses(block, inner, rng):
    half = inner / 2
    for i, (qx, qz) in enumerate([(-1, -1), (1, -1), (-1, 1), (1, 1)]):
        size_x = rng.uniform(14, half - 2)
        size_z = rng.uniform(14, half - 2)
        height = rng.choice([8, 10, 12, 15, 18, 24, 30])
        x = qx * (half - size_x / 2 - 1)
        z = qz * (half - size_z / 2 - 1)
        house = block.child(f"House{i}", pos=(x, height / 2, z))
        house.mesh("box", size=(size_x, height, size_z), color=rng.choice(P.BUILDINGS), material="Building_Windows",
                   static=True)
        house.comp("BoxCollider", size=[size_x, height, size_z])
        # its own random: the houses' sizes stay what the layout's random made them
        street_level(house, qx, qz, size_x, height, size_z, random.Random(f"{block.data['name']}/{i}"))


FACADE_WIDTH = 4.0  # the facade modules' width (tools/models/)
# Draw distances (metres from the eye; the renderer dissolves a prop over the last fifth of it).
# Beyond them a house is its box, whose texture has the windows; a signal or a lamp is a few
# pixels; a tree, a big silhouette over the roofs, goes farther.
FACADE_DISTANCE = 120
PROP_DISTANCE = 160
TREE_DISTANCE = 240


def street_level(house, qx, qz, size_x, height, size_z, rng):
    """Shop fronts and doors along the two sides of a house that face the streets, at the foot of
    its windowed walls: modules side by side, centred on the wall."""
    for (dx, dz), length, depth in (((qx, 0), size_z, size_x), ((0, qz), size_x, size_z)):
        yaw = {(1, 0): 90, (-1, 0): 270, (0, 1): 0, (0, -1): 180}[(dx, dz)]
        count = int(length // FACADE_WIDTH)
        along = (-dz, dx)  # the wall's own x, in the house's frame
        for m in range(count):
            t = (m - (count - 1) / 2) * FACADE_WIDTH
            kind = "facade_door" if m % 3 == 1 else rng.choice(["facade_shop", "facade_shop", "facade_window"])
            pos = (dx * (depth / 2 + 0.01) + along[0] * t, 0.1 - height / 2, dz * (depth / 2 + 0.01) + along[1] * t)
            house.child(f"Front{dx}{dz}_{m}", pos=pos, rot=(0, yaw, 0)).mesh(models.ref(f"{kind}.glb", "Body"),
                                                                           static=True,
                                                                           draw_distance=FACADE_DISTANCE)


def build_park(block, inner, rng):
    block.child("Lawn", pos=(0, 0.13, 0)).mesh("box", size=(inner, 0.02, inner), color=P.GRASS, static=True,
                                               shadows=False)
    for i in range(9):
        x, z = rng.uniform(-inner / 2 + 4, inner / 2 - 4), rng.uniform(-inner / 2 + 4, inner / 2 - 4)
        tree = block.child(f"Tree{i}", pos=(x, 0, z), rot=(0, (97 * i) % 360, 0))
        kind = "tree_pine" if i % 3 == 2 else "tree_broadleaf"
        tree.child("Tree").mesh(models.ref(f"{kind}.glb", "Body"), static=True, draw_distance=TREE_DISTANCE)
        tree.comp("BoxCollider", size=[0.6, 6, 0.6], center=[0, 3, 0])


# Where the bus waits, in metres along its lane: far enough from the junction it starts at that
# its rear stays out of the crossing, or the traffic through that junction would queue behind it.
BUS_START = 15.0


def level_route(desc, level):
    sp = desc["grid"]["spacing"]
    centre = g.Polyline([g.grid_point(j, sp) for j in level["route"]])
    return centre, centre.offset(3.0)  # the bus keeps to the right lane


def sign(v):
    return (v > 0) - (v < 0)


def route_junctions(level):
    """Every junction the route passes, corners and straight-through ones, in order."""
    route = [tuple(j) for j in level["route"]]
    out = [route[0]]
    for a, b in zip(route, route[1:]):
        step = (sign(b[0] - a[0]), sign(b[1] - a[1]))
        j = a
        while j != b:
            j = (j[0] + step[0], j[1] + step[1])
            out.append(j)
    return out


def route_junction_marks(level, spacing):
    """The junctions the route passes, for the routes file: where each lies and whether the
    route turns there (content tests measure where the bus is given back against them)."""
    corners = {tuple(j) for j in level["route"][1:-1]}
    return [{"at": [float(x) for x in g.grid_point(j, spacing)], "turn": j in corners} for j in route_junctions(level)]


def side_streets(desc, level):
    """The streets leaving each junction of the route that the route does not take."""
    n = desc["grid"]["junctions"]
    route = route_junctions(level)
    out = []
    for i in range(1, len(route) - 1):
        j = route[i]
        taken = {(route[i - 1][0] - j[0], route[i - 1][1] - j[1]), (route[i + 1][0] - j[0], route[i + 1][1] - j[1])}
        for d in [(1, 0), (-1, 0), (0, 1), (0, -1)]:
            nx, nz = j[0] + d[0], j[1] + d[1]
            if d not in taken and 0 <= nx < n and 0 <= nz < n:
                out.append((j, d))
    return out


def turn_sign(parent, name, pos, facing, way):
    """A blue board over the bus's lane with a white arrow: left, right or ahead."""
    sign = parent.child(name, pos=pos, rot=(0, g.yaw_of(facing), 0))
    # the pole stands on the kerb to the right of the lane, whichever way the arrow points
    sign.child("Pole", pos=(4.2, -2.6, 0.1)).mesh("cylinder", size=(0.2, 5.6, 0.2), color=(0.55, 0.57, 0.6, 1))
    sign.child("Arm", pos=(2.1, 0.9, 0.1)).mesh("box", size=(4.4, 0.15, 0.15), color=(0.55, 0.57, 0.6, 1))
    sign.child("Board", pos=(0, 0, 0)).mesh("box", size=(3.2, 1.7, 0.12), color=P.STOP, shadows=False)
    if way == "Ahead":
        sign.child("Shaft", pos=(0, -0.2, -0.08)).mesh("box", size=(0.3, 1.0, 0.04), color=P.SIGN_ARROW,
                                                       shadows=False)
        for arm, dx in (("ArrowLeft", -0.24), ("ArrowRight", 0.24)):
            sign.child(arm, pos=(dx, 0.31, -0.08), rot=(0, 0, 45 if dx < 0 else -45)).mesh(
                "box", size=(0.75, 0.3, 0.04), color=P.SIGN_ARROW, shadows=False)
        return
    side = 1 if way == "Right" else -1
    sign.child("Shaft", pos=(-side * 0.2, 0, -0.08)).mesh("box", size=(1.5, 0.3, 0.04), color=P.SIGN_ARROW, shadows=False)
    for arm, dy in (("ArrowUp", 0.24), ("ArrowDown", -0.24)):
        sign.child(arm, pos=(side * 0.55, dy, -0.08), rot=(0, 0, -45 * side * (1 if dy > 0 else -1))).mesh(
            "box", size=(0.75, 0.3, 0.04), color=P.SIGN_ARROW, shadows=False)


# Where the signs stand, metres before the junction's centre: clear of the junction before it
# (70 m back), and far enough ahead for a bus at city speed to slow down for the turn.
SIGN_BEFORE = 24.0


def add_turn_signs(root, level, spacing):
    """A sign before every junction the route crosses, with the way it goes there: the other
    streets fail the level, so the driver has to know in time which way the route goes."""
    route = route_junctions(level)
    for k in range(1, len(route) - 1):
        a, j, b = (g.grid_point(x, spacing) for x in (route[k - 1], route[k], route[k + 1]))
        din, dout = g.norm(g.sub(j, a)), g.norm(g.sub(b, j))
        right = g.right_of(din)
        if abs(din[0] * dout[0] + din[2] * dout[2]) > 0.99:
            way = "Ahead"
        else:
            way = "Right" if dout[0] * right[0] + dout[2] * right[2] > 0 else "Left"
        pos = g.add(g.add(j, g.scale(din, -SIGN_BEFORE)), g.add(g.scale(right, 3.0), (0, 5.4, 0)))
        turn_sign(root, f"TurnSign{k}_{way}", pos, din, way)


def along_lane(lane, p):
    """Metres along the lane to the point of it nearest to `p`."""
    best, best_along, walked = math.inf, 0.0, 0.0
    for a, b, seg in zip(lane.points, lane.points[1:], lane.lengths):
        ab = g.sub(b, a)
        t = max(0.0, min(1.0, ((p[0] - a[0]) * ab[0] + (p[2] - a[2]) * ab[2]) / (seg * seg))) if seg else 0.0
        off = g.length(g.sub(p, g.add(a, g.scale(ab, t))))
        if off < best:
            best, best_along = off, walked + t * seg
        walked += seg
    return best_along


def scripted_view(level, lane, spacing):
    """The level as its scripted pieces place themselves: in metres along its lane, every junction
    it crosses, those where the route turns, the finish and where the bus starts."""
    corners = {tuple(j) for j in level["route"][1:-1]}
    crossings, turns = [], []
    for j in route_junctions(level):
        at = along_lane(lane, g.grid_point(j, spacing))
        crossings.append(at)
        if j in corners:
            turns.append(at)
    return dict(level, crossings=crossings, turns=turns, finish=lane.total - 8, start=BUS_START)


def build_level(scene, desc, index, hooks):
    level = desc["levels"][index]
    sp = desc["grid"]["spacing"]
    centre, lane = level_route(desc, level)
    root = scene.add(f"City_Level_{index}", oid=f"clevel{index}", active=False)
    cut = root.child("Cutscene", oid=f"ccut{index}", active=False)
    root.comp("Level_Data", Cutscene=cut.id)
    hooks.cutscene(scene, cut, index, lane, level, start_at=BUS_START)

    stops = []
    for k, dist in enumerate(level["stops"]):
        p, d = lane.at(dist)
        stops.append((k, p, d))
    hooks.stops(scene, root, index, stops, lane)

    end, d = lane.at(lane.total - 8)
    fin = root.child("Finish", oid=f"cfinish{index}", pos=(end[0], 1.5, end[2]), rot=(0, g.yaw_of(d), 0))
    fin.comp("BoxTrigger", size=[12, 4, 3]).comp("Finish")
    fin.child("FinishBanner", pos=(0, 3.5, 0)).mesh("box", size=(12, 0.6, 0.3), color=P.FINISH)

    for m, (j, dvec) in enumerate(side_streets(desc, level)):
        base = g.grid_point(j, sp)
        yaw = g.yaw_of((dvec[0], 0, dvec[1]))
        fp = g.add(base, (dvec[0] * 16, 1.5, dvec[1] * 16))
        fail = root.child(f"WrongTurn{m}", pos=fp, rot=(0, yaw, 0))
        fail.comp("BoxTrigger", size=[12, 4, 2]).comp("Level_Fail")
        hp = g.add(base, (dvec[0] * 30, 0.6, dvec[1] * 30))
        hazard = root.child("Hazard", oid=f"chazard{index}_{m}", pos=hp, rot=(0, yaw, 0), layer=4)
        hazard.comp("BoxTrigger", size=[11, 2, 1.5])
        hazard.child("Barrier", pos=(0, 0, 0)).mesh("box", size=(11, 1.2, 0.6), color=P.HAZARD)
    add_turn_signs(root, level, sp)
    hooks.scripted(scene, root, index, lane, scripted_view(level, lane, sp))
    return root, lane


def build(hooks):
    desc = load_description()
    scene = Scene("Bus_City_Day", "The city: street grid, ten city levels and the free drive. Generated by "
                                  "tools/scenegen from tools/scenegen/levels/city.json; do not edit by hand.")
    scene.add("Look", oid="look").comp("SceneLook", sky="Sky_Day", fog=False)
    sun = scene.add("Sun", oid="sun", pos=(0, 100, 0), rot=(50, 30, 0))
    sun.comp("Light", kind="directional", intensity=1.0, shadows=True)
    build_streets(scene, desc)
    levels, lanes = [], []
    for i in range(len(desc["levels"])):
        root, lane = build_level(scene, desc, i, hooks)
        levels.append(root.id)
        lanes.append(lane)
    poses, drivers = [], []
    poses_root = scene.add("Start_Poses", oid="cposes")
    for i, lane in enumerate(lanes):
        p, d = lane.at(BUS_START)
        pose = poses_root.child(f"BusPos{i}", oid=f"cbuspos{i}", pos=(p[0], 0.05, p[2]), rot=(0, g.yaw_of(d), 0))
        poses.append(pose.id)
        side = g.right_of(d)
        dp = g.add(p, g.add(g.scale(side, 5.5), g.scale(d, 4.4)))  # walking straight on reaches the door
        drv = poses_root.child(f"DrivPos{i}", oid=f"cdrivpos{i}", pos=(dp[0], 0.15, dp[2]),
                               rot=(0, g.yaw_of(g.scale(side, -1)), 0))
        drivers.append(drv.id)
    free = desc["free"]
    sp = desc["grid"]["spacing"]
    missions = []
    for m in range(len(free["missions"])):
        # each mission starts at the next-but-two mission's corner of the town
        pos, rot = free_mode.mission_start(free["missions"][(m + 3) % len(free["missions"])], sp)
        missions.append(poses_root.child(f"MissionStart{m}", oid=f"cmission{m}", pos=pos, rot=rot).id)
    scene.routes = g.routes_of(desc, lanes)
    for level, out in zip(desc["levels"], scene.routes["levels"]):
        out["junctions"] = route_junction_marks(level, sp)
    hooks.driving_core(scene, "city", levels, poses, drivers, missions, lanes, desc)
    hooks.free_mode(scene, desc)
    hooks.traffic(scene, desc)
    hooks.walkers(scene, desc)
    free_mode.terminus(scene, desc)
    return scene
