#!/usr/bin/env python3
"""How the city's simulation cost grows with its traffic and its walkers, in instructions.

    bench/scale_city.py [--bin build/release/buslane] [--frames 300] [--jobs 8]
                        [--cars 0,75,150,225,300] [--walkers 0,125,250,375,500]

Writes copies of the city scene into a temporary folder (nothing is shipped): one per car count
with the shipped walkers, one per walker count with the shipped cars. Cars are spread over the
paths, up to three a path, each heading for the waypoint after its spot; walkers are copies of
the shipped ones spread evenly over the city. Each copy runs the city level 9 scenario of
bench/scenarios/frames_city.json under callgrind, with and without its measured frames; the
difference over the frames is the cost per frame. A least-squares line through the points gives
the cost per car and per walker, its r^2, and how far the worst point is off that line."""
import argparse
import concurrent.futures as cf
import copy
import json
import math
import os
import pathlib
import random
import re
import subprocess
import sys
import tempfile

ROOT = pathlib.Path(__file__).resolve().parents[1]
SCENE = "Bus_City_Day"


def find(obj, name):
    if obj["name"] == name:
        return obj
    for c in obj.get("children", []):
        r = find(c, name)
        if r:
            return r
    return None


def root(scene, name):
    return next(o for o in scene["objects"] if o["name"] == name)


def by_id(scene):
    ids = {}

    def walk(o):
        if "id" in o:
            ids[o["id"]] = o
        for c in o.get("children", []):
            walk(c)

    for o in scene["objects"]:
        walk(o)
    return ids


def with_cars(scene, count):
    """The scene with `count` cars: path k % paths, spot k // paths along it."""
    s = copy.deepcopy(scene)
    ids = by_id(s)
    traffic = root(s, "Traffic")
    cars = find(traffic, "Cars")
    template = cars["children"][0]
    paths = [p for p in traffic["children"] if p["name"].startswith("Path_")]
    spots = [(0.0, 1), (0.5, 2), (0.25, 1)]  # share of the path, waypoint it heads for
    if count > len(paths) * len(spots):
        sys.exit(f"at most {len(paths) * len(spots)} cars fit")
    made = []
    for k in range(count):
        path = paths[k % len(paths)]
        share, heading = spots[k // len(paths)]
        comp = next(c for c in path["components"] if c["type"] == "Traffic_Waypoint_container")
        w = [ids[n]["position"] for n in comp["waypoints"]]
        at = [w[0][i] + (w[2][i] - w[0][i]) * share for i in range(3)]
        car = copy.deepcopy(template)
        car["name"], car["id"] = f"Car{k}", f"car{k}"
        car["position"] = [at[0], 0.0, at[2]]
        dx, dz = w[2][0] - w[0][0], w[2][2] - w[0][2]
        car["rotation"] = [0, round(math.degrees(math.atan2(dx, dz)), 3), 0]
        tc = next(c for c in car["components"] if c["type"] == "TrafficCar")
        tc["path"], tc["waypointIndex"] = path["id"], heading
        made.append(car)
    cars["children"] = made
    return s


def with_walkers(scene, count):
    """The scene with `count` walkers, copies of the shipped ones spread evenly over the city
    (crowding them all at the shipped spots would measure the crowd's density, not its size)."""
    s = copy.deepcopy(scene)
    people = root(s, "Pedestrians")
    shipped = people["children"]
    rng = random.Random(count)
    made = []
    for k in range(count):
        w = copy.deepcopy(shipped[k % len(shipped)])
        w["name"] = f"Walker{k}"
        w["position"] = [round(rng.uniform(0, 350), 3), w["position"][1], round(rng.uniform(0, 350), 3)]
        made.append(w)
    people["children"] = made
    return s


def scenes_dir(tmp, label, scene):
    d = tmp / label
    d.mkdir()
    for f in (ROOT / "assets" / "scenes").iterdir():
        if f.name != f"{SCENE}.json":
            os.symlink(f, d / f.name)
    (d / f"{SCENE}.json").write_text(json.dumps(scene))
    return d


def instructions(binary, scenes, scenario, out):
    log = out.with_suffix(".log")
    subprocess.run(["valgrind", "--tool=callgrind", f"--callgrind-out-file={out}", binary, "--headless",
                    "--scenes", str(scenes), "--scenario", str(scenario)],
                   stdout=subprocess.DEVNULL, stderr=open(log, "w"), check=True)
    m = re.search(r"Collected : (\d+)", log.read_text())
    return int(m.group(1))


def fit(points):
    n = len(points)
    mx = sum(x for x, _ in points) / n
    my = sum(y for _, y in points) / n
    slope = sum((x - mx) * (y - my) for x, y in points) / sum((x - mx) ** 2 for x, _ in points)
    icpt = my - slope * mx
    residuals = [y - (icpt + slope * x) for x, y in points]
    r2 = 1 - sum(r * r for r in residuals) / sum((y - my) ** 2 for _, y in points)
    worst = max(abs(r) for r in residuals) / max(y for _, y in points)
    return slope, icpt, r2, worst


def main():
    ap = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    ap.add_argument("--bin", default=str(ROOT / "build" / "release" / "buslane"))
    ap.add_argument("--frames", type=int, default=300)
    ap.add_argument("--jobs", type=int, default=8)
    ap.add_argument("--cars", default="0,75,150,225,300")
    ap.add_argument("--walkers", default="0,125,250,375,500")
    args = ap.parse_args()
    scene = json.loads((ROOT / "assets" / "scenes" / f"{SCENE}.json").read_text())
    steps = json.loads((ROOT / "bench" / "scenarios" / "frames_city.json").read_text())
    opening = [s for s in steps if "frames" not in s]
    measured = opening + [{"frames": args.frames}]
    tmp = pathlib.Path(tempfile.mkdtemp(prefix="buslane-scale-"))
    (tmp / "opening.json").write_text(json.dumps(opening))
    (tmp / "measured.json").write_text(json.dumps(measured))
    runs = []
    for n in map(int, args.cars.split(",")):
        runs.append(("cars", n, scenes_dir(tmp, f"cars{n}", with_cars(scene, n))))
    for n in map(int, args.walkers.split(",")):
        runs.append(("walkers", n, scenes_dir(tmp, f"walkers{n}", with_walkers(scene, n))))
    with cf.ThreadPoolExecutor(args.jobs) as pool:
        jobs = {}
        for kind, n, d in runs:
            for part in ("opening", "measured"):
                jobs[(kind, n, part)] = pool.submit(instructions, args.bin, d, tmp / f"{part}.json",
                                                    tmp / f"{kind}{n}-{part}.cg")
        counts = {k: f.result() for k, f in jobs.items()}
    for kind in ("cars", "walkers"):
        points = []
        for k, n, _ in runs:
            if k != kind:
                continue
            per_frame = (counts[(k, n, "measured")] - counts[(k, n, "opening")]) / args.frames
            points.append((n, per_frame))
            print(f"{kind} {n}: {per_frame:,.0f} instructions per frame")
        slope, icpt, r2, worst = fit(points)
        print(f"{kind}: {slope:,.0f} instructions per {kind[:-1]} per frame, {icpt:,.0f} at none; r^2 {r2:.4f}, "
              f"the worst point off the line by {100 * worst:.1f} % of the largest")
    print(f"callgrind files in {tmp}")


if __name__ == "__main__":
    main()
