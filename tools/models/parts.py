"""The buses' smaller pieces, in the bus's frame: bumpers, lamps, mirrors, the roof's boxes, the
cab and the saloon, the wheel, the door leaves, the steering wheel and the speedometer needle."""
import math

import shapes as S


def panel(center, w, h, mat, facing=1, depth=0.0):
    """A flat rectangle facing +z (facing=1) or -z with its texture spread once across it."""
    cx, cy, cz = center
    z = cz + facing * depth
    pts = [(cx - w / 2 * facing, cy - h / 2, z), (cx + w / 2 * facing, cy - h / 2, z),
           (cx + w / 2 * facing, cy + h / 2, z), (cx - w / 2 * facing, cy + h / 2, z)]
    return S.quad(*pts, mat, outward=(0, 0, facing), uvs=[(0, 0), (1, 0), (1, 1), (0, 1)])


def side_panel(x, y, z, w, h, mat, side):
    """A flat rectangle on a bus side (facing +x or -x), its texture spread once across it."""
    pts = [(x, y - h / 2, z - w / 2 * side), (x, y - h / 2, z + w / 2 * side), (x, y + h / 2, z + w / 2 * side),
           (x, y + h / 2, z - w / 2 * side)]
    return S.quad(*pts, mat, outward=(side, 0, 0), uvs=[(0, 0), (1, 0), (1, 1), (0, 1)])


def bus_details(shell, look, L, front, door, wheels, top):
    m = S.Mesh()
    bumper = "Chrome" if look.get("chrome") else "Trim"
    m.extend(S.rounded_box((2.3, 0.3, 0.24), 0.09, bumper, center=(0, 0.47, shell.front_z(0.47) - 0.02)))
    m.extend(S.rounded_box((2.3, 0.3, 0.24), 0.09, bumper, center=(0, 0.47, shell.rear_z(0.47) + 0.02)))
    # The destination display: on the dark dome above the windscreen where the front has room, so
    # from the driver's seat the roof hides it; otherwise behind the glass's top edge (a dark box
    # with a lit face), which the driver then sees the back of.
    if top - look["wtop"] >= 0.36:
        yd = look["wtop"] + 0.17
        zd = shell.front_z(yd - 0.12) + 0.01
    else:
        yd = look["wtop"] - 0.14
        zd = shell.front_z(yd) - 0.12
    m.extend(S.box((1.7, 0.24, 0.06), "Trim", center=(0, yd, zd - 0.035)))
    m.extend(panel((0, yd, zd), 1.6, 0.18, "Display"))
    # Number plates.
    m.extend(panel((0, 0.72, shell.front_z(0.72) + 0.005), 0.52, 0.12, "Plate"))
    m.extend(panel((0, 1.3, shell.rear_z(1.3) - 0.005), 0.52, 0.12, "Plate", facing=-1))
    # Engine grille at the rear; the retro bus wears its radiator grille in front as well.
    m.extend(panel((0, 0.95, shell.rear_z(0.95) - 0.004), 1.6, 0.4, "Grille", facing=-1))
    if look.get("chrome"):
        m.extend(S.rounded_box((0.9, 0.45, 0.05), 0.04, "Chrome", center=(0, 0.95, shell.front_z(0.95))))
        m.extend(panel((0, 0.95, shell.front_z(0.95) + 0.026), 0.8, 0.36, "Grille"))
    # Mirrors on arms, out past the front corners where the driver can see them.
    for side in (-1, 1):
        ym = look["wtop"] - 0.15
        zm = min(L / 2 - 0.3, shell.front_z(ym + 0.18) - 0.08)
        m.extend(S.box((0.32, 0.035, 0.035), "Trim", center=(side * 1.35, ym + 0.18, zm)))
        m.extend(S.rounded_box((0.07, 0.38, 0.22), 0.03, "Trim", center=(side * 1.5, ym, zm - 0.02)))
        m.extend(S.box((0.005, 0.32, 0.17), "Chrome", center=(side * 1.5, ym, zm - 0.132)))
    # Roof: the air conditioning pods of the city buses and an escape hatch on every bus.
    for z in look["ac"]:
        m.extend(S.rounded_box((1.5, 0.24, 2.0), 0.1, "Fibreglass", center=(0, top + 0.12, z)))
        m.extend(S.box((1.1, 0.01, 1.4), "Grille", center=(0, top + 0.245, z)))
    m.extend(S.rounded_box((0.7, 0.06, 0.7), 0.02, "Fibreglass", center=(0, top + 0.03, -L / 4)))
    # The door's step and its frame posts.
    m.extend(S.box((0.3, shell.floor - 0.3, door[1] - door[0]), "Floor",
                   center=(1.07, 0.3 + (shell.floor - 0.3) / 2, (door[0] + door[1]) / 2)))
    for z in door:
        m.extend(S.box((0.06, 2.15, 0.05), "Trim", center=(1.22, 0.3 + 2.15 / 2, z)))
    if look.get("bays"):
        arches = sorted({z for _, _, z, _ in wheels})
        z0 = max(z for z in arches if z < 0) + 0.85
        z1 = min(z for z in arches if z > 0) - 0.85
        n = 3
        for side in (-1, 1):
            x = side * 1.252
            for k in range(n + 1):
                z = z0 + (z1 - z0) * k / n
                m.extend(S.box((0.01, 0.75, 0.025), "Trim", center=(x, 0.85, z)))
            for y in (0.47, 1.23):
                m.extend(S.box((0.01, 0.025, z1 - z0), "Trim", center=(x, y, (z0 + z1) / 2)))
            for k in range(n):
                z = z0 + (z1 - z0) * (k + 0.5) / n
                m.extend(S.box((0.02, 0.04, 0.2), "Chrome", center=(x, 1.1, z)))
    if look.get("chrome"):
        for side in (-1, 1):
            m.extend(S.box((0.012, 0.03, L - 1.2), "Chrome", center=(side * 1.252, look["sill"] - 0.04, -0.1)))
    return m


