"""The six buses, in garage order. The same list feeds the garage and both driving scenes."""
import models
import palette as P

# name: the ownership key; price in coins; look and handling figures for the driving model.
# Handling: engine torque curve (rpm, N m), gears, brakes and top speed differ per bus, so the
# garage's buses drive differently (a nimble minibus, a heavy coach, ...). bench/handling_bench.cpp
# measures what they give (0-50 km/h, top speed, braking dry and wet) beside the targets. The
# service brakes give every bus about 4.3 m/s^2 (50 km/h to a stop in some 21 m, as standing
# passengers can take); the coach pulls away slower than the city buses and runs on to 100.
# Suspension damping is 2.8 N s/m per kg; the minibus, short between its axles under a long body,
# needs 3.4 for its pitch to settle after a 10 cm step within 1.5 s and one overshoot.
BUSES = [
    {"name": "CityHopper", "price": 0, "length": 10.5, "color": (0.95, 0.75, 0.1, 1), "mass": 10500,
     "torque": [[600, 650], [1100, 950], [1600, 950], [2300, 700]], "gears": [3.0, 1.75, 1.3, 1.0, 0.75],
     "final": 4.9, "brake": 5800, "top": 75, "lock": 40, "grip": 0.9},
    {"name": "MetroLiner", "price": 3000, "length": 12.0, "color": (0.15, 0.45, 0.85, 1), "mass": 12000,
     "torque": [[600, 700], [1100, 1000], [1600, 1000], [2300, 750]], "gears": [3.0, 1.75, 1.3, 1.0, 0.75],
     "final": 4.9, "brake": 6400, "top": 80, "lock": 40, "grip": 0.9},
    {"name": "Minibus", "price": 6000, "length": 7.5, "color": (0.9, 0.9, 0.92, 1), "mass": 5000,
     "torque": [[750, 300], [1500, 460], [2800, 460], [3800, 340]], "gears": [3.9, 2.2, 1.5, 1.0, 0.8],
     "final": 4.1, "brake": 2700, "top": 100, "lock": 42, "grip": 0.95, "damping": 3.4},
    {"name": "RedRover", "price": 10000, "length": 11.0, "color": (0.8, 0.12, 0.12, 1), "mass": 11500,
     "torque": [[600, 850], [1100, 1250], [1600, 1250], [2300, 900]], "gears": [3.2, 1.9, 1.35, 1.0, 0.78],
     "final": 4.6, "brake": 6200, "top": 85, "lock": 40, "grip": 0.92},
    {"name": "Coach", "price": 15000, "length": 13.0, "color": (0.2, 0.6, 0.35, 1), "mass": 15000,
     "torque": [[600, 650], [1000, 1150], [1500, 1150], [2200, 800]], "gears": [3.4, 2.0, 1.35, 1.0, 0.8, 0.65],
     "final": 3.4, "brake": 5400, "top": 100, "lock": 38, "grip": 0.9},
    {"name": "Articulated", "price": 25000, "length": 14.0, "color": (0.55, 0.3, 0.7, 1), "mass": 17000,
     "torque": [[600, 1300], [1000, 2300], [1500, 2300], [2200, 1600]], "gears": [3.4, 2.0, 1.35, 1.0, 0.8, 0.65],
     "final": 3.6, "brake": 6100, "top": 95, "lock": 38, "grip": 0.9},
]
BUS_LAYER = 8    # what traffic cars look out for, beside each other (layer 9)
HEIGHT = 2.9     # body height; the body's bottom sits 0.3 m above the road
WHEEL_R = 0.5
PAINTS = 9
# The painted body's material, shared by the garage model and the driving scenes' bus, so the
# paint picked in the garage is the paint the bus drives with.
PAINT_MATERIAL = "Bus{b}_Paint"


def paint_material(bus, paint):
    return f"Bus{bus}_Paint{paint}"


def wheel_spots(i):
    """Wheel centres in the bus's frame (origin on the road under the bus's middle)."""
    L = BUSES[i]["length"]
    front, rear = L / 2 - 2.0, -L / 2 + 2.6
    spots = [(-1.05, WHEEL_R - 0.05, front, "steered"), (1.05, WHEEL_R - 0.05, front, "steered"),
             (-1.0, WHEEL_R - 0.05, rear, "driven"), (1.0, WHEEL_R - 0.05, rear, "driven")]
    if L >= 13:
        spots += [(-1.05, WHEEL_R - 0.05, rear - 1.4, None), (1.05, WHEEL_R - 0.05, rear - 1.4, None)]
    return spots


