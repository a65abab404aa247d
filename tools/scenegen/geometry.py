"""Route geometry: junction grids, lanes, distances along a polyline."""
import math


def grid_point(j, spacing):
    return (j[0] * spacing, 0.0, j[1] * spacing)


def sub(a, b):
    return (a[0] - b[0], a[1] - b[1], a[2] - b[2])


def add(a, b):
    return (a[0] + b[0], a[1] + b[1], a[2] + b[2])


def scale(a, s):
    return (a[0] * s, a[1] * s, a[2] * s)


def length(a):
    return math.sqrt(a[0] ** 2 + a[1] ** 2 + a[2] ** 2)


def norm(a):
    n = length(a)
    return (a[0] / n, a[1] / n, a[2] / n) if n > 0 else (0.0, 0.0, 1.0)


def yaw_of(d):
    """Yaw in degrees that turns +z onto the direction d (x right, z forward)."""
    return math.degrees(math.atan2(d[0], d[2])) % 360.0


def right_of(d):
    """The right-hand side of a direction on the ground (y up)."""
    return (d[2], 0.0, -d[0])


class Polyline:
    def __init__(self, points):
        self.points = points
        self.lengths = [length(sub(b, a)) for a, b in zip(points, points[1:])]
        self.total = sum(self.lengths)

    def at(self, distance):
        """Point and direction at a distance along the line."""
        d = max(0.0, min(distance, self.total))
        for (a, b), seg in zip(zip(self.points, self.points[1:]), self.lengths):
            if d <= seg or seg == self.lengths[-1] and b == self.points[-1]:
                t = d / seg if seg > 0 else 0.0
                return add(a, scale(sub(b, a), t)), norm(sub(b, a))
            d -= seg
        a, b = self.points[-2], self.points[-1]
        return b, norm(sub(b, a))

    def offset(self, side):
        """The same line shifted to its right by `side` metres (corners keep their junction)."""
        out = []
        for i, p in enumerate(self.points):
            if i == 0:
                d = norm(sub(self.points[1], p))
                out.append(add(p, scale(right_of(d), side)))
            elif i == len(self.points) - 1:
                d = norm(sub(p, self.points[i - 1]))
                out.append(add(p, scale(right_of(d), side)))
            else:
                d1 = norm(sub(p, self.points[i - 1]))
                d2 = norm(sub(self.points[i + 1], p))
                r = norm(add(right_of(d1), right_of(d2)))
                # at a right-angle corner the offset point lies on both shifted lanes
                cos_half = max(0.3, (r[0] * right_of(d1)[0] + r[2] * right_of(d1)[2]))
                out.append(add(p, scale(r, side / cos_half)))
        return Polyline(out)


def routes_of(desc, lanes):
    """What the autopilot may know of the scene: each level's lane, its stops and its finish."""
    out = {"levels": []}
    for level, lane in zip(desc["levels"], lanes):
        stops = [[round(x, 2) for x in lane.at(d)[0]] for d in level["stops"]]
        finish = [round(x, 2) for x in lane.at(lane.total - 8)[0]]
        out["levels"].append({"name": level["name"], "lane": [[round(x, 2) for x in p] for p in lane.points],
                              "stops": stops, "finish": finish})
    return out