def dial_centre(L):
    """The speedometer's dial on the binnacle, before the driver over the wheel."""
    return (-0.6, 2.035, L / 2 - 0.956)


def bus_interior(shell, look, L, front, top, seats):
    m = S.Mesh()
    f = shell.floor
    rear = shell.rear_z(f) + 0.1
    fwd = L / 2 - 0.45
    m.extend(S.box((2.38, 0.04, fwd - rear), "Floor", center=(0, f - 0.02, (fwd + rear) / 2)))
    # The wheel boxes inside, over each arch.
    for zc in shell.arches:
        for side in (-1, 1):
            m.extend(S.box((0.42, 1.05 - f + 0.02, 1.45), "Interior",
                                   center=(side * 1.0, f + (1.05 - f) / 2, zc)))
    # The cab: a platform (the pedals stand on it), the seat, the dashboard with its binnacle.
    deck = 1.3
    m.extend(S.box((1.15, deck - f, fwd - (front - 0.7)), "Dash",
                   center=(-0.625, f + (deck - f) / 2, (fwd + front - 0.7) / 2)))
    m.extend(S.rounded_box((0.5, 0.12, 0.5), 0.04, "Seat", center=(-0.6, 1.72, front - 0.1)))
    m.extend(S.box((0.3, 0.4, 0.3), "DarkMetal", center=(-0.6, deck + 0.2, front - 0.1)))
    m.extend(S.rounded_box((0.5, 0.75, 0.12), 0.04, "Seat", center=(-0.6, 2.12, front - 0.4)))
    dash_z = L / 2 - 0.95
    m.extend(S.rounded_box((1.5, 0.7, 0.42), 0.05, "Dash", center=(-0.45, 1.65, dash_z + 0.21)))
    m.extend(S.rounded_box((0.5, 0.2, 0.22), 0.04, "Dash", center=(-0.6, 2.03, dash_z + 0.12)))
    m.extend(panel(dial_centre(L), 0.15, 0.15, "Gauge", facing=-1))
    # The passenger seats at the scenes' seat spots, facing forward, and the grab poles.
    # The riders' seats, then more rows at the same pitch to the rear wall (for the look only).
    rows = list(seats)
    tail = shell.rear_z(f) + 0.75
    z = min(z for _, z in seats) - 1.1
    while z > tail:
        rows += [(-0.65, z), (0.65, z)]
        z -= 1.1
    high = look.get("high_floor")
    for x, z in rows:
        m.extend(S.box((0.46, 0.1, 0.44), "Seat", center=(x, f + 0.42, z)))
        back_h = 0.75 if high else 0.55
        m.extend(S.box((0.46, back_h, 0.08), "Seat", center=(x, f + 0.47 + back_h / 2, z - 0.24)))
        m.extend(S.box((0.06, 0.37, 0.06), "Metal", center=(x, f + 0.185, z)))
    if not high:
        for z in sorted({z for _, z in rows})[::2]:
            m.extend(S.cylinder(0.02, top - 0.05 - f, 6, "Pole", axis="y", center=(0.28, f + (top - 0.05 - f) / 2, z + 0.55)))
    return m


def wheel(r, width, segments=16):
    """Tyre, rim and hub round the X axis; the rim faces out on both sides so one node serves
    both sides of the vehicle."""
    w = width / 2
    rim = 0.68 * r
    tyre = [(rim, -w), (0.88 * r, -w), (r - 0.02, -w + 0.14 * width), (r, -w + 0.28 * width),
            (r, w - 0.28 * width), (r - 0.02, w - 0.14 * width), (0.88 * r, w), (rim, w)]
    m = S.lathe(tyre, segments, "Tyre", axis="x", caps=False)
    face = [(rim, w), (rim, w - 0.14 * width), (0.22 * r, w - 0.14 * width), (0.0, w - 0.06 * width)]
    m.extend(S.lathe(face, segments, "Rim", axis="x", caps=False, mats=["Rim", "Rim", "Hub"]))
    back = [(rr, -a) for rr, a in reversed(face)]
    m.extend(S.lathe(back, segments, "Rim", axis="x", caps=False, mats=["Hub", "Rim", "Rim"]))
    return m


