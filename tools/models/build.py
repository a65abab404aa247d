"""Builds the models into a folder: every model, or the ones named after `--` past the folder.

    blender -b --factory-startup -P tools/models/build.py -- OUT_DIR [name ...]
    blender -b --factory-startup -P tools/models/build.py -- assets/textures ground_textures

Each model is made in an empty file of its own, so nothing one builds leaks into the next."""
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

import animals  # noqa: E402
import buses  # noqa: E402
import cars  # noqa: E402
import people  # noqa: E402
import props  # noqa: E402

KINDS = [buses, cars, props, people, animals]


def catalogue():
    return {name: kind for kind in KINDS for name in kind.names()}


def main(argv):
    args = argv[argv.index("--") + 1:] if "--" in argv else []
    if not args:
        sys.exit("usage: blender -b --factory-startup -P tools/models/build.py -- OUT_DIR [name ...]")
    out, wanted = args[0], args[1:]
    if wanted == ["ground_textures"]:
        import textures
        for path in textures.write_ground(out):
            print(f"built {path}")
        return
    every = catalogue()
    unknown = [n for n in wanted if n not in every]
    if unknown:
        sys.exit(f"unknown model(s): {', '.join(unknown)}; known: {', '.join(every)}")
    os.makedirs(out, exist_ok=True)
    for name in wanted or list(every):
        path = os.path.join(out, f"{name}.glb")
        every[name].build_named(name, path)
        print(f"built {path}")


main(sys.argv)
