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
    found = importlib.util.spec_from_file_location(name, os.path.join(_SCENEGEN, file))
    mod = importlib.util.module_from_spec(found)
    found.loader.exec_module(mod)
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



_T = _load("scenegen_traffic", "traffic.py")
CAR_SHELL, CAR_WHEEL_X, CAR_WHEEL_Z, CAR_WHEEL_R = _T.CAR_SHELL, _T.CAR_WHEEL_X, _T.CAR_WHEEL_Z, _T.CAR_WHEEL_R

# The countryside's bridges span the river with 4 m of bank each side, on a 12 m wide deck
# (tools/scenegen/offroad.py's colliders).
with open(os.path.join(_SCENEGEN, "levels", "offroad.json")) as _f:
    import json as _json
    RIVER_WIDTH = float(_json.load(_f)["river"]["width"])
BRIDGE_WIDTH, BRIDGE_LENGTH = 12.0, RIVER_WIDTH + 8.0
