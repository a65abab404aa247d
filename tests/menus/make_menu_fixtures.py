#!/usr/bin/env python3
"""Writes the menu fixture scenes (Splash, MainMenu, Manu, Complete, Menus_Fixture) into
tests/fixtures/scenes/. Their wiring is the game's own (tools/scenegen/menu_wiring.py), with three
test buses and no layout, so scenarios press exactly the buttons a player presses. Run it again
after changing the wiring."""
import json
import pathlib
import sys

ROOT = pathlib.Path(__file__).resolve().parents[2]
sys.path.insert(0, str(ROOT / "tools" / "scenegen"))

import menu_wiring as w  # noqa: E402

SCENES = ROOT / "tests" / "fixtures" / "scenes"


def main():
    for name, scene in [("Splash", w.splash()), ("MainMenu", w.main_menu()), ("Manu", w.manu()),
                        ("Complete", w.complete()), ("Menus_Fixture", w.menus_fixture())]:
        (SCENES / f"{name}.json").write_text(json.dumps(scene, indent=1) + "\n")


if __name__ == "__main__":
    main()
