"""The traffic cars: saloon, hatchback, taxi, van and lorry, each a `Body` and a `Wheel` node.

They ride on the traffic car's physics (tools/scenegen/traffic.py: a 1.9 x 0.9 x 4.2 m shell,
wheels at x +-0.9, z +-1.4, radius 0.35), so every one keeps those wheel spots; the van and the
lorry are longer and taller than the shell (README)."""
import math

import blend
import parts
import shapes as S
from layout import CAR_WHEEL_R, CAR_WHEEL_X, CAR_WHEEL_Z

WHEEL_Y = CAR_WHEEL_R
SPOTS = [(sx * CAR_WHEEL_X, WHEEL_Y, sz * CAR_WHEEL_Z) for sz in (1, -1) for sx in (-1, 1)]


def names():
    return ["car_saloon", "car_hatchback", "car_taxi", "car_van", "car_lorry"]


def wheel_spots(name):
    return SPOTS if name in names() else []


def arches(m, hw, radius=0.43):
    for _, _, zc in SPOTS[::2]:
        pts = [(zc + radius * math.sin(math.radians(t)), WHEEL_Y + radius * math.cos(math.radians(t)))
               for t in range(-90, 91, 20)]
        for side in (-1, 1):
            m.face([(side * (hw + 0.003), y, z) for z, y in pts], "Trim", outward=(side, 0, 0))


def lamps(m, hw, z_front, z_rear, y_head, y_tail, tail_h=0.14):
    for side in (-1, 1):
        m.extend(S.rounded_box((0.32, 0.12, 0.05), 0.025, "Headlight", center=(side * (hw - 0.25), y_head, z_front)))
        m.extend(S.rounded_box((0.3, tail_h, 0.05), 0.02, "BrakeLight", center=(side * (hw - 0.22), y_tail, z_rear)))
        m.extend(S.rounded_box((0.08, 0.07, 0.05), 0.015, "Indicator", center=(side * (hw - 0.06), y_head, z_front)))
    m.extend(parts.panel((0, y_head - 0.2, z_front + 0.01), 0.5, 0.11, "Plate"))
    m.extend(parts.panel((0, y_tail - 0.2, z_rear - 0.01), 0.5, 0.11, "Plate", facing=-1))


def bumpers(m, hw, z_front, z_rear, y=0.38):
    m.extend(S.rounded_box((2 * hw + 0.04, 0.16, 0.14), 0.05, "Trim", center=(0, y, z_front)))
    m.extend(S.rounded_box((2 * hw + 0.04, 0.16, 0.14), 0.05, "Trim", center=(0, y, z_rear)))


def mirrors(m, hw, y, z):
    for side in (-1, 1):
        m.extend(S.rounded_box((0.14, 0.1, 0.07), 0.02, "Paint", center=(side * (hw + 0.08), y, z)))


def saloon_body(paint="Paint", hatch=False):
    hw = 0.95
    rear = -1.95 if hatch else -2.1
    lower = S.rounded_outline([(0.25, rear + 0.05), (0.25, 2.05), (0.55, 2.12), (0.85, 2.05), (1.0, 1.2),
                               (1.05 if hatch else 1.07, rear + (0.3 if hatch else 0.55)), (0.95, rear), (0.55, rear - 0.02)],
                              0.1)
    m = S.prism_x(lower, -hw, hw, paint)
    if hatch:
        cabin = [(1.02, rear + 0.1), (1.02, 1.05), (1.6, 0.3), (1.58, rear + 0.35)]
    else:
        cabin = [(1.02, -1.5), (1.02, 1.08), (1.6, 0.3), (1.6, -0.9)]
    # Edges: base, windscreen, roof, rear window; the flat sides glazed.
    m.extend(S.prism_x(cabin, -0.8, 0.8, "Glass", side_mats=["Trim", "Glass", paint, "Glass"], cap_mat="Glass"))
    for z in (-0.35,):
        for side in (-1, 1):
            m.extend(S.box((0.03, 0.56, 0.1), paint, center=(side * 0.79, 1.31, z)))
    arches(m, hw)
    lamps(m, hw, 2.1, rear + 0.01, 0.78, 0.88)
    bumpers(m, hw, 2.12, rear - 0.02)
    mirrors(m, hw, 1.05, 0.95)
    return m


