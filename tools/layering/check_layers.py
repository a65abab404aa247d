#!/usr/bin/env python3
"""The walls between the floors (ARCHITECTURE.md), read off every #include of the product's sources.

    platform  <-  game subsystems  <-  presentation  <-  render  <-  app

A folder includes only folders on its own floor or below; on the game floor, a subsystem includes
only the subsystems the table below lets it. Third-party engine headers stay where they belong:
Bullet, Recast/Detour and SQLite in platform/ (and so do platform's headers that include them),
SDL, OpenGL and Dear ImGui in render/. The game's floors include only the C++ library, glm,
nlohmann/json and spdlog/fmt besides the repo's own headers.

    tools/layering/check_layers.py [--root DIR]     # exit 1 and one line per include out of place
    tools/layering/check_layers.py --self-test      # the check catches what it is meant to

CTest runs both (layering.includes, layering.self_test). tests/, bench/, fuzz/ and tools/ stand
outside the floors and are not checked.
"""
import argparse
import os
import re
import sys
import tempfile

FLOORS = [
    ("platform", ["platform"]),
    ("game subsystems", ["core", "level", "passengers", "traffic", "menus", "ads", "vehicle", "autopilot"]),
    ("presentation", ["presentation"]),
    ("render", ["render"]),
    ("app", ["app"]),
]
GAME_FLOOR = 1

# Which game subsystems each one may include (platform/ below is always allowed). It says what the
# tree holds; the entries marked "going" are sideways includes that are being taken out.
GAME_INCLUDES = {
    "core": [],
    "traffic": ["core"],
    # traffic: level_incidents.h (a red light run, the bus's hits)
    "autopilot": ["core"],
    "menus": ["core", "ads"],
    "ads": ["core"],
    # ads: the reward grants each screen registers; menus: rewarded_offer.h
    "level": ["core", "ads", "menus"],
    # level: fail_reason.h
    "passengers": ["core", "level"],
    "vehicle": ["core"],
}

# Third-party engines, by the headers they are included with.
ENGINES = [
    ("Bullet", re.compile(r"^(bt[A-Z]\w*\.h|(BulletCollision|BulletDynamics|BulletSoftBody|LinearMath|bullet)/.*)$")),
    ("Recast/Detour", re.compile(r"^((Recast|Detour)\w*\.h|(recastnavigation|DetourCrowd|DetourTileCache)/.*)$")),
    ("SQLite", re.compile(r"^sqlite3(ext)?\.h$")),
    ("SDL", re.compile(r"^(SDL\w*\.h|SDL2/.*)$")),
    ("OpenGL", re.compile(r"^(GL|GLES\d*|EGL|epoxy|glad)/.*$")),
    ("Dear ImGui", re.compile(r"^(imgui\w*\.h|imgui/.*|backends/imgui\w*\.h)$")),
]
PLATFORM_PRIVATE = {"Bullet", "Recast/Detour", "SQLite"}
RENDER_ONLY = {"SDL", "OpenGL", "Dear ImGui"}
GAME_THIRD_PARTY = re.compile(r"^([a-z_]+|(glm|nlohmann|spdlog|fmt)/.*)$")  # <vector>, <glm/glm.hpp>, ...

INCLUDE = re.compile(r'^\s*#\s*include\s*([<"])([^>"]+)[>"]')
SOURCE_SUFFIXES = (".h", ".hpp", ".cpp", ".cc", ".inl")


def floor_of(folder):
    for index, (_, folders) in enumerate(FLOORS):
        if folder in folders:
            return index
    return None


def engine_of(header):
    for name, pattern in ENGINES:
        if pattern.match(header):
            return name
    return None


def read_includes(path):
    with open(path, encoding="utf-8", errors="replace") as f:
        for number, line in enumerate(f, 1):
            m = INCLUDE.match(line)
            if m:
                yield number, m.group(1), m.group(2)


def product_files(root):
    for _, folders in FLOORS:
        for folder in folders:
            for dirpath, _, names in os.walk(os.path.join(root, folder)):
                for name in sorted(names):
                    if name.endswith(SOURCE_SUFFIXES):
                        yield os.path.relpath(os.path.join(dirpath, name), root).replace(os.sep, "/")


def private_platform_headers(root, includes):
    """platform/ headers that include a platform-private engine, directly or through each other."""
    private = {}
    for rel, incs in includes.items():
        if rel.startswith("platform/") and rel.endswith((".h", ".hpp")):
            for _, kind, header in incs:
                engine = engine_of(header) if kind == "<" else None
                if engine in PLATFORM_PRIVATE:
                    private[rel] = engine
                    break
    grew = True
    while grew:
        grew = False
        for rel, incs in includes.items():
            if rel in private or not rel.startswith("platform/") or not rel.endswith((".h", ".hpp")):
                continue
            for _, kind, header in incs:
                if kind == '"' and header in private:
                    private[rel] = private[header]
                    grew = True
                    break
    return private


