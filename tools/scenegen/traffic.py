"""City traffic: a path per street segment and direction (waypoints on the right lane, the first
one named "TF-01"), the "traffic-idx" index object, and the traffic cars that drive them."""
import random

import geometry as g
import models
import palette as P

LANE = 3.0       # metres right of the centre line
# Waypoints stop this far short of a junction's centre. The corner a right turn cuts, from one
# path's last waypoint to the next one's first, must stay on the 12 m road: at 8 m it passes 5.5 m
# from the centre each way, inside the junction; at 14 m it went over the corner's sidewalk.
CLEAR = 8.0


# The traffic car's physics: its shell (width, height, length) and its wheels at x +-X, z +-Z with
# radius R. The car models (tools/models/) are built round these figures.
CAR_SHELL = (1.9, 0.9, 4.2)
CAR_WHEEL_X, CAR_WHEEL_Z, CAR_WHEEL_R = 0.9, 1.4, 0.35
# The traffic's kinds of car (tools/models/ builds them), and how often each drives by.
CAR_MODELS = {"saloon": "car_saloon.glb", "hatchback": "car_hatchback.glb", "taxi": "car_taxi.glb",
              "van": "car_van.glb", "lorry": "car_lorry.glb"}
CAR_MIX = ["saloon"] * 3 + ["hatchback"] * 3 + ["taxi"] * 2 + ["van"] * 2 + ["lorry"]


def shell_of(model):
    """The physics box (size, centre) of a car drawn by `model`: as long and as tall as its body,
    so a bus meets a lorry's tail where it is drawn; as wide less the mirrors, which bend."""
    lo, hi = models.node_bounds(model, "Body")
    size = [round(hi[0] - lo[0] - 0.2, 2), round(hi[1], 2), round(hi[2] - lo[2], 2)]
    return size, [0, round(hi[1] / 2, 2), round((lo[2] + hi[2]) / 2, 2)]


def segments(n):
    for k in range(n):
        for a in range(n - 1):
            yield (a, k), (a + 1, k)
            yield (k, a), (k, a + 1)


def build(scene, desc):
    n, sp = desc["grid"]["junctions"], desc["grid"]["spacing"]
    root = scene.add("Traffic", oid="traffic")
    root.child("traffic-idx", oid="traffic_idx").comp("TrafficIndex")
    paths = []
    for a, b in segments(n):
        for start, end in ((a, b), (b, a)):
            p0, p1 = g.grid_point(start, sp), g.grid_point(end, sp)
            d = g.norm(g.sub(p1, p0))
            r = g.scale(g.right_of(d), LANE)
            pid = f"tf_{start[0]}{start[1]}_{end[0]}{end[1]}"
            path = root.child(f"Path_{start[0]}{start[1]}_{end[0]}{end[1]}", oid=pid)
            names = []
            length = sp - 2 * CLEAR
            for k, t in enumerate((0.0, 0.5, 1.0)):
                at = g.add(g.add(p0, g.scale(d, CLEAR + t * length)), r)
                wid = f"{pid}_w{k}"
                path.child(f"TF-0{k + 1}", oid=wid, pos=(at[0], 0.0, at[2]))
                names.append(wid)
            path.comp("Traffic_Waypoint_container", waypoints=names)
            paths.append((pid, names))
    rng = random.Random(3)
    cars = root.child("Cars", oid="traffic_cars")
    chosen = rng.sample(paths, 32)
    kinds = random.Random(5)
    for i, (pid, names) in enumerate(chosen):
        w0, w1 = (scene.by_id(n).data["position"] for n in names[:2])
        # facing along its path: a car turns no tighter than its radius, even when it starts
        car = cars.child(f"Car{i}", oid=f"car{i}", pos=(w0[0], 0.0, w0[2]),
                         rot=(0, round(g.yaw_of(g.sub(w1, w0)), 3), 0), layer=9)
        # a random of its own: the traffic's speeds stay what its random made them
        model = CAR_MODELS[kinds.choice(CAR_MIX)]
        size, center = shell_of(model)
        car.comp("Body", mass=1200, kinematic=True, size=size, center=center)
        car.comp("TrafficCar", path=pid, waypointIndex=1, cruiseSpeed=round(rng.uniform(8, 11), 1), acceleration=3,
                 braking=6, turnRadius=9, reachDistance=2.5, stopGap=3.5, slowGap=16, sensorLayers=(1 << 9) | (1 << 8),
                 sightDistance=150, spawnClearance=25, hitPause=2.5)
        color = rng.choice(P.CARS)
        # The Body object keeps its place in the car; the model's origin is on the road.
        car.child("Shell", pos=(0, 0.7, 0)).mesh(models.ref(model, "Body"), color=color, offset=(0, -0.7, 0))
        # Heard only near the listener, from its side: far cars take no mixer channel.
        car.child("EngineNoise").comp("AudioSource", clip="traffic_car", loop=True, playOnAwake=True, volume=0.5,
                                      spatial=True, minDistance=6, maxDistance=60)
        # A car the bus hits stands and sounds its horn (pitched up from the bus's, in code).
        car.child("Horn").comp("AudioSource", clip="horn", volume=0.8, spatial=True, minDistance=8,
                               maxDistance=80)
        for side in (-1, 1):
            for z in (-CAR_WHEEL_Z, CAR_WHEEL_Z):
                car.child("Wheel", pos=(side * CAR_WHEEL_X, CAR_WHEEL_R, z)).mesh(models.ref(model, "Wheel"))
        car.comp("CarWheels", radius=CAR_WHEEL_R)
    return root
