"""Each level's scripted stretch: cut-scene triggers, announcements and stop-and-show volumes.
City level 1 shows every kind; every other level from 1 to 9 uses at least one of them."""
import geometry as g
import palette as P

# Which kinds each level uses, by index (level 0 is the tutorial and keeps it simple).
KINDS = {
    1: ["timer_chain", "announcements", "stop_and_show"],
    2: ["announcements"], 3: ["stop_and_show"], 4: ["timer"], 5: ["announcements", "stop_and_show"],
    6: ["timer"], 7: ["announcements"], 8: ["timer", "stop_and_show"], 9: ["timer_chain", "announcements"],
}
CLIPS = ["stop_next", "stop_arriving", "stop_doors", "stop_final"]


def volume(root, name, oid, pos, d, size, enabled=True):
    o = root.child(name, oid=oid, pos=(pos[0], 1.5, pos[2]), rot=(0, g.yaw_of(d), 0))
    t = {"size": size}
    if not enabled:
        t["enabled"] = False
    o.comp("BoxTrigger", **t)
    return o


def gaps(level, start=0.0):
    """Distances along the route between the stops where scripted pieces fit; the first lies between
    `start` (clear of the waiting bus's nose) and the first stop."""
    stops = level["stops"]
    marks = [start] + stops
    return [(a + b) / 2 for a, b in zip(marks, marks[1:])] + [stops[-1] + 25]


def cut_trigger(root, lane, at, oid, prefix, timer, arms=None, enabled=True):
    """Moves the bus onto a pose and runs a short cut-scene without controls."""
    pos, d = lane.at(at)
    t = volume(root, f"CutTrigger_{oid}", f"{prefix}{oid}", pos, d, [9, 3, 2], enabled)
    pose_at, pd = lane.at(at + 6)
    pose = root.child(f"CutPose_{oid}", oid=f"{prefix}{oid}_pose", pos=(pose_at[0], 0.05, pose_at[2]),
                      rot=(0, g.yaw_of(pd), 0))
    cut = root.child(f"CutScene_{oid}", oid=f"{prefix}{oid}_scene", active=False)
    side = g.right_of(pd)
    eye = g.add(pose_at, g.add(g.scale(side, -9), (0, 5, 0)))
    cut.child("Camera", pos=eye, rot=(20, g.yaw_of(g.sub(pose_at, eye)), 0)).comp("Camera", fov=50, depth=3)
    fields = {"Timer": timer, "Cutscene": cut.id, "position": pose.id}
    if arms:
        fields["Active_object"] = arms
    t.comp("Activatore_And_Deactivator_onTimer", **fields)
    return t


def build(scene, root, index, lane, level, prefix, mode):
    kinds = KINDS.get(index, [])
    # The city bus waits 15 m along its lane, so its nose reaches about 22 m (the longest bus).
    spots = gaps(level, start=23.0 if mode == "city" else 0.0)
    base = f"{mode}{index}_"
    for n, kind in enumerate(kinds):
        at = spots[min(n, len(spots) - 1)] + 6 * n
        if kind in ("timer", "timer_chain"):
            # A cut-scene leaves the bus coasting without a driver: put it just after a stop, where
            # the next stop is furthest away, so the bus has stopped long before it.
            marks = [8.0] + level["stops"]
            start, length = max(((a, b - a) for a, b in zip(marks, marks[1:])), key=lambda x: x[1])
            at = start + 20
            second = None
            if kind == "timer_chain":
                second = f"{prefix}{base}cut_b"
                cut_trigger(root, lane, at + 40, f"{base}cut_b", prefix, 3, enabled=False)
            cut_trigger(root, lane, at, f"{base}cut_a", prefix, 5, arms=second)
        elif kind == "announcements":
            for k in range(2):
                pos, d = lane.at(at + 12 * k)
                a = volume(root, f"Announcement{k}", f"{prefix}{base}announce{k}", pos, d, [9, 3, 2])
                a.comp("Annoucement", Audio=CLIPS[(index + k) % len(CLIPS)])
        elif kind == "stop_and_show":
            pos, d = lane.at(at + 4)
            show = volume(root, "StopAndShow", f"{prefix}{base}show", pos, d, [9, 3, 2])
            group = root.child("ShownCrowd", oid=f"{prefix}{base}crowd", active=False,
                               pos=g.add((pos[0], 0.1, pos[2]), g.scale(g.right_of(d), 6)))
            for c in range(4):
                group.child(f"Waver{c}", pos=(c * 0.9 - 1.3, 0, 0), rot=(0, g.yaw_of(d) - 90, 0)).comp(
                    "Animator", flags=["idle"])
            show.comp("TriggerAnimation", BoxCol=show.id, Passengers=group.id)
