"""Each level's scripted stretch: cut-scene triggers, announcements and stop-and-show volumes.
City level 9 and off-road level 7 show every kind; every other level from 1 to 9 uses at least one."""
import math

import geometry as g
import people

# Which kinds each level uses, by mode and index (level 0 is the tutorial and keeps it simple).
# Cut-scenes go only where the route leaves room for one (cut_scene_rests), and not in level 1, whose
# first minute is the player's first drive after the tutorial.
KINDS = {
    "city": {
        1: ["announcements", "stop_and_show"], 2: ["announcements"], 3: ["stop_and_show"], 4: ["announcements"],
        5: ["announcements", "stop_and_show"], 6: ["timer"], 7: ["timer"], 8: ["timer", "stop_and_show"],
        9: ["timer_chain", "announcements", "stop_and_show"],
    },
    "offroad": {
        1: ["announcements", "stop_and_show"], 2: ["announcements"], 3: ["stop_and_show"], 4: ["timer"],
        5: ["announcements", "stop_and_show"], 6: ["timer"], 7: ["timer_chain", "announcements", "stop_and_show"],
        8: ["timer", "stop_and_show"], 9: ["timer", "announcements"],
    },
}
CLIPS = ["stop_next", "stop_arriving", "stop_doors", "stop_final"]

# A cut-scene takes the wheel from a moving bus, which rolls on under its own brakes while the scene
# plays and is given back wherever it has got to. So each one starts just after a stop, which halts
# every bus, so that the bus is slow, and only where the hand-back then lands on a straight, clear of
# the crossings, with room before the next turn, stop and the finish to read the signs and slow down.
# tests/content/cutscene_handback_test.cpp measures where every bus is given back.
CUT_AFTER_REST = 9.0     # the trigger, metres past the stop: clear of the longest bus's nose
HANDBACK = (8.0, 34.0)   # where the bus is given back, metres past the stop: slowest bus to furthest
REACTION = 60.0          # metres from the hand-back to the next turn, the next stop and the finish
CROSSING = 13.0          # metres either side of a junction's centre that a bus standing there reaches into
STOP_ROOM = 15.0         # metres either side of a stop that the bus standing at it and its volume take
PIECE_ROOM = 8.0         # metres a volume needs clear either side


def volume(root, name, oid, pos, d, size, enabled=True):
    o = root.child(name, oid=oid, pos=(pos[0], 1.5, pos[2]), rot=(0, g.yaw_of(d), 0))
    t = {"size": size}
    if not enabled:
        t["enabled"] = False
    o.comp("BoxTrigger", **t)
    return o


def cut_scene_rests(level):
    """The stops (where every bus stands still) with a clear stretch after them for a cut-scene.
    `level` carries, beside its description, in metres along the lane, the crossings and the turns
    of its route, the finish and the start. Not the start: a player who has just been given the bus
    keeps it."""
    stops = level["stops"]
    out = []
    for rest in stops:
        lo, hi = rest + HANDBACK[0], rest + HANDBACK[1]
        if any(c - CROSSING < hi and c + CROSSING > lo for c in level["crossings"]):
            continue
        ahead = [t for t in level["turns"] if t > rest] + [s for s in stops if s > rest] + [level["finish"]]
        if min(ahead) - hi >= REACTION:
            out.append(rest)
    return out


def free_stretches(level, cut_rests):
    """Stretches of the lane, (from, to) in metres, where an announcement or a stop-and-show volume
    stands clear of the junctions, the bus at its start and stops, the cut-scenes and the finish."""
    taken = [(c - CROSSING, c + CROSSING) for c in level["crossings"]]
    taken += [(s - STOP_ROOM, s + STOP_ROOM) for s in level["stops"]]
    taken += [(r, r + HANDBACK[1] + PIECE_ROOM) for r in cut_rests]
    taken.append((-math.inf, level["start"] + STOP_ROOM))
    taken.append((level["finish"] - STOP_ROOM, math.inf))
    out, at = [], -math.inf
    for a, b in sorted(taken):
        if a > at:
            out.append((at, a))
        at = max(at, b)
    return [(a + PIECE_ROOM, b - PIECE_ROOM) for a, b in out if b - a > 2 * PIECE_ROOM]


def cut_trigger(root, lane, at, oid, prefix, timer, arms=None, enabled=True):
    """Moves the bus onto a pose and runs a short cut-scene without controls."""
    pos, d = lane.at(at)
    t = volume(root, f"CutTrigger_{oid}", f"{prefix}{oid}", pos, d, [9, 3, 2], enabled)
    # The pose is about where the bus's centre is as its nose meets the trigger: the move behind
    # the fade is no jump, for the shortest bus and the longest.
    pose_at, pd = lane.at(at - 5)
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