def van_body():
    hw = 1.0
    outline = S.rounded_outline([(0.28, -2.4), (0.28, 2.35), (0.6, 2.45), (0.95, 2.35), (1.2, 1.75), (2.1, 1.15),
                                 (2.15, -2.4)], 0.12)
    m = S.prism_x(outline, -hw, hw, "Paint")
    # Cab glazing: the windscreen on its slope, the side windows of the front doors.
    m.extend(S.quad((-0.85, 1.3, 1.62), (0.85, 1.3, 1.62), (0.85, 1.98, 1.22), (-0.85, 1.98, 1.22), "Glass",
                    outward=(0, 0.6, 0.8)))
    for side in (-1, 1):
        m.extend(parts.side_panel(side * (hw + 0.004), 1.6, 0.85, 0.9, 0.5, "Glass", side))
        m.extend(S.box((0.01, 0.015, 3.2), "Trim", center=(side * (hw + 0.004), 1.05, -0.9)))
    arches(m, hw)
    lamps(m, hw, 2.42, -2.41, 0.85, 1.0, tail_h=0.3)
    bumpers(m, hw, 2.45, -2.42)
    mirrors(m, hw, 1.6, 1.35)
    return m


def lorry_body():
    hw = 1.1
    cab = S.rounded_outline([(0.45, 1.25), (0.45, 2.75), (0.8, 2.82), (2.55, 2.72), (2.65, 1.3)], 0.12)
    m = S.prism_x(cab, -hw, hw, "Paint")
    m.extend(S.quad((-0.95, 1.6, 2.795), (0.95, 1.6, 2.795), (0.95, 2.4, 2.745), (-0.95, 2.4, 2.745), "Glass",
                    outward=(0, 0, 1)))
    for side in (-1, 1):
        m.extend(parts.side_panel(side * (hw + 0.004), 2.0, 2.15, 0.8, 0.6, "Glass", side))
    m.extend(S.rounded_box((2.3, 2.2, 4.1), 0.05, "Fibreglass", center=(0, 2.05, -0.85)))
    m.extend(S.box((1.4, 0.3, 5.4), "Trim", center=(0, 0.6, 0.0)))
    m.extend(S.box((0.5, 0.3, 0.9), "DarkMetal", center=(-0.8, 0.65, 0.3)))
    arches(m, hw)
    for side in (-1, 1):
        m.extend(S.rounded_box((0.25, 0.12, 0.05), 0.02, "Headlight", center=(side * 0.8, 0.85, 2.76)))
        m.extend(S.rounded_box((0.25, 0.15, 0.05), 0.02, "BrakeLight", center=(side * 0.9, 0.95, -2.92)))
        m.extend(S.rounded_box((0.1, 0.08, 0.05), 0.02, "Indicator", center=(side * 1.02, 0.85, 2.76)))
    m.extend(parts.panel((0, 0.55, 2.82), 0.5, 0.11, "Plate"))
    m.extend(parts.panel((0, 0.7, -2.85), 0.5, 0.11, "Plate", facing=-1))
    m.extend(S.rounded_box((2.24, 0.18, 0.15), 0.05, "Trim", center=(0, 0.5, 2.8)))
    mirrors(m, hw, 2.2, 2.4)
    return m


def taxi_body():
    m = saloon_body(paint="Taxi")
    m.extend(S.rounded_box((0.7, 0.14, 0.25), 0.04, "TaxiSign", center=(0, 1.71, -0.3)))
    return m


BODIES = {"car_saloon": saloon_body, "car_hatchback": lambda: saloon_body(hatch=True), "car_taxi": taxi_body,
          "car_van": van_body, "car_lorry": lorry_body}


def build_named(name, out_path):
    blend.reset()
    blend.smooth(blend.node("Body", BODIES[name]()), 35)
    blend.smooth(blend.node("Wheel", parts.wheel(CAR_WHEEL_R, 0.25, segments=14)), 50)
    blend.export(out_path, occlusion=dict(reach=0.8, moving=("Wheel",)))
