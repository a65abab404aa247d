#!/usr/bin/env python3
"""Generates the game's scenes into assets/scenes/ (or checks them with --check).

    tools/scenegen/generate.py [--out DIR] [--check]

Deterministic: the same descriptions always give byte-identical files."""
import argparse
import json
import pathlib
import sys

sys.path.insert(0, str(pathlib.Path(__file__).resolve().parent))

import city  # noqa: E402
import driving  # noqa: E402
import hills  # noqa: E402
import menus  # noqa: E402
import offroad  # noqa: E402
import textures  # noqa: E402
import buses  # noqa: E402

ROOT = pathlib.Path(__file__).resolve().parents[2]


def scenes():
    yield city.build(driving.Hooks("city"))
    yield offroad.build(driving.Hooks("offroad"))
    yield from menus.build()


def materials_json():
    """The materials the generated scenes name: bus paints, windows, water, the menu sky."""
    m = {"note": "Made by tools/scenegen/generate.py; the renderer's own materials are in materials.json."}
    for i, b in enumerate(buses.BUSES):
        m[buses.PAINT_MATERIAL.format(b=i)] = {"color": [1, 1, 1, 1], "textures": {"_MainTex": f"bus{i}_paint0"}}
    m["Bus_Windows"] = {"color": [0.25, 0.35, 0.45, 1]}
    m["Building_Windows"] = {"color": [1, 1, 1, 1], "textures": {"_MainTex": "facade"}}
    m["Water"] = {"color": [0.55, 0.75, 1.0, 0.9], "textures": {"_MainTex": "water"}}
    # Paved surfaces by name: the renderer wets them in the rain. Their colour is the renderer's own.
    m["Road"] = {"color": [1, 1, 1, 1]}
    m["Road_Marking"] = {"color": [1, 1, 1, 1]}
    # The countryside's ground: grass and dirt blended by slope and noise, rock on the hills' steep
    # faces (the level fields and the tracks have none, and skip its cost); a track is worn to dirt
    # down its middle (by its name), over the same ground.
    field = {"_MainTex": "grass", "_DirtTex": "ground_dirt"}
    m["Terrain"] = {"color": [1, 1, 1, 1], "textures": dict(field, _RockTex="ground_rock")}
    m["Field"] = {"color": [1, 1, 1, 1], "textures": dict(field)}
    m["Track"] = {"color": [1, 1, 1, 1], "textures": dict(field)}
    m["Sky_Menu"] = {"color": [0.45, 0.6, 0.85, 1],
                     "sky": {"top": [0.18, 0.3, 0.6], "horizon": [0.6, 0.7, 0.85], "ground": [0.2, 0.22, 0.26],
                             "sun": False, "stars": False}}
    return json.dumps(m, indent=1) + "\n"


def main():
    ap = argparse.ArgumentParser(description=__doc__)
    ap.add_argument("--out", default=str(ROOT / "assets" / "scenes"))
    ap.add_argument("--check", action="store_true", help="fail when a committed scene differs from the generated one")
    args = ap.parse_args()
    out = pathlib.Path(args.out)
    stale = []
    for scene in scenes():
        outputs = [(out / f"{scene.name}.json", scene.to_json())]
        if getattr(scene, "routes", None) is not None:
            outputs.append((out / f"{scene.name}.routes.json", json.dumps(scene.routes, indent=1) + "\n"))
        for path, text in outputs:
            if args.check:
                if not path.exists() or path.read_text() != text:
                    stale.append(path.name)
            else:
                path.write_text(text)
    assets = out.parent
    binaries = textures.write_all(assets / "textures")
    binaries[assets / "materials_scenes.json"] = materials_json().encode()
    binaries.update(hills.files(assets / "meshes", offroad.load_description()))
    for path, data in binaries.items():
        if args.check:
            if not path.exists() or path.read_bytes() != data:
                stale.append(path.name)
        else:
            path.write_bytes(data)
    if stale:
        print("scenes differ from what tools/scenegen makes: " + ", ".join(stale) +
              " (run tools/scenegen/generate.py)", file=sys.stderr)
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
