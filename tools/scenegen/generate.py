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
import menus  # noqa: E402
import offroad  # noqa: E402

ROOT = pathlib.Path(__file__).resolve().parents[2]


def scenes():
    yield city.build(driving.Hooks("city"))
    yield offroad.build(driving.Hooks("offroad"))
    yield from menus.build()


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
    if stale:
        print("scenes differ from what tools/scenegen makes: " + ", ".join(stale) +
              " (run tools/scenegen/generate.py)", file=sys.stderr)
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