def model_file(i):
    """The bus's model in assets/models/ (tools/models/ builds it from the figures above)."""
    return f"bus_{BUSES[i]['name'].lower()}.glb"


def model_part(parent, parent_at, i, node, k=1.0, name=None, oid=None, **fields):
    """A child of `parent` (which stands at `parent_at` in the bus's frame, unrotated) drawing one
    node of the bus's model where the model put it."""
    f = model_file(i)
    x, y, z = models.node_position(f, node)
    px, py, pz = parent_at
    part = parent.child(name or node, oid=oid, pos=((x - px) * k, (y - py) * k, (z - pz) * k))
    part.mesh(models.ref(f, node), size=(k, k, k), **fields)
    return part


def body_centre():
    return (0, 0.3 + HEIGHT / 2, 0)


def add_look(obj, i, wheels=True, k=1.0):
    """The visible bus: the model's body (painted, glazed, furnished), its lamps and, for the garage,
    wheels. `k` scales the model (the garage's turntable shows a model small enough for its orbit
    camera)."""
    f = model_file(i)
    c = body_centre()
    body = obj.child("Body", pos=tuple(x * k for x in c))
    body.mesh(models.ref(f, "Body"), size=(k, k, k), offset=tuple(-x * k for x in c),
              material=PAINT_MATERIAL.format(b=i))
    for node in ("Headlight_L", "Headlight_R", "BrakeLight_L", "BrakeLight_R"):
        model_part(body, c, i, node, k, shadows=False)
    if wheels:
        for n, (x, y, z, _) in enumerate(wheel_spots(i)):
            obj.child(f"Wheel{n}", pos=(x * k, y * k, z * k)).mesh(models.ref(f, "Wheel"), size=(k, k, k))
    return body


def add_drive(bus, i, prefix):
    """The driving model: wheels (their meshes turn and spin), engine, gearbox, brakes, steering."""
    b = BUSES[i]
    wheels, meshes = [], []
    for k, (x, y, z, role) in enumerate(wheel_spots(i)):
        w = {"position": [x, y, z]}
        if role == "steered":
            w["steered"] = True
        elif role == "driven":
            w["driven"] = True
            w["handbrake"] = True
        wheels.append(w)
        mesh = bus.child(f"Wheel{k}", oid=f"{prefix}bus{i}_w{k}", pos=(x, y, z))
        mesh.child("Tyre").mesh(models.ref(model_file(i), "Wheel"))
        meshes.append(mesh.id)
    m = b["mass"]
    bus.comp("BusDrive", wheels=wheels, WheelObjects=meshes, wheelRadius=WHEEL_R,
             suspensionStiffness=round(18 * m), suspensionDamping=round(b.get("damping", 2.8) * m), suspensionTravel=0.25,
             maxSuspensionForce=round(21 * m), tyreGrip=b["grip"], rollingResistance=0.01, dragArea=6.0,
             comHeight=0.9, torqueCurve=b["torque"], idleRpm=b["torque"][0][0], stallRpm=b["torque"][1][0] + 200,
             maxRpm=b["torque"][-1][0], engineBrake=round(0.045 * m), gearRatios=b["gears"], reverseRatio=4.0,
             finalDrive=b["final"], drivelineEfficiency=0.9, shiftUpRpm=round(0.83 * b["torque"][-1][0]),
             shiftDownRpm=round(1.6 * b["torque"][0][0]), shiftTime=0.4, brakeTorque=b["brake"],
             handbrakeTorque=round(3.3 * b["brake"]), abs=True, topSpeed=b["top"], reverseTopSpeed=12,
             steerLock=b["lock"], minSteerLock=2.5, steerLateralAccel=4.0, driverlessBrake=0.2, reverseHoldTime=0.4)
    L = b["length"]
    f = model_file(i)
    left = bus.child("IndicatorLeft", oid=f"{prefix}bus{i}_ind_l", active=False,
                     pos=models.node_position(f, "Indicator_L"))
    left.mesh(models.ref(f, "Indicator_L"), shadows=False)
    right = bus.child("IndicatorRight", oid=f"{prefix}bus{i}_ind_r", active=False,
                      pos=models.node_position(f, "Indicator_R"))
    right.mesh(models.ref(f, "Indicator_R"), shadows=False)
    # The brake lamps' glow over the model's tail lamp lenses, lit while the brakes are on.
    for side, node in (("l", "BrakeLight_L"), ("r", "BrakeLight_R")):
        x, y, z = models.node_position(f, node)
        sx, sy, _ = models.node_size(f, node)
        bus.child(f"BrakeLamp_{side}", oid=f"{prefix}bus{i}_brake_{side}", active=False, pos=(x, y, z - 0.03)).mesh(
            "box", size=(sx * 0.9, sy * 0.9, 0.04), material="Brake_Glow", shadows=False)
    # The beam that lights the road ahead after dark (the renderer dims lamps by daylight).
    beam = bus.child("Headlights", pos=(0, 1.0, L / 2 + 0.3), rot=(6, 0, 0))
    beam.comp("Light", kind="spot", color=[1.0, 0.95, 0.85, 1], intensity=2.2, range=48)
    horn = bus.child("Horn", oid=f"{prefix}bus{i}_horn")
    horn.comp("AudioSource", clip="horn")
    bus.comp("BusSignals", LeftLamps=[left.id], RightLamps=[right.id], HornSound=horn.id)
    add_sounds(bus, i, prefix)