def cut_scenes(root, lane, level, kind, prefix, base, where):
    rests = cut_scene_rests(level)
    wanted = 2 if kind == "timer_chain" else 1
    if len(rests) < wanted:
        raise ValueError(f"{where} ({level['name']}): {wanted} cut-scene(s) but {len(rests)} stop(s) after which "
                         f"the bus would be given back clear of the junctions and {REACTION:.0f} m before a turn, "
                         f"stop or the finish")
    second = None
    if kind == "timer_chain":
        second = f"{prefix}{base}cut_b"
        cut_trigger(root, lane, rests[1] + CUT_AFTER_REST, f"{base}cut_b", prefix, 3, enabled=False)
    cut_trigger(root, lane, rests[0] + CUT_AFTER_REST, f"{base}cut_a", prefix, 5, arms=second)
    return rests[:wanted]


def announcements(root, lane, at, index, prefix, base):
    for k in range(2):
        pos, d = lane.at(at + 12 * (k - 0.5))
        a = volume(root, f"Announcement{k}", f"{prefix}{base}announce{k}", pos, d, [9, 3, 2])
        a.comp("Annoucement", Audio=CLIPS[(index + k) % len(CLIPS)])


def stop_and_show(root, lane, at, prefix, base):
    pos, d = lane.at(at)
    show = volume(root, "StopAndShow", f"{prefix}{base}show", pos, d, [9, 3, 2])
    group = root.child("ShownCrowd", oid=f"{prefix}{base}crowd", active=False,
                       pos=g.add((pos[0], 0.1, pos[2]), g.scale(g.right_of(d), 6)))
    for c in range(4):
        waver = group.child(f"Waver{c}", pos=(c * 0.9 - 1.3, 0, 0), rot=(0, g.yaw_of(d) - 90, 0)).comp(
            "Animator", flags=["idle"])
        people.dress(waver, f"{prefix}{base}waver{c}")
    show.comp("TriggerAnimation", BoxCol=show.id, Passengers=group.id)


def build(scene, root, index, lane, level, prefix, mode):
    kinds = KINDS[mode].get(index, [])
    base = f"{mode}{index}_"
    where = f"{mode} level {index}"
    cut_rests = []
    for kind in kinds:
        if kind in ("timer", "timer_chain"):
            cut_rests += cut_scenes(root, lane, level, kind, prefix, base, where)
    # The other pieces, each in a clear stretch of its own (see place_pieces).
    others = [k for k in kinds if k not in ("timer", "timer_chain")]
    place = place_pieces if mode == "city" else place_in_middles
    for kind, at in place(level, others, free_stretches(level, cut_rests), where):
        if kind == "announcements":
            announcements(root, lane, at, index, prefix, base)
        elif kind == "stop_and_show":
            stop_and_show(root, lane, at, prefix, base)


def place_in_middles(level, kinds, stretches, where):
    """Each piece in the middle of one of the longest clear stretches, in route order."""
    room = sorted(stretches, key=lambda s: s[0] - s[1])[:len(kinds)]
    if len(room) < len(kinds):
        raise ValueError(f"{where} ({level['name']}): no clear stretch for every scripted piece")
    return [(kind, (a + b) / 2) for kind, (a, b) in zip(kinds, sorted(room))]


def place_pieces(level, kinds, stretches, where):
    """Where each piece stands, metres along the lane. A stop-and-show halts the bus dead: it goes
    at the start of the clear stretch that begins soonest after a stop, where the bus is still
    slow from standing there, so that it costs the level none of the runs where a bus gets up to
    speed. The announcements, which only play, go in the middle of the longest stretch left."""
    free = list(stretches)
    if len(free) < len(kinds):
        raise ValueError(f"{where} ({level['name']}): no clear stretch for every scripted piece")
    out = []
    if "stop_and_show" in kinds:
        def after_stop(s):
            before = [r for r in level["stops"] if r <= s[0]]
            return s[0] - max(before) if before else math.inf
        chosen = min(free, key=lambda s: (after_stop(s), s[0]))
        free.remove(chosen)
        out.append(("stop_and_show", chosen[0]))
    if "announcements" in kinds:
        a, b = max(free, key=lambda s: (s[1] - s[0], -s[0]))
        out.append(("announcements", (a + b) / 2))
    return out
