"""The six buses, in garage order. The same list feeds the garage and both driving scenes."""
import palette as P

# name: the ownership key; price in coins; look and handling figures for the driving model.
BUSES = [
    {"name": "CityHopper", "price": 0, "length": 10.5, "color": (0.95, 0.75, 0.1, 1), "mass": 10500},
    {"name": "MetroLiner", "price": 3000, "length": 12.0, "color": (0.15, 0.45, 0.85, 1), "mass": 12000},
    {"name": "Minibus", "price": 6000, "length": 7.5, "color": (0.9, 0.9, 0.92, 1), "mass": 5500},
    {"name": "RedRover", "price": 10000, "length": 11.0, "color": (0.8, 0.12, 0.12, 1), "mass": 11500},
    {"name": "Coach", "price": 15000, "length": 13.0, "color": (0.2, 0.6, 0.35, 1), "mass": 14500},
    {"name": "Articulated", "price": 25000, "length": 14.0, "color": (0.55, 0.3, 0.7, 1), "mass": 16500},
]
PAINTS = 9
# The painted body's material, shared by the garage model and the driving scenes' bus, so the
# paint picked in the garage is the paint the bus drives with.
PAINT_MATERIAL = "Bus{b}_Paint"


def paint_material(bus, paint):
    return f"Bus{bus}_Paint{paint}"


def add_look(obj, i):
    """The visible bus: painted body, window band, lamps and wheels (also the garage's models)."""
    b = BUSES[i]
    L = b["length"]
    body = obj.child("Body", pos=(0, 1.0, 0))
    body.mesh("box", size=(2.5, 2.6, L), color=(1, 1, 1, 1), material=PAINT_MATERIAL.format(b=i))
    body.child("Windows", pos=(0, 0.45, 0)).mesh("box", size=(2.54, 0.9, L - 1.5), color=(0.25, 0.35, 0.45, 1),
                                                 material="Bus_Windows")
    body.child("Windscreen", pos=(0, 0.3, L / 2 + 0.01)).mesh("box", size=(2.2, 1.3, 0.05), material="Glass")
    for side in (-1, 1):
        body.child(f"Headlight{side}", pos=(side * 0.9, -0.8, L / 2 + 0.02)).mesh(
            "box", size=(0.4, 0.25, 0.05), material="Headlight", shadows=False)
        body.child(f"TailLight{side}", pos=(side * 0.9, -0.8, -L / 2 - 0.02)).mesh(
            "box", size=(0.35, 0.25, 0.05), material="Tail_Light", shadows=False)
        for k, z in enumerate((-L / 2 + 2.2, L / 2 - 2.2)):
            body.child(f"Wheel{k}{'L' if side < 0 else 'R'}", pos=(side * 1.15, -1.1, z), rot=(0, 0, 90)).mesh(
                "cylinder", size=(1.0, 0.35, 1.0), material="Tyre")
    return body


def build_bus(scene, parent, i, prefix, hooks):
    """One bus: chassis body, vehicle controller, look, doors, cameras, seats and its boarding volume."""
    b = BUSES[i]
    L = b["length"]
    bus = scene.add(f"Bus_{b['name']}", oid=f"{prefix}bus{i}", active=False, tag="Player", pos=(0, 1, -40 - 6 * i))
    bus.comp("Body", mass=b["mass"], kinematic=True, size=[2.5, 2.2, L], center=[0, 0.6, 0])
    bus.comp("VehicleController")
    hooks.bus_drive(bus, i, b)
    add_look(bus, i)
    doors = bus.child("Doors", pos=(1.27, 0.9, L / 2 - 1.6))
    opened = doors.child("OpenDoor", oid=f"{prefix}bus{i}_open", active=False, pos=(0.15, 0, 0.5))
    opened.mesh("box", size=(0.1, 2.1, 1.2), color=(0.3, 0.3, 0.35, 1))
    closed = doors.child("CloseDoor", oid=f"{prefix}bus{i}_closed")
    closed.mesh("box", size=(0.08, 2.1, 1.2), color=(0.2, 0.25, 0.3, 1))
    door_cam = bus.child("DoorCam", oid=f"{prefix}bus{i}_doorcam", active=False, pos=(6, 2.5, L / 2 + 4),
                         rot=(15, 235, 0))
    door_cam.comp("Camera", fov=55, depth=5)
    back_cam = bus.child("BackCamera", oid=f"{prefix}bus{i}_backcam", active=False, pos=(0, 3, -L / 2 - 1),
                         rot=(10, 180, 0))
    back_cam.comp("Camera", fov=50, depth=-1)
    hooks.bus_interior(scene, bus, i, b, prefix, opened, closed, door_cam, back_cam)
    return bus