def check(root):
    includes = {rel: list(read_includes(os.path.join(root, rel))) for rel in product_files(root)}
    private = private_platform_headers(root, includes)
    problems = []
    for rel, incs in includes.items():
        folder = rel.split("/")[0]
        floor = floor_of(folder)
        for number, kind, header in incs:
            where = f"{rel}:{number}: #include {kind}{header}{'>' if kind == '<' else kind}"
            target = header.split("/")[0]
            target_floor = floor_of(target) if kind == '"' and "/" in header else None
            if target_floor is not None:
                if target_floor > floor:
                    problems.append(f"{where}: {folder}/ ({FLOORS[floor][0]}) includes {target}/ "
                                    f"({FLOORS[target_floor][0]}), a floor above it")
                elif (floor == GAME_FLOOR and target_floor == GAME_FLOOR and target != folder
                      and target not in GAME_INCLUDES.get(folder, [])):
                    allowed = ", ".join(f"{a}/" for a in GAME_INCLUDES.get(folder, [])) or "none"
                    problems.append(f"{where}: a sideways include; of the other game subsystems {folder}/ "
                                    f"includes {allowed} (the table in tools/layering/check_layers.py)")
                elif floor != 0 and header in private:
                    problems.append(f"{where}: a platform/ header that includes {private[header]}; "
                                    f"only platform/ may include it")
                continue
            if kind == '"' and "/" in header and target in ("tests", "bench", "fuzz", "tools"):
                problems.append(f"{where}: the product includes {target}/, which stands outside the floors")
                continue
            if kind == '"':
                continue  # a header beside the file; its own includes are checked where it lies
            engine = engine_of(header)
            if engine in PLATFORM_PRIVATE and floor != 0:
                problems.append(f"{where}: {engine} is private to platform/")
            elif engine in RENDER_ONLY and floor not in (3,):
                problems.append(f"{where}: {engine} belongs to render/")
            elif floor in (GAME_FLOOR, 2) and not engine and not GAME_THIRD_PARTY.match(header):
                problems.append(f"{where}: the game includes only the C++ library, glm, nlohmann/json and "
                                f"spdlog/fmt besides the repo's own headers")
    return problems


def self_test():
    """Plants one include of each kind the check must catch, and one of each it must let be."""
    planted = {
        "platform/runtime/clean.h": ['#include <glm/glm.hpp>', '#include "platform/runtime/other.h"'],
        "platform/runtime/other.h": ['#include <vector>'],
        "platform/physics/impl.h": ['#include <btBulletDynamicsCommon.h>'],
        "platform/physics/impl_user.h": ['#include "platform/physics/impl.h"'],
        "platform/store/db.cpp": ['#include <sqlite3.h>', '#include "platform/physics/impl_user.h"'],
        "platform/runtime/up.cpp": ['#include "level/finish.h"'],
        "core/fine.cpp": ['#include "platform/runtime/clean.h"', '#include <nlohmann/json.hpp>', '#include "near.h"'],
        "vehicle/up.cpp": ['#include "render/ui/ui_painter.h"'],
        "vehicle/engine.cpp": ['#include <btBulletDynamicsCommon.h>'],
        "vehicle/gl.cpp": ['#include <epoxy/gl.h>'],
        "vehicle/private.cpp": ['#include "platform/physics/impl_user.h"'],
        "traffic/sideways.cpp": ['#include "menus/main_menu.h"'],
        "menus/fine.cpp": ['#include "ads/ads_manager.h"', '#include "core/prefs.h"'],
        "presentation/up.cpp": ['#include "render/renderer.h"'],
        "presentation/sdl.cpp": ['#include <SDL.h>'],
        "presentation/fine.cpp": ['#include "vehicle/bus_drive.h"', '#include "level/finish.h"'],
        "render/fine.cpp": ['#include <SDL.h>', '#include <imgui.h>', '#include "vehicle/bus_drive.h"'],
        "render/sqlite.cpp": ['#include <sqlite3.h>'],
        "render/up.cpp": ['#include "app/main.h"'],
        "app/fine.cpp": ['#include "render/window/run_windowed.h"', '#include <CLI/CLI.hpp>'],
        "app/tests.cpp": ['#include "tests/platform/runtime_fixture.h"'],
    }
    expected = {"platform/runtime/up.cpp:1", "vehicle/up.cpp:1", "vehicle/engine.cpp:1", "vehicle/gl.cpp:1",
                "vehicle/private.cpp:1", "traffic/sideways.cpp:1", "presentation/up.cpp:1", "presentation/sdl.cpp:1",
                "render/sqlite.cpp:1", "render/up.cpp:1", "app/tests.cpp:1"}
    with tempfile.TemporaryDirectory() as root:
        for rel, lines in planted.items():
            os.makedirs(os.path.dirname(os.path.join(root, rel)), exist_ok=True)
            with open(os.path.join(root, rel), "w") as f:
                f.write("\n".join(lines) + "\n")
        problems = check(root)
    found = {":".join(p.split(":")[:2]) for p in problems}
    for p in problems:
        print("  caught:", p)
    missed, wrong = expected - found, found - expected
    for m in sorted(missed):
        print("not caught:", m)
    for w in sorted(wrong):
        print("caught but allowed:", w)
    return 0 if not missed and not wrong else 1


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--root", default=os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", ".."))
    parser.add_argument("--self-test", action="store_true")
    args = parser.parse_args()
    if args.self_test:
        return self_test()
    problems = check(os.path.abspath(args.root))
    for p in problems:
        print(p)
    if problems:
        print(f"{len(problems)} include(s) out of place; ARCHITECTURE.md draws the floors", file=sys.stderr)
        return 1
    print("every include is on its own floor or below")
    return 0


if __name__ == "__main__":
    sys.exit(main())
