"""The free drive's level root: eight mission markers, cash to collect and a finish."""
import geometry as g
import palette as P


def marker(parent, name, oid, pos, size, color):
    o = parent.child(name, oid=oid, pos=pos)
    o.comp("BoxTrigger", size=list(size))
    o.child("Glow", pos=(0, -0.5, 0)).mesh("cylinder", size=(size[0], 0.3, size[2]), color=color, shadows=False)
    return o


def build(scene, desc, root):
    sp = desc["grid"]["spacing"]
    free = desc["free"]
    for m, j in enumerate(free["missions"]):
        p = g.grid_point(j, sp)
        mission = root.child(f"Mission{m}", oid=f"free_mission{m}", active=False)
        mission.child("Banner", pos=(p[0] + 3, 6, p[2] + 12)).mesh("box", size=(6, 1, 0.2), color=P.FINISH)
        mk = marker(root, f"MissionMarker{m}", f"free_marker{m}", (p[0] + 3, 1.5, p[2] + 30), (8, 3, 3),
                    (0.3, 0.6, 1.0, 0.7))
        mk.comp("Free_Mod_Mission_Handler", Position_Number=m, Mission=mission.id)
    for c, j in enumerate(free["cash"]):
        p = (j[0] * sp + 3, 1.2, j[1] * sp + 3)
        cash = marker(root, f"Cash{c}", f"free_cash{c}", p, (3, 2.4, 3), (0.2, 0.9, 0.3, 0.8))
        cash.comp("Cash_")
    # The drive ends back at the depot, where the buses are parked. Any body ends a free drive at
    # the finish, so it lies off the streets, where no traffic car ever comes.
    depot = free["depot"]
    fx, fz = depot["finish"]
    fin = root.child("Finish", oid="free_finish", pos=(fx, 1.5, fz), rot=(0, 270, 0))
    fin.comp("BoxTrigger", size=[12, 4, 3]).comp("Finish")
    fin.child("FinishBanner", pos=(0, 3.5, 0)).mesh("box", size=(12, 0.6, 0.3), color=P.FINISH)
    # What the autopilot may know of the free drive: from the parked buses to the depot's finish.
    scene.routes["free"] = {"name": "free drive", "lane": [[x, 0.0, z] for x, z in depot["lane"]], "stops": [],
                            "finish": [fx, 0.0, fz]}
