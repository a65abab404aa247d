"""The free drive: eight mission markers, cash to collect, and a finish at the terminus, a marked
depot at the far end of the town from where the buses are parked, so that a free drive ends where
the player goes on purpose."""
import geometry as g
import palette as P

# Metres of the terminus's finish short of the end of its route, as a level's finish.
FINISH_BEFORE_END = 8.0


def marker(parent, name, oid, pos, size, color):
    o = parent.child(name, oid=oid, pos=pos)
    o.comp("BoxTrigger", size=list(size))
    o.child("Glow", pos=(0, -0.5, 0)).mesh("cylinder", size=(size[0], 0.3, size[2]), color=color, shadows=False)
    return o


def mission_start(j, spacing):
    """Where a mission puts the bus: in the middle of a block on the southbound lane of a street
    at junction `j`, facing away from every marker (they stand on the northbound lanes), so that
    driving on from the start never runs into a marker again."""
    p = g.grid_point(j, spacing)
    last_row = j[1] * spacing >= spacing * 5
    return (p[0] - 3, 0.05, p[2] - 35 if last_row else p[2] + 35), (0, 180, 0)


def terminus_lane(desc):
    return g.Polyline([(float(x), 0.0, float(z)) for x, z in desc["free"]["terminus"]["route"]]).offset(3.0)


def terminus(scene, desc):
    """The terminus's road and yard at the north-east corner of the town: an access road off the
    last junction, a yard with bus bays and a shed. Scenery in every mode; only the free drive
    puts its finish there."""
    end = desc["free"]["terminus"]["route"][-1]
    sp, w = desc["grid"]["spacing"], desc["grid"]["road"]
    top = (desc["grid"]["junctions"] - 1) * sp + w / 2  # where the street ends
    yard_z = end[1] + 4.0
    site = scene.add("Terminus", oid="terminus")
    site.child("AccessRoad", pos=(end[0], 0.011, (top + yard_z - 20) / 2)).mesh(
        "box", size=(w, 0.02, yard_z - 20 - top), color=P.ASPHALT, material="Road", static=True, shadows=False)
    site.child("Yard", pos=(end[0], 0.009, yard_z)).mesh("box", size=(48, 0.02, 40), color=P.ASPHALT, material="Road", static=True,
                                                          shadows=False)
    for k in range(5):
        site.child(f"BayLine{k}", pos=(end[0] - 20 + 10 * k, 0.03, yard_z + 8)).mesh(
            "box", size=(0.25, 0.01, 18), color=P.LINE, material="Road_Marking", static=True, shadows=False)
    shed = site.child("Shed", pos=(end[0], 0, yard_z + 22))
    walls = shed.child("Walls", pos=(0, 3, 0))
    walls.mesh("box", size=(46, 6, 6), color=P.BUILDINGS[1], static=True)
    walls.comp("BoxCollider", size=[46, 6, 6])
    shed.child("Roof", pos=(0, 6.3, -1)).mesh("box", size=(48, 0.6, 9), color=P.STOP, static=True)
    # The yard's sign, in the route signs' blue, seen from the last junction.
    sign = site.child("TerminusSign", pos=(end[0] + w / 2 + 2, 0, top + 6))
    sign.child("Pole", pos=(0, 2.5, 0)).mesh("cylinder", size=(0.2, 5, 0.2), color=(0.55, 0.57, 0.6, 1), static=True)
    sign.child("Board", pos=(0, 5.2, 0)).mesh("box", size=(3, 1.6, 0.15), color=P.STOP, static=True, shadows=False)
    sign.child("BusMark", pos=(0, 5.2, -0.09)).mesh("box", size=(1.6, 0.8, 0.04), color=P.FINISH, static=True,
                                                   shadows=False)


def build(scene, desc, root):
    sp = desc["grid"]["spacing"]
    free = desc["free"]
    hud = scene.by_id("hud")
    missions = free["missions"]
    for m, j in enumerate(missions):
        p = g.grid_point(j, sp)
        # What the marker starts, said over the loading overlay while the bus is moved (the overlay
        # alone read as a reset); it goes with the overlay and says it again the next time.
        brief = hud.child(f"MissionBriefing{m}", oid=f"free_mission{m}", active=False)
        brief.comp("Image", rect=[290, 420, 700, 130], color=[0.05, 0.06, 0.09, 0.92], order=11)
        brief.comp("Auto_False", Timer=4.0)
        brief.child("Text").comp("Label", rect=[300, 428, 680, 114], size=26,
                                 text=f"Mission {m + 1} of {len(missions)}: the bus is taken to a new start "
                                      "across town.\nDrive on to the terminus at the far end to finish.")
        mk = marker(root, f"MissionMarker{m}", f"free_marker{m}", (p[0] + 3, 1.5, p[2] + 30), (8, 3, 3),
                    (0.3, 0.6, 1.0, 0.7))
        mk.comp("Free_Mod_Mission_Handler", Position_Number=m, Mission=brief.id)
        start, _ = mission_start(missions[(m + 3) % len(missions)], sp)
        root.child(f"MissionBanner{m}", pos=(start[0], 6, start[2])).mesh("box", size=(6, 1, 0.2), color=P.FINISH)
    for c, j in enumerate(free["cash"]):
        p = (j[0] * sp + 3, 1.2, j[1] * sp + 3)
        cash = marker(root, f"Cash{c}", f"free_cash{c}", p, (3, 2.4, 3), (0.2, 0.9, 0.3, 0.8))
        cash.comp("Cash_")
    # Any body ends a free drive at the finish, so it lies in the terminus's yard, off the
    # streets, where no traffic car ever comes.
    lane = terminus_lane(desc)
    at, d = lane.at(lane.total - FINISH_BEFORE_END)
    fin = root.child("Finish", oid="free_finish", pos=(at[0], 1.5, at[2]), rot=(0, g.yaw_of(d), 0))
    fin.comp("BoxTrigger", size=[12, 4, 3]).comp("Finish")
    fin.child("FinishBanner", pos=(0, 3.5, 0)).mesh("box", size=(12, 0.6, 0.3), color=P.FINISH)
    for side in (-6, 6):
        fin.child(f"GatePost{side}", pos=(side, 1.0, 0)).mesh("box", size=(0.3, 5, 0.3), color=P.FINISH)
    # What the autopilot may know of the free drive: from the parked buses to the terminus.
    scene.routes["free"] = {"name": "free drive", "lane": [[round(x, 2) for x in q] for q in lane.points],
                            "stops": [], "finish": [round(x, 2) for x in at]}
