"""The six buses: a lofted, rounded body shell with real window and door openings (the cockpit
looks out through them), an interior lining, the cab, the seats and the moving parts as nodes.

Every figure the physics or the scenes also use comes from tools/scenegen: the length, the body
height and its clearance, the wheel spots, the cab, the seats and the door."""

import blend
import bodyshell
import materials
import parts
import textures
from layout import B, SEATS

TOP = 0.3 + B.HEIGHT        # the roof: the body's bottom sits 0.3 m above the road
FLOOR = 0.42                # the saloon floor, under the riders' seat spots (0.45)
CAB_FLOOR = 0.9             # the driver's platform (the scenes' cab)
DOOR_TOP = 2.45

# Each bus's silhouette. rake: (height, set-back) points of the front's profile; sill/wtop: the
# side windows' band; ws: windscreen bottom; roof_r: roof edge radius; plan_r: corner radius seen
# from above; ac: roof air conditioning; bellows: the articulation's z range; levels: extra
# heights the outline bends at (the minibus's bonnet); door_gap: the nose to the door's front edge.
LOOKS = {
    "CityHopper": dict(rake=[(0.3, 0.06), (0.6, 0.0), (1.15, 0.0), (3.2, 0.22)], sill=1.2, wtop=2.75, ws=1.15,
                       roof_r=0.28, plan_r=0.3, ac=[0.0], rear_w=2.0),
    "MetroLiner": dict(rake=[(0.3, 0.04), (0.6, 0.0), (1.2, 0.0), (2.5, 0.16), (3.2, 0.4)], sill=1.25, wtop=2.8,
                       ws=1.2, roof_r=0.24, plan_r=0.25, ac=[-1.5, 1.5], rear_w=2.05),
    "Minibus": dict(rake=[(0.3, 0.1), (0.7, 0.0), (1.2, 0.04), (1.4, 0.42), (2.45, 0.66), (3.2, 1.15)], sill=1.4,
                    wtop=2.65, ws=1.4, roof_r=0.3, plan_r=0.35, ac=[], rear_w=1.6, levels=[1.2], door_gap=0.75),
    "RedRover": dict(rake=[(0.3, 0.22), (0.55, 0.06), (0.9, 0.0), (1.9, 0.0), (2.5, 0.12), (2.95, 0.4),
                           (3.2, 0.8)], sill=1.35, wtop=2.6, ws=1.5, roof_r=0.5, plan_r=0.38, ac=[], rear_w=1.9,
                     chrome=True),
    "Coach": dict(rake=[(0.3, 0.05), (0.7, 0.0), (1.4, 0.02), (2.45, 0.3), (3.2, 0.8)], sill=1.6, wtop=2.95,
                  ws=1.3, roof_r=0.3, plan_r=0.3, ac=[], rear_w=2.3, bays=True, high_floor=True),
    "Articulated": dict(rake=[(0.3, 0.06), (0.6, 0.0), (1.15, 0.0), (3.2, 0.22)], sill=1.2, wtop=2.75, ws=1.15,
                        roof_r=0.28, plan_r=0.3, ac=[2.8, -3.6], rear_w=2.0, bellows=(0.0, 0.9)),
}


def livery(L, look):
    """The Paint texture: white where the paint shows (the game multiplies it by the chosen colour),
    a darker skirt, a pale stripe under the windows and the dark band the destination display sits
    on. Laid out as bodyshell's UVs are: sides along u, height up v, the front and rear at the ends."""
    import numpy as np
    W = H = 512
    u = (np.arange(W) + 0.5) / W
    v = (np.arange(H) + 0.5) / H
    uu, vv = np.meshgrid(u, v)
    out = np.ones((H, W, 3))
    # The height each texel stands for: sides' v runs 0..0.4 up the right, 0.6..1 down the left.
    h = np.where(vv < 0.4, vv / 0.4, np.where(vv > 0.6, (1 - vv) / 0.4, 1.0)) * B.HEIGHT + 0.3
    caps = (uu < 0.05) | (uu > 0.9)
    h = np.where(caps, vv * B.HEIGHT + 0.3, h)
    skirt = h < 0.75
    stripe = (h > look["sill"] - 0.16) & (h < look["sill"] - 0.06)
    out[skirt] = 0.42
    out[stripe] = 0.7
    if look.get("chrome"):
        band = (h > 1.75) & (h < 1.9) & ~caps     # the retro bus's cream band between the decks' lines
        out[band] = 0.86
    front_top = (uu > 0.9) & (h > look["wtop"] + 0.02)
    out[front_top] = 0.12
    return out[::-1]


