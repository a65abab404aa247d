#!/usr/bin/env python3
"""Writes gallery.json: the scenario that takes the look of the game from a fresh install, screen by
screen, for docs/screenshots (the garage with every bus, the city by day, at night and in the rain
from the chase and the cockpit, a stop with riders boarding, the countryside, the menus).
Run by tools/screenshots/take.sh --gallery."""
import json
import os

BUSES = 6


def drive_off(steps, city=True, level=0, weather="day", bus=0):
    """Loads a driving scene with the given level, weather and bus, walks aboard, STARTs and
    drives a little: the chase view of a bus under way."""
    mode = {"citymod": 1 if city else 0, "ofroadrmod": 0 if city else 1, "freemod": 0}
    looks = {"day": 0, "night": 0, "rain": 0}
    looks[weather] = 1
    level_key = "city_lvl" if city else "ofrod_lvl"
    steps += [
        {"set": {**mode, level_key: level, **looks, "Bus": bus}},
        {"load": "Bus_City_Day" if city else "Bus_Offroad"},
        {"frame": 0.05}, {"advance": 6.5}, {"frame": 1 / 30},
        {"key": {"Up": True}}, {"advance": 3}, {"key": {"Up": False}}, {"advance": 1.5},
        {"tap": "Engine_start"}, {"advance": 1},
        {"key": {"Up": True}}, {"advance": 2.5}, {"key": {"Up": False}},
    ]


def camera_shots(steps, stem):
    """The chase view, then the cockpit, then the high view, then back to the chase."""
    steps += [
        {"expect": {"Game_Handler.Drv_Camera.cameraMode": 0}}, {"screenshot": f"{stem}-chase.png"},
        {"tap": "Camera"}, {"advance": 0.5},
        {"expect": {"Game_Handler.Drv_Camera.cameraMode": 1}}, {"screenshot": f"{stem}-cockpit.png"},
        {"tap": "Camera"}, {"advance": 0.5},
        {"expect": {"Game_Handler.Drv_Camera.cameraMode": 2}}, {"screenshot": f"{stem}-high.png"},
        {"tap": "Camera"}, {"advance": 0.5},
    ]


def gallery():
    s = [{"note": "Written by tools/screenshots/make_gallery.py: the look of the game, screen by screen."},
         {"note": "A fresh install, by taps: the splash's policy, the consent form, the privacy panel, the app-open ad."},
         {"frame": 0.05}, {"load": "Splash"}, {"advance": 3.1}, {"screenshot": "splash.png"},
         {"tap": "PolicyAccept"}, {"advance": 3.2}, {"advance": 6.1},
         {"tap": "Overlay.Agree"}, {"advance": 1}, {"tap": "PrivacyAccept"}, {"advance": 1},
         {"tap": "Overlay.Close"}, {"advance": 6}, {"expect": {"scene": "Manu"}}, {"advance": 0.5},
         {"screenshot": "main-menu.png"},
         {"tap": "DemoPlay"}, {"advance": 4.6}, {"screenshot": "mode-selection.png"},
         {"tap": "CityMode"}, {"advance": 4.6}, {"screenshot": "level-selection.png"},
         {"tap": "CityLevel0"}, {"advance": 8.1}, {"screenshot": "weather.png"},
         {"tap": "DayWeather"}, {"advance": 0.2}, {"tap": "WeatherNext"}, {"advance": 2.5}]
    for b in range(BUSES):
        s += [{"screenshot": f"garage-bus{b}.png"}, {"tap": "NextArrow"}, {"advance": 1.5}]
    s += [{"note": "The first level from the garage: the stop, where the riders walk aboard."},
          {"set": {"Bus": 0}}, {"load": "Bus_City_Day"}, {"frame": 0.05}, {"advance": 6.5},
          {"frame": 1 / 30}, {"key": {"Up": True}}, {"advance": 3}, {"key": {"Up": False}},
          {"advance": 1.5}, {"tap": "Engine_start"}, {"advance": 1}, {"key": {"Up": True}},
          {"advance": 3.5}, {"key": {"Up": False}}, {"advance": 4},
          {"expect": {"view.follows": {"not": "Bus_CityHopper"}}}, {"screenshot": "bus-stop.png"},
          {"enter": {"body": "GameManger.Buses[0]", "volume": "Finish"}}, {"frame": 0.05},
          {"advance": 6.6}, {"expect": {"scene": "Complete"}}, {"advance": 2.5},
          {"tap": "Overlay.Close"}, {"advance": 1.5}, {"screenshot": "level-complete.png"}]
    for weather, level, bus in (("day", 1, 1), ("night", 2, 3), ("rain", 3, 4)):
        drive_off(s, True, level, weather, bus)
        camera_shots(s, f"city-{weather}")
    drive_off(s, False, 1, "day", 2)
    camera_shots(s, "countryside-day")
    drive_off(s, False, 4, "rain", 5)
    camera_shots(s, "countryside-rain")
    return s


if __name__ == "__main__":
    here = os.path.dirname(os.path.abspath(__file__))
    with open(os.path.join(here, "gallery.json"), "w") as f:
        f.write("[\n" + ",\n".join("  " + json.dumps(step) for step in gallery()) + "\n]\n")