# The bus's own sounds, each on a child of its own; BusSounds plays them from the drivetrain.
BUS_SOUNDS = [  # field, object, clip, loops
    ("EngineIdle", "EngineSound", "engine_idle", True), ("EngineLow", "EngineLow", "engine_low", True),
    ("EngineMid", "EngineMid", "engine_mid", True), ("EngineHigh", "EngineHigh", "engine_high", True),
    ("Turbo", "Turbo", "turbo", True), ("GearShift", "GearShift", "gear_shift", False),
    ("AirBrake", "AirBrake", "air_brake", False), ("Door", "DoorSound", "door", False),
    ("TyreSqueal", "TyreSqueal", "tyre_squeal", True), ("ImpactKnock", "ImpactKnock", "impact_knock", False),
    ("ImpactCrash", "ImpactCrash", "impact_crash", False), ("Wind", "Wind", "wind", True),
]


def add_sounds(bus, i, prefix):
    for _, name, clip, loop in BUS_SOUNDS:
        bus.child(name, oid=f"{prefix}bus{i}_snd_{clip}").comp("AudioSource", clip=clip, loop=loop,
                                                             volume=0.0 if loop else 0.8)


def build_bus(scene, parent, i, prefix, hooks):
    """One bus: chassis body, vehicle controller, look, doors, cameras, seats and its boarding volume."""
    b = BUSES[i]
    L = b["length"]
    bus = scene.add(f"Bus_{b['name']}", oid=f"{prefix}bus{i}", active=False, tag="Player", pos=(0, 0.05, -40 - 6 * i),
                    layer=BUS_LAYER)
    bus.comp("Body", mass=b["mass"], kinematic=True, size=[2.5, HEIGHT, L], center=[0, 0.3 + HEIGHT / 2, 0])
    bus.comp("VehicleController")
    add_look(bus, i, wheels=False)
    add_drive(bus, i, prefix)
    doors_at = (1.27, 1.35, L / 2 - 1.6)
    doors = bus.child("Doors", pos=doors_at)
    open_at = (0.15, 0, 0.5)
    opened = doors.child("OpenDoor", oid=f"{prefix}bus{i}_open", active=False, pos=open_at)
    model_part(opened, tuple(a + b for a, b in zip(doors_at, open_at)), i, "Door_Open", name="Leaves")
    closed = doors.child("CloseDoor", oid=f"{prefix}bus{i}_closed")
    model_part(closed, doors_at, i, "Door_Closed", name="Leaves")
    bus.comp("BusSounds", Doors=opened.id, **{f: f"{prefix}bus{i}_snd_{clip}" for f, _, clip, _ in BUS_SOUNDS})
    # sparks off the city's paved streets, dust off the country's dirt tracks
    bus.comp("ImpactBursts", dirt=hooks.mode == "offroad")
    door_cam = bus.child("DoorCam", oid=f"{prefix}bus{i}_doorcam", active=False, pos=(6, 2.5, L / 2 + 4),
                         rot=(15, 235, 0))
    door_cam.comp("Camera", fov=55, depth=5)
    back_cam = bus.child("BackCamera", oid=f"{prefix}bus{i}_backcam", active=False, pos=(0, 3, -L / 2 - 1),
                         rot=(10, 180, 0))
    back_cam.comp("Camera", fov=50, depth=-1)
    hooks.bus_interior(scene, bus, i, b, prefix, opened, closed, door_cam, back_cam)
    return bus