def seat_spots(L):
    """The scenes' seat rows (pairs 1.1 m apart from 3.4 m behind the door), moved forward as a
    block where the last row would fall behind the rear wall (the minibus)."""
    front = L / 2 - 1.6
    rows = (SEATS + 1) // 2
    first, last = front - 3.4, -L / 2 + 0.75
    if first - 1.1 * (rows - 1) < last:
        first = last + 1.1 * (rows - 1)
    return [(-0.65 if s % 2 == 0 else 0.65, first - 1.1 * (s // 2)) for s in range(SEATS)]


# The parts that move against the body: they neither shade it nor are shaded by it.
MOVING_NODES = ("Wheel", "Door_Closed", "Door_Open", "SteeringWheel", "Needle")


def build(i, out_path):
    info = B.BUSES[i]
    name, L = info["name"], info["length"]
    look = LOOKS[name]
    blend.reset()
    front = L / 2 - 1.6                     # the door spot and the cab's z
    door = (front + 0.25, L / 2 - look.get("door_gap", 0.45))     # ahead of the front wheel arch
    wheels = B.wheel_spots(i)
    arches = sorted({round(z, 3) for _, _, z, _ in wheels})

    shell = bodyshell.Shell(L=L, top=TOP, bottom=0.3, half_w=1.25, look=look, door=door, arches=arches,
                            floor=FLOOR if not look.get("high_floor") else 0.95, door_top=DOOR_TOP)
    body = shell.build()
    paint = materials.get("Paint")
    materials.set_texture(paint, textures.to_image(f"livery_{name.lower()}", livery(L, look)))

    body.extend(parts.bus_details(shell, look, L, front, door, wheels, TOP))
    body.extend(parts.bus_interior(shell, look, L, front, TOP, seat_spots(L)))
    ob = blend.node("Body", body)
    blend.smooth(ob, 40)

    blend.smooth(blend.node("Wheel", parts.wheel(B.WHEEL_R, 0.35)), 50)
    closed, opened = parts.door_leaves(door, front, DOOR_TOP)
    blend.node("Door_Closed", closed, pivot=(1.27, 0.0, front))
    blend.node("Door_Open", opened, pivot=(1.27, 0.0, front))
    cab = (-0.6, CAB_FLOOR, front)
    hub = (cab[0], cab[1] + 1.02, cab[2] + 0.6)
    blend.smooth(blend.node("SteeringWheel", parts.steering_wheel(hub), pivot=hub), 60)
    dial = parts.dial_centre(L)
    needle = (dial[0], dial[1], dial[2] - 0.006)    # just proud of the dial
    blend.node("Needle", parts.needle(needle), pivot=needle)
    for side, tag in ((-1, "L"), (1, "R")):
        for node, spot, mesh in parts.bus_lamps(shell, side, L):
            blend.node(f"{node}_{tag}", mesh, pivot=spot)
    for s, (x, z) in enumerate(seat_spots(L)):
        blend.empty(f"Seat_{s}", (x, shell.floor + 0.03, z))
    blend.empty("DriverSeat", (cab[0], cab[1] + 0.9, cab[2] - 0.1))
    blend.empty("CockpitEye", (cab[0], cab[1] + 1.65, cab[2] - 0.3))
    blend.export(out_path, occlusion=dict(reach=1.0, moving=MOVING_NODES))


def names():
    return [f"bus_{b['name'].lower()}" for b in B.BUSES]


def build_named(name, out_path):
    build(names().index(name), out_path)
