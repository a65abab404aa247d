"""A bus body lofted along its length: a rounded cross-section at each station, wheel arches cut
into its bottom, the front and rear raked by their profiles, window and door openings left open
(glazed with `Glass`, the door left as a hole for the door nodes) and an inner lining so the body
reads solid from the cockpit too. Game frame, origin on the road under the bus's middle."""
import math

import shapes as S

ARCH_R = 0.7          # about (z, 0.3): clears a 0.5 m wheel whose centre stands 0.45 up
BOTTOM_R = 0.1        # the body's lower edge radius
INSET = 0.05          # the wall's thickness: outer skin to lining


def interp(points, y):
    if y <= points[0][0]:
        return points[0][1]
    for (y0, a), (y1, b) in zip(points, points[1:]):
        if y <= y1:
            return a + (b - a) * (y - y0) / (y1 - y0)
    return points[-1][1]


class Shell:
    def __init__(self, L, top, bottom, half_w, look, door, arches, floor, door_top):
        self.L, self.top, self.bottom, self.hw = L, top, bottom, half_w
        self.look, self.door, self.arches, self.floor, self.door_top = look, door, arches, floor, door_top
        self.rear_rake = [(0.3, 0.06), (0.6, 0.0), (top - 0.3, 0.0), (top, 0.1)]
        lk = look
        self.fixed = sorted({lk["ws"], lk["sill"], door_top, lk["wtop"], lk["rear_w"], *lk.get("levels", [])})
        # How far the door's front edge stands behind the nose: the rake below the door's top
        # stays ahead of it, the windscreen's corner glass and pillar fit in front of it.
        self.gap = L / 2 - door[1]
        self.bellows = lk.get("bellows")
        self.panes = {1: [], -1: []}
        self._plan_panes()

    # ---- the outline --------------------------------------------------------------------------
    def front_zone(self, y):
        """Where the front's rake starts: behind the door's front edge up to the door's top, further
        back above it so a steep windscreen has room."""
        return self.L / 2 - (self.gap - 0.05 if y <= self.door_top + 1e-6 else 1.4)

    def map_z(self, z, y):
        L = self.L
        z0 = self.front_zone(y)
        if z > z0:
            return z0 + (z - z0) * (L / 2 - interp(self.look["rake"], y) - z0) / (L / 2 - z0)
        r0 = -L / 2 + 0.4
        if z < r0:
            return r0 + (z - r0) * (L / 2 - interp(self.rear_rake, y) + r0) / (L / 2 + r0)
        return z

    def front_z(self, y):
        return self.map_z(self.L / 2, y)

    def rear_z(self, y):
        return self.map_z(-self.L / 2, y)

    def plan_in(self, z):
        r = self.look["plan_r"]
        d = self.L / 2 - abs(z)
        return r - math.sqrt(max(r * r - (r - d) ** 2, 0.0)) if d < r else 0.0

    def bellows_in(self, z):
        if not self.bellows:
            return 0.0
        b0, b1 = self.bellows
        if z <= b0 + 1e-6 or z >= b1 - 1e-6:
            return 0.0
        k = round((z - b0) / (b1 - b0) * 6)
        return 0.11 if k % 2 else 0.05

    def bottom_at(self, z):
        y = self.bottom
        for zc in self.arches:
            dz = z - zc
            if abs(dz) < ARCH_R:
                y = max(y, self.bottom + math.sqrt(ARCH_R ** 2 - dz ** 2))
        return y + self.bellows_in(z) * 1.5

    def half_width(self, z):
        return self.hw - self.plan_in(z) - self.bellows_in(z)

    # ---- windows ------------------------------------------------------------------------------
    def _plan_panes(self):
        L, d0 = self.L, self.door[0]
        start, end = -L / 2 + 0.45, d0 - 0.12
        spans = [(start, end)]
        if self.bellows:
            b0, b1 = self.bellows
            spans = [(start, b0 - 0.15), (b1 + 0.15, end)]
        for a, b in spans:
            n = max(1, round((b - a) / 1.45))
            w = (b - a - 0.1 * (n - 1)) / n
            for k in range(n):
                p = (a + k * (w + 0.1), a + k * (w + 0.1) + w)
                self.panes[1].append(p)
                self.panes[-1].append(p)
        # The driver's own window, up to the windscreen's pillar.
        self.panes[-1].append((d0 - 0.02, L / 2 - self.gap - 0.05))

    def _in_pane(self, side, z):
        return any(a < z < b for a, b in self.panes[side])

    def outer_mat(self, side, z, y0, y1):
        lk, L = self.look, self.L
        if self.bellows and self.bellows[0] < z < self.bellows[1]:
            return "Bellows"
        in_door = side == 1 and self.door[0] < z < self.door[1]
        if in_door and y1 <= self.door_top + 1e-6:
            return None
        if z > L / 2 - self.gap + 0.07 and y0 >= lk["ws"] - 1e-6 and y1 <= lk["wtop"] + 1e-6:
            return "Glass"        # the windscreen wraps round the front corners
        if y0 >= lk["sill"] - 1e-6 and y1 <= lk["wtop"] + 1e-6:
            if in_door or self._in_pane(side, z):
                return "Glass"
            if -L / 2 + 0.45 < z < L / 2 - self.gap + 0.07:
                return "Trim"     # pillars between the panes
        if in_door and y0 >= self.door_top - 1e-6 and y1 <= lk["wtop"] + 1e-6:
            return "Glass"
        return "Paint"

    def cap_mat(self, front, y0, y1):
        lk = self.look
        lo = lk["ws"] if front else lk["rear_w"]
        if y0 >= lo - 1e-6 and y1 <= lk["wtop"] + 1e-6:
            return "Glass"
        return "Paint"

    # ---- stations -----------------------------------------------------------------------------
    def stations(self):
        L = self.L
        zs = {-L / 2, L / 2}
        r = self.look["plan_r"]
        for d in (0.03, 0.09, 0.17, r * 0.75, r):
            zs |= {-L / 2 + d, L / 2 - d}
        for zc in self.arches:
            for t in range(-90, 91, 30):
                zs.add(zc + ARCH_R * math.sin(math.radians(t)))
        zs |= set(self.door)
        zs |= {L / 2 - self.gap + 0.07, L / 2 - self.gap - 0.05, -L / 2 + 0.45}
        for side in (1, -1):
            for a, b in self.panes[side]:
                zs |= {a, b}
        if self.bellows:
            b0, b1 = self.bellows
            zs |= {b0 + (b1 - b0) * k / 6 for k in range(7)}
        out = []
        for z in sorted(round(z, 4) for z in zs):
            if out and z - out[-1] < 0.02:
                if abs(z) >= L / 2 - 1e-6:
                    out[-1] = z
                continue
            out.append(z)
        return out

    def ring(self, z, inner):
        """[(level name, x, y)] up the right side: the lower edge round, the band levels, the roof
        edge round. The lining starts at the floor and stands INSET inside the skin."""
        hw = self.half_width(z) - (INSET if inner else 0.0)
        top = self.top - (INSET if inner else 0.0)
        rt = self.look["roof_r"] - (INSET if inner else 0.0)
        pts = []
        if inner:
            pts.append(("floor", hw, self.floor))
            low = self.floor
        else:
            yb = self.bottom_at(z)
            for k, a in enumerate((0, 45, 90)):
                t = math.radians(a)
                pts.append((f"b{k}", hw - BOTTOM_R + BOTTOM_R * math.sin(t), yb + BOTTOM_R - BOTTOM_R * math.cos(t)))
            low = yb + BOTTOM_R
        for y in self.fixed:
            if y > low + 0.01 and y < top - rt - 0.01:
                pts.append((f"f{y:.3f}", hw, y))
        for k, a in enumerate((0, 30, 60, 90)):
            t = math.radians(a)
            pts.append((f"r{k}", hw - rt + rt * math.cos(t), top - rt + rt * math.sin(t)))
        return pts

    def place(self, side, x, y, z, inner):
        zz = self.map_z(z, y)
        if inner:
            # The lining stands off the end walls as well as the sides.
            end = max(0.0, min(1.0, (abs(z) - (self.L / 2 - 0.5)) / 0.5))
            zz -= math.copysign(INSET * end, z)
        return (side * x, y, zz)

    def uv(self, side, z, x, y, cap=None):
        L = self.L
        if cap == "front":
            return (0.9 + 0.1 * (x + 1.25) / 2.5, (y - 0.3) / 2.9)
        if cap == "rear":
            return (0.05 * (x + 1.25) / 2.5, (y - 0.3) / 2.9)
        u = 0.05 + 0.85 * (z + L / 2) / L
        h = max(0.0, min(1.0, (y - 0.3) / 2.9))
        if y >= self.top - 1e-6 or side == 0:
            return (u, 0.4 + 0.2 * (1.25 - x) / 2.5)
        return (u, 0.4 * h if side > 0 else 1 - 0.4 * h)

    # ---- the loft -----------------------------------------------------------------------------
    def build(self):
        m = S.Mesh()
        st = self.stations()
        self._skin(m, st, inner=False)
        self._skin(m, st, inner=True)
        self._wells(m)
        return m

    def _skin(self, m, st, inner):
        L = self.L
        rings = [self.ring(z, inner) for z in st]
        mid_y = (self.bottom + self.top) / 2

        def P(si, side, k):
            name, x, y = rings[si][k]
            return self.place(side, x, y, st[si], inner)

        def mat_for(side, z, y0, y1):
            mat = self.outer_mat(side, z, y0, y1)
            if not inner:
                return mat
            if mat in (None, "Glass"):
                return None
            return "Bellows" if mat == "Bellows" else "Interior"

        for si in range(len(st) - 1):
            z0, z1 = st[si], st[si + 1]
            zm = (z0 + z1) / 2
            n = len(rings[si])
            for side in (1, -1):
                for k in range(n - 1):
                    y0, y1 = rings[si][k][2], rings[si][k + 1][2]
                    mat = mat_for(side, zm, y0, y1)
                    if mat is None:
                        continue
                    pts = [P(si, side, k), P(si + 1, side, k), P(si + 1, side, k + 1), P(si, side, k + 1)]
                    mx = sum(p[0] for p in pts) / 4
                    my = sum(p[1] for p in pts) / 4
                    out = (mx, my - mid_y, 0.0)
                    if inner:
                        out = (-out[0], -out[1], 0.0)
                    uvs = [self.uv(side, z, abs(p[0]) * side, p[1]) for p, z in zip(pts, (z0, z1, z1, z0))]
                    m.face(pts, mat, uvs, outward=out)
                    if inner:
                        continue
                    # Reveals: the wall's thickness round every opening, so no slit shows the sky.
                    self._reveals(m, rings, st, si, side, k, mat)
            # Roof, and the underside on the skin.
            top = [P(si, 1, n - 1), P(si + 1, 1, n - 1), P(si + 1, -1, n - 1), P(si, -1, n - 1)]
            m.face(top, "Interior" if inner else "Paint",
                   [self.uv(1, z, p[0], self.top) for p, z in zip(top, (z0, z1, z1, z0))],
                   outward=(0, -1 if inner else 1, 0))
            if not inner:
                under = [P(si, 1, 0), P(si + 1, 1, 0), P(si + 1, -1, 0), P(si, -1, 0)]
                m.face(under, "Trim", outward=(0, -1, 0))
        for si, front in ((len(st) - 1, True), (0, False)):
            ring = rings[si]
            for k in range(len(ring) - 1):
                y0, y1 = ring[k][2], ring[k + 1][2]
                mat = self.cap_mat(front, y0, y1)
                if inner:
                    mat = None if mat == "Glass" else "Interior"
                if mat is None:
                    continue
                pts = [P(si, -1, k), P(si, 1, k), P(si, 1, k + 1), P(si, -1, k + 1)]
                out = (0, 0, 1 if front else -1)
                if inner:
                    out = (0, 0, -out[2])
                cap = "front" if front else "rear"
                m.face(pts, mat, [self.uv(0, 0, p[0], p[1], cap) for p in pts], outward=out)
            if not inner:
                self._cap_reveals(m, st, si, front)

    def _reveals(self, m, rings, st, si, side, k, mat):
        if mat not in ("Glass",):
            return
        ring = rings[si]
        inner_names = {name for name, _, _ in self.ring(st[si], True)}
        zm = (st[si] + st[si + 1]) / 2
        y0, y1 = ring[k][2], ring[k + 1][2]

        def opening(z, ya, yb):
            return self.outer_mat(side, z, ya, yb) in (None, "Glass")

        def pair(sj, kk):
            name, x, y = rings[sj][kk]
            if name not in inner_names:
                return None
            xi = x - INSET
            return (self.place(side, x, y, st[sj], False), self.place(side, xi, y, st[sj], True))

        below = k > 0 and opening(zm, ring[k - 1][2], y0)
        above = k + 2 < len(ring) and opening(zm, y1, ring[k + 2][2])
        for kk, is_open, up in ((k, below, 1), (k + 1, above, -1)):
            if is_open:
                continue
            a, b = pair(si, kk), pair(si + 1, kk)
            if a and b:
                m.face([a[0], b[0], b[1], a[1]], "Trim", outward=(0, up, 0))
        for sj, zn, fwd in ((si, st[si - 1] if si > 0 else None, 1), (si + 1, st[si + 2] if si + 2 < len(st) else None, -1)):
            if zn is None:
                continue
            if opening((st[sj] + zn) / 2, y0, y1):
                continue
            a, b = pair(sj, k), pair(sj, k + 1)
            if a and b:
                m.face([a[0], b[0], b[1], a[1]], "Trim", outward=(0, 0, fwd))

    def _cap_reveals(self, m, st, si, front):
        lk = self.look
        z = st[si]
        for y, up in (((lk["ws"] if front else lk["rear_w"]), 1), (lk["wtop"], -1)):
            hw = self.half_width(z)
            o = [self.place(s, hw, y, z, False) for s in (-1, 1)]
            i = [self.place(s, hw - INSET, y, z, True) for s in (-1, 1)]
            m.face([o[0], o[1], i[1], i[0]], "Trim", outward=(0, up, 0))

    def _wells(self, m):
        """The wheel wells' inner walls: the arch is cut across the body's width, so close it
        beside each wheel rather than let the road show through from one side to the other."""
        for zc in self.arches:
            pts = [(zc + ARCH_R * math.sin(math.radians(t)), self.bottom + ARCH_R * math.cos(math.radians(t)))
                   for t in range(-90, 91, 15)]
            for side in (1, -1):
                x = side * 0.8
                poly = [(x, y, z) for z, y in pts]
                m.face(poly, "Trim", outward=(side, 0, 0))
