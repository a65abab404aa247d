"""The game's own layout, read from the scene generator rather than typed again here: the buses'
names, lengths, body height and wheel spots, and the seats the scenes give riders.

tools/scenegen/buses.py shares its module name with this folder's buses.py, so it is loaded from
its path under a name of its own (and lent as `buses` while people.py, which imports it, loads)."""
import importlib.util
import os
import sys

_SCENEGEN = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "scenegen")
if _SCENEGEN not in sys.path:
    sys.path.append(_SCENEGEN)


def _load(name, file):
    spec = importlib.util.spec_from_file_location(name, os.path.join(_SCENEGEN, file))
    mod = importlib.util.module_from_spec(spec)
    spec.loader.exec_module(mod)
    return mod


B = _load("scenegen_buses", "buses.py")
_own = sys.modules.get("buses")
sys.modules["buses"] = B
try:
    SEATS = _load("scenegen_people", "people.py").SEATS
finally:
    if _own is None:
        sys.modules.pop("buses", None)
    else:
        sys.modules["buses"] = _own



def _traffic_car():
    """The traffic car's shell and wheel spots, read off tools/scenegen/traffic.py, which writes
    them as literals where it builds a car: a change there shows here (or fails loudly)."""
    import re
    with open(os.path.join(_SCENEGEN, "traffic.py")) as f:
        src = f.read()
    num = r"([0-9.]+)"
    shell = re.search(r'child\("Shell".*?size=\(' + num + ", " + num + ", " + num + r"\)", src)
    wheel = re.search(r'child\("Wheel", pos=\(side \* ' + num + ", " + num + r", z\).*?size=\(" + num, src, re.S)
    axles = re.search(r"for z in \(-" + num + ", " + num + r"\)", src)
    if not (shell and wheel and axles):
        raise RuntimeError("tools/scenegen/traffic.py no longer builds its car as tools/models/layout.py reads it")
    return (tuple(float(v) for v in shell.groups()), float(wheel.group(1)), float(axles.group(2)),
            float(wheel.group(3)) / 2)


# The traffic car: its shell (width, height, length), wheels at x +-X, z +-Z, radius R.
CAR_SHELL, CAR_WHEEL_X, CAR_WHEEL_Z, CAR_WHEEL_R = _traffic_car()
