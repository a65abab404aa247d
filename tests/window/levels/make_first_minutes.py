#!/usr/bin/env python3
"""Writes city_first_minutes.json and offroad_first_minutes.json: the first minute of every level
of both driving scenes in the window, each with another bus of the garage. Run it again after
adding a level or a bus: python3 tests/window/levels/make_first_minutes.py"""
import json
import pathlib

HERE = pathlib.Path(__file__).resolve().parent
LEVELS = 10
# The garage's buses, in the order of the driving scenes' bus lists.
BUSES = ["Bus_CityHopper", "Bus_MetroLiner", "Bus_Minibus", "Bus_RedRover", "Bus_Coach", "Bus_Articulated"]
SCENES = {
    "city": ("Bus_City_Day", {"citymod": 1, "ofroadrmod": 0, "freemod": 0}, "city_lvl", "cityunlck_lvl"),
    "offroad": ("Bus_Offroad", {"citymod": 0, "ofroadrmod": 1, "freemod": 0}, "ofrod_lvl", "ofrodunlock"),
}


def level_minute(mode, level):
    scene, flags, level_key, unlock_key = SCENES[mode]
    bus = level % len(BUSES)
    me = BUSES[bus]
    on_bus = {"view.follows": me, f"view.onScreen:{me}": {"ge": 0.5},
              "ui.numberIn:HUD.Speed": {"same": f"VehicleController@{me}.speedKmh", "tol": 1}}
    return [
        {"note": f"Level {level} with bus {bus}: walk aboard with the keys, START by tap, drive 5 s, "
                 "then let the bus roll and stop; at the end of the minute the view and the HUD are still the bus's."},
        {"set": {**flags, level_key: level, unlock_key: LEVELS, "day": 1, "Bus": bus}},
        {"load": scene},
        {"frame": 0.25},  # the opening only needs waiting for
        {"advance": 10},
        {"expect": {"view.follows": "Driver"}},
        {"frame": 0.1},
        {"key": {"Up": True}},
        {"advance": 3},
        {"key": {"Up": False}},
        {"advance": 1.5},
        {"expect": {"ui.covered:Engine_start": False}},
        {"tap": "Engine_start"},
        {"advance": 1},
        {"expect": {"view.camera": "Drv_Camera", **on_bus}},
        {"key": {"Up": True}},
        {"advance": 2.5},
        {"expect": {f"object:{me}.speed": {"gt": 2}, **on_bus}},
        {"advance": 2.5},
        {"key": {"Up": False}},
        {"frame": 0.5},
        {"advance": 43},
        {"frames": 1},
        # a stop may have stepped the camera on to the cockpit: the bus is followed, not always seen
        {"expect": {"scene": scene, "view.follows": me, "view.oneColour": {"lt": 0.5},
                    "ui.numberIn:HUD.Speed": on_bus["ui.numberIn:HUD.Speed"]}},
        {"screenshot": f"{mode}-level-{level}-minute.png"},
    ]


def write(mode):
    steps = [{"note": f"The first minute of every {mode} level in the window at 800x450, each level with the "
                      "next bus of the garage: after boarding the view follows the bus in play and the HUD "
                      "shows its speed, for the whole minute."},
             {"resize": [800, 450]}]
    for level in range(LEVELS):
        steps += level_minute(mode, level)
    text = "[\n" + ",\n".join("  " + json.dumps(s) for s in steps) + "\n]\n"
    (HERE / f"{mode}_first_minutes.json").write_text(text)


if __name__ == "__main__":
    for m in SCENES:
        write(m)