def _leaf(z0, z1, y0, y1, x):
    """A door leaf: a rubber-edged frame round a glass pane, in the plane x, from z0 to z1."""
    m = S.Mesh()
    t, e = 0.04, 0.06
    zc, yc = (z0 + z1) / 2, (y0 + y1) / 2
    w, h = abs(z1 - z0), y1 - y0
    m.extend(S.box((t, h, e), "Trim", center=(x, yc, z0 + e / 2)))
    m.extend(S.box((t, h, e), "Trim", center=(x, yc, z1 - e / 2)))
    m.extend(S.box((t, e, w - 2 * e), "Trim", center=(x, y1 - e / 2, zc)))
    m.extend(S.box((t, 0.35, w - 2 * e), "Trim", center=(x, y0 + 0.175, zc)))
    m.extend(S.box((0.01, h - 0.35 - e, w - 2 * e), "Glass", center=(x, (y0 + 0.35 + y1 - e) / 2, zc)))
    return m


def door_leaves(door, front, door_top):
    """Two leaves closing the doorway, and the same two swung out about their outer hinges."""
    z0, z1 = door
    zm = (z0 + z1) / 2
    x = 1.27
    y0, y1 = 0.33, door_top - 0.02
    closed = S.Mesh().extend(_leaf(z0 + 0.005, zm - 0.005, y0, y1, x)).extend(_leaf(zm + 0.005, z1 - 0.005, y0, y1, x))
    opened = S.Mesh()
    angle = math.radians(82)
    for hinge, other in ((z0, zm), (z1, zm)):
        leaf = _leaf(hinge, other, y0, y1, x)
        sgn = 1 if other > hinge else -1

        def swing(p, hinge=hinge, sgn=sgn):
            d = (p[2] - hinge) * sgn
            dx = p[0] - x
            return (x + d * math.sin(angle) + dx * math.cos(angle),
                    p[1], hinge + sgn * (d * math.cos(angle) - dx * math.sin(angle)))
        opened.extend(leaf.transformed(swing))
    return closed, opened


def steering_wheel(hub):
    """A rim in the node's XY plane round the hub, facing +z, with three spokes."""
    m = S.Mesh()
    R, rho = 0.2, 0.017
    ring = [(R + rho * math.cos(math.radians(a)), rho * math.sin(math.radians(a))) for a in range(0, 361, 60)]
    m.extend(S.lathe(ring, 18, "Tyre", axis="z", center=hub, caps=False))
    hx, hy, hz = hub
    m.extend(S.cylinder(0.045, 0.05, 10, "Dash", axis="z", center=hub))
    for a in (90, 210, 330):
        t = math.radians(a)
        c = (hx + math.cos(t) * 0.12, hy + math.sin(t) * 0.12, hz)
        if a == 90:
            m.extend(S.box((0.03, 0.15, 0.015), "Dash", center=c))
        else:
            m.extend(S.box((0.15, 0.03, 0.015), "Dash", center=c))
    return m


def needle(pivot):
    """Points up (0 km/h) in the node's XY plane, facing the driver (-z); it turns about z."""
    x, y, z = pivot
    pts = [(x - 0.004, y - 0.012, z), (x + 0.004, y - 0.012, z), (x + 0.0015, y + 0.065, z), (x - 0.0015, y + 0.065, z)]
    return S.quad(*pts, "Needle", outward=(0, 0, -1))


def bus_lamps(shell, side, L):
    """(node name, lamp centre, mesh) for one side's lamps: side -1 is the driver's, the left."""
    out = []
    retro = shell.look.get("chrome")
    yh = 0.78
    head = (side * 0.66, yh, shell.front_z(yh))
    if retro:
        lamp = S.cylinder(0.12, 0.07, 14, "Headlight", axis="z", center=head)
        lamp.extend(S.lathe([(0.12, 0.02), (0.145, 0.02), (0.145, -0.05)], 14, "Chrome", axis="z",
                            center=head, caps=False))
    else:
        lamp = S.rounded_box((0.34, 0.16, 0.06), 0.03, "Headlight", center=head)
    out.append(("Headlight", head, lamp))
    ind = (side * 0.88, 1.02, shell.front_z(1.02))
    out.append(("Indicator", ind, S.rounded_box((0.14, 0.1, 0.05), 0.02, "Indicator", center=ind)))
    brake = (side * 0.88, 1.05, shell.rear_z(1.05))
    out.append(("BrakeLight", brake, S.rounded_box((0.18, 0.36, 0.05), 0.03, "BrakeLight", center=brake)))
    return out
