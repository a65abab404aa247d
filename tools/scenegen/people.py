"""The people and animals of the driving scenes: waiting passengers with their per-bus data,
the walking driver, riders, pedestrians and animals."""
import random

import models

import buses as B
import palette as P

SEATS = 8

# The person models' looks (tools/models/people.py) and each one's range of heights in metres;
# the driver wears the uniform, nobody else does.
LOOKS = {"office": (1.66, 1.88), "schoolchild": (1.32, 1.5), "pensioner": (1.58, 1.76), "builder": (1.72, 1.9),
         "student": (1.62, 1.86), "jogger": (1.6, 1.8), "shopper": (1.58, 1.76)}
DRIVER_LOOK, DRIVER_HEIGHT = "bus_driver", 1.8


def dress(o, key, look=None):
    """Gives a character a look, the same one every time the scenes are generated: `key` (its
    name or id) seeds the choice, so adding a character elsewhere changes nobody else."""
    rng = random.Random(f"look:{key}")
    if look is None:
        look = rng.choice(sorted(LOOKS))
        height = round(rng.uniform(*LOOKS[look]), 2)
    else:
        height = DRIVER_HEIGHT if look == DRIVER_LOOK else round(rng.uniform(*LOOKS[look]), 2)
    o.mesh(f"models/person_{look}.glb", size=(1, height, 1))
    return o


def passenger(parent, name, oid, pos, seat, prefix, rng):
    """A waiting passenger: walks to the door of whichever bus is in play, along its interior
    path, to seat `seat`."""
    o = parent.child(name, oid=oid, pos=pos, rot=(0, rng.uniform(0, 360), 0))
    o.comp("NavAgent", speed=round(rng.uniform(1.6, 2.4), 2), radius=0.35, acceleration=8)
    o.comp("Animator", flags=["idle"])
    dress(o, oid)
    o.comp("Civilian_Passenger", Speed=2.0,
           WayPoints=[{"EnterBuses_WP": [f"{prefix}bus{b}_wp{k}" for k in range(3)]} for b in range(len(B.BUSES))],
           BusDoor=[f"{prefix}bus{b}_door" for b in range(len(B.BUSES))],
           BusSeat=[f"{prefix}bus{b}_seat{seat % SEATS}" for b in range(len(B.BUSES))])
    return o


def walking_driver(scene, pos=(0, 0.1, -30), spawn_beside_bus=False, free_drive_only=False):
    """The driver the player walks to the bus; its follow camera looks over its shoulder."""
    d = scene.add("Driver", oid="driver", active=False, pos=pos)
    d.comp("Body", mass=70, kinematic=True, size=[0.6, 1.8, 0.6], center=[0, 0.9, 0])
    d.comp("ThirdPersonController", walkSpeed=2.2, turnSpeed=150)
    d.comp("Animator", flags=["idle"])
    dress(d, "driver", DRIVER_LOOK)
    if spawn_beside_bus:
        d.comp("DriverSpawn", **({"freeDriveOnly": True} if free_drive_only else {}))
    cam = d.child("DriverCamera", oid="driver_camera", pos=(0, 2.2, -4))
    cam.comp("Camera", fov=60, depth=4).comp("FollowCamera", target="driver")
    return d


def pedestrians(scene, points, count, seed, name="Pedestrians"):
    """People strolling about: each wanders to random points of the walk mesh near where it started."""
    rng = random.Random(seed)
    root = scene.add(name, oid=name.lower())
    for i in range(count):
        x, z = rng.choice(points)
        o = root.child(f"Walker{i}", pos=(x + rng.uniform(-3, 3), 0.1, z + rng.uniform(-3, 3)))
        o.comp("NavAgent", speed=round(rng.uniform(1.0, 1.6), 2), radius=0.35)
        o.comp("Animator", flags=["walk"])
        dress(o, f"{name}{i}")
        o.comp("AnimalRandomWalk")
    return root


def animals(scene, points, count, seed):
    rng = random.Random(seed)
    root = scene.add("Animals", oid="animals")
    for i in range(count):
        x, z = rng.choice(points)
        kind = ["Sheep", "Cow", "Goat"][i % 3]
        o = root.child(f"{kind}{i}", pos=(x + rng.uniform(-8, 8), 0.1, z + rng.uniform(-8, 8)))
        o.comp("NavAgent", speed=round(rng.uniform(0.6, 1.2), 2), radius=0.6)
        o.comp("AnimalRandomWalk")
        # Its coat is in the model's vertex colours; the model stands on the ground at its origin.
        o.child("Body", pos=(0, -0.1, 0)).mesh(models.ref(f"animal_{kind.lower()}.glb", "Body"))
    return root
