"""The game's menu scenes: the shared wiring (menu_wiring.py) with the game's six buses, laid
out on the 1280x720 reference canvas, with backgrounds, titles and the garage's 3D turntable.

The renderer anchors each top-level element to the nearest side of the window and leaves the
children of a full-screen panel to anchor themselves, so whatever must stay together on every
window shape (a row of buttons, the garage's stat bars, a level tile and its parts) sits inside
one element: a card, or an invisible frame."""
import math
import json
import pathlib

import buses as B
import menu_wiring as w
import palette as P
from scene import Scene

W, H = 1280, 720
PANEL = P.UI_PANEL
SOLID_PANEL = P.UI_SOLID_PANEL
CARD = P.UI_CARD  # behind text over the garage's 3D view
BUTTON = P.UI_BUTTON
GREEN = P.UI_GREEN
AMBER = P.UI_AMBER
GREY = P.UI_GREY
NOTICE = P.UI_NOTICE
FRAME = [0, 0, 0, 0]  # an invisible frame that only holds its children together
LOADING = [0.05, 0.06, 0.1, 1]
LEVELS = pathlib.Path(__file__).resolve().parent / "levels"
# The logo picture (assets/textures/logo.png, tools/menu_art/make_menu_art.py) is 1440 x 320.
LOGO_SPRITE = "logo"
# Labels that show a sum of coins: the painter draws a coin left of each while it is a figure.
COIN_FIGURES = {"cash_text", "price_text", "coin_count", "total_text"}


def garage_records():
    """The garage's bus records, in garage order: ownership key, price and the four stat bars."""
    out = []
    top_mass = max(b["mass"] for b in B.BUSES)
    for i, b in enumerate(B.BUSES):
        out.append({"Name": b["name"], "Price": b["price"],
                    "Power": round(0.35 + 0.1 * i, 2), "Steering": round(1.0 - b["length"] / 16.0, 2),
                    "Passenger_capicty": round(b["length"] / 14.0, 2), "Capacity": round(b["mass"] / top_mass, 2)})
    return out


def level_names(mode):
    return [lv["name"] for lv in json.loads((LEVELS / f"{mode}.json").read_text())["levels"]]


# Where each wired object sits: id -> (rect, text, colour, font size). Rects are x, y, w, h.
LAYOUT = {
    # splash
    "policy": ([240, 140, 800, 440], None, PANEL, None),
    "policy_accept": ([520, 460, 240, 70], "Accept", GREEN, 30),
    "policy_link": ([470, 380, 340, 56], "Read the policy", BUTTON, 24),
    "splash_loading": ([0, 0, W, H], None, LOADING, None),
    # start scene
    "privacy": ([240, 140, 800, 440], None, PANEL, None),
    "privacy_accept": ([520, 460, 240, 70], "Accept", GREEN, 30),
    "privacy_link": ([470, 380, 340, 56], "Privacy policy", BUTTON, 24),
    "start_loading": ([0, 0, W, H], None, LOADING, None),
    "loading_ad": ([0, 0, W, H], None, [0.05, 0.06, 0.1, 0.95], None),
    # menu
    "panel_loading": ([0, 0, W, H], None, LOADING, None),
    "demo_play": ([490, 520, 300, 90], "PLAY", GREEN, 44),
    "play_button": ([490, 300, 300, 90], "PLAY", GREEN, 44),
    "coin_offer": ([40, 600, 300, 80], "Watch an ad: +2000 coins", AMBER, 26),
    "rate_link": ([940, 600, 140, 80], "Rate", BUTTON, 26),
    "more_games": ([1100, 600, 140, 80], "More", BUTTON, 26),
    "settings_button": ([1100, 20, 160, 60], "Settings", GREY, 26),
    "main_panel": ([0, 0, W, H], None, [0.07, 0.12, 0.22, 0.9], None),
    "demo_canvas": ([0, 0, W, H], None, [0.07, 0.12, 0.22, 0.9], None),
    "quit_button": ([40, 20, 120, 60], "Quit", GREY, 26),
    "moods": ([0, 0, W, H], None, [0.05, 0.08, 0.14, 0.85], None),
    "city_mode": ([130, 260, 320, 200], "City", BUTTON, 40),
    "offroad_mode": ([480, 260, 320, 200], "Off-road", [0.5, 0.35, 0.18, 0.95], 40),
    "free_mode": ([830, 260, 320, 200], "Free drive", GREEN, 40),
    "city_levels": ([0, 0, W, H], None, [0.05, 0.08, 0.14, 0.9], None),
    "offroad_levels": ([0, 0, W, H], None, [0.08, 0.07, 0.05, 0.9], None),
    "city_levels_loading": ([0, 0, W, H], None, LOADING, None),
    "offroad_levels_loading": ([0, 0, W, H], None, LOADING, None),
    "tutorial_button": ([490, 580, 300, 70], "Tutorial", AMBER, 28),
    "weather_panel": ([0, 0, W, H], None, [0.05, 0.08, 0.14, 0.85], None),
    "day_weather": ([130, 240, 320, 200], "Day", [0.95, 0.75, 0.2, 0.95], 40),
    "night_weather": ([480, 240, 320, 200], "Night", [0.15, 0.15, 0.4, 0.95], 40),
    "rain_weather": ([830, 240, 320, 200], "Rain", [0.35, 0.45, 0.55, 0.95], 40),
    "weather_next": ([490, 560, 300, 80], "Next", GREEN, 34),
    "garage": ([0, 0, 0, 0], None, [0, 0, 0, 0], None),
    "garage_loading": ([0, 0, W, H], None, LOADING, None),
    "moods_back": ([40, 20, 140, 60], "Back", GREY, 26),
    "city_levels_back": ([40, 20, 140, 60], "Back", GREY, 26),
    "offroad_levels_back": ([40, 20, 140, 60], "Back", GREY, 26),
    "weather_panel_back": ([40, 20, 140, 60], "Back", GREY, 26),
    "garage_back": ([40, 20, 140, 60], "Back", GREY, 26),
    "cash_text": ([1090, 20, 148, 60], None, None, 32),
    "price_text": ([440, 524, 400, 44], None, None, 30),
    "buy_button": ([400, 576, 230, 80], "Buy", AMBER, 34),
    "ad_unlock_button": ([650, 576, 230, 80], "Watch ad: unlock", BUTTON, 26),
    "proceed_button": ([1020, 590, 220, 90], "Drive!", GREEN, 38),
    "prev_arrow": ([30, 420, 90, 110], "<", GREY, 56),
    "next_arrow": ([1160, 420, 90, 110], ">", GREY, 56),
    "paint": ([366, 450, 548, 70], None, CARD, None),
    "settings_panel": ([240, 90, 800, 560], None, SOLID_PANEL, None),
    "sound_slider": ([480, 200, 480, 44], None, [0.4, 0.7, 1, 1], None),
    "music_slider": ([480, 270, 480, 44], None, [0.4, 0.7, 1, 1], None),
    "arrow_scheme": ([300, 380, 210, 70], "Buttons", BUTTON, 26),
    "tilt_scheme": ([535, 380, 210, 70], "Tilt", BUTTON, 26),
    "wheel_scheme": ([770, 380, 210, 70], "Wheel", BUTTON, 26),
    "arrow_dot": ([300, 458, 210, 8], None, [0.3, 1, 0.4, 1], None),
    "tilt_dot": ([535, 458, 210, 8], None, [0.3, 1, 0.4, 1], None),
    "wheel_dot": ([770, 458, 210, 8], None, [0.3, 1, 0.4, 1], None),
    "reset_settings": ([300, 560, 250, 70], "Reset", GREY, 26),
    "close_settings": ([730, 560, 250, 70], "Close", GREEN, 26),
    "no_internet": ([340, 12, 600, 52], None, NOTICE, None),
    # level complete
    "win": ([240, 70, 800, 580], None, PANEL, None),
    "fail": ([240, 70, 800, 580], None, [0.16, 0.06, 0.08, 0.94], None),
    "rate": ([240, 70, 800, 580], None, PANEL, None),
    "coin_count": ([440, 186, 400, 90], None, None, 64),
    "total_text": ([440, 186, 400, 90], None, None, 64),
    "collisions_text": ([440, 312, 400, 26], None, None, 20),
    "double_offer": ([390, 340, 500, 90], "Watch an ad: +4000 coins", AMBER, 30),
    "no_thanks": ([540, 450, 200, 56], "No thanks", GREY, 24),
    "all_buttons": ([0, 0, 0, 0], None, [0, 0, 0, 0], None),
    "next_button": ([720, 540, 280, 80], "Next", GREEN, 36),
    "replay_button": ([460, 540, 240, 80], "Replay", BUTTON, 32),
    "home_button": ([280, 540, 160, 80], "Home", GREY, 28),
    "fail_reason": ([300, 196, 680, 130], None, None, 30),
    "fail_replay": ([290, 480, 240, 90], "Replay", BUTTON, 32),
    "fail_home": ([550, 480, 160, 90], "Home", GREY, 28),
    "skip_button": ([730, 480, 260, 90], "Skip level\n(watch an ad)", AMBER, 28),
    "rate_next": ([700, 500, 260, 90], "Next", GREEN, 36),
    "rate_home": ([320, 500, 260, 90], "Home", GREY, 32),
    "complete_loading": ([0, 0, W, H], None, LOADING, None),
}

# The level-complete screen's own rating link (the menu has a "Rate" button under the same id).
COMPLETE_LAYOUT = {"rate_link": ([440, 330, 400, 90], "Rate the game", AMBER, 32)}

TITLES = {
    "policy": "Welcome to buslane!\nPlease read and accept our policy.",
    "privacy": "Your privacy\nWe use ads to keep the game free.",
    "moods": "Choose a mode", "city_levels": "City levels", "offroad_levels": "Off-road levels",
    "weather_panel": "Choose the weather", "settings_panel": "Settings", "win": "Level complete!",
    "fail": "Level failed", "rate": "Enjoying buslane?", "panel_loading": "Loading...",
    "splash_loading": "Loading...", "start_loading": "Loading...", "loading_ad": "Loading...",
    "city_levels_loading": "Loading...", "offroad_levels_loading": "Loading...", "garage_loading": "Loading...",
    "complete_loading": "Loading...", "no_internet": "No internet connection",
}
# A loading screen's caption sits just above its progress bar (at 80 % of the height); the
# logo, where the scene has one, is at the top.
LOADING_TITLE = [0, 480, W, 60]
NOTICES = {"city_levels_locked": ([390, 300, 500, 70], "Locked: finish the level before it to play this one"),
           "offroad_levels_locked": ([390, 300, 500, 70], "Locked: finish the level before it to play this one"),
           "not_enough_coins": ([440, 380, 400, 56], "Not enough coins")}


def level_button_rect(i):
    """A level tile; its watch-an-ad marker hangs below it."""
    col, row = i % 5, i // 5
    return [92 + col * 224, 150 + row * 210, 200, 140]


def image(rect, color, sprite=None, order=None):
    c = {"type": "Image", "rect": rect, "color": color}
    if sprite:
        c["sprite"] = sprite
    if order is not None:
        c["order"] = order
    return c


def text_label(rect, text, size, align=None, color=None):
    c = {"type": "Label", "rect": rect, "text": text, "size": size}
    if align:
        c["align"] = align
    if color:
        c["color"] = color
    return c


def style(o, layout=None, names=None):
    """Adds rects, texts and colours to one wired object and its children, in place."""
    layout = layout or LAYOUT
    oid = o.get("id")
    comps = o.setdefault("components", [])
    info = layout.get(oid)
    if oid and "_btn" in oid and oid.split("_btn")[-1].isdigit():
        info = style_level_tile(o, int(oid.split("_btn")[-1]), names[oid.split("_btn")[0]])
    for c in comps:
        if c["type"] in ("Button", "Label", "Slider", "FillImage", "Image") and info:
            rect, text, color, size = info
            c["rect"] = rect
            if text is not None and c["type"] == "Button":
                c["text"] = text
            if color is not None and c["type"] != "Label":
                c["color"] = color
            if size is not None and c["type"] == "Label":
                c["size"] = size
            if c["type"] == "Label" and oid in COIN_FIGURES:
                c["icon"] = "coin"
    has_ui = any(c["type"] in ("Button", "Label", "Slider", "FillImage", "Image") for c in comps)
    if info and not has_ui and info[0][2] > 0:
        comps.insert(0, image(info[0], info[2]))
    if oid in TITLES:
        rect = info[0] if info else [0, 0, W, H]
        full = rect[2] >= W and rect[3] >= H
        loading = full and (oid.endswith("loading") or oid == "loading_ad")
        title_rect = LOADING_TITLE if loading else [rect[0], rect[1] + 20, rect[2], 90]
        size = 34 if loading else (26 if oid == "no_internet" else 40)
        if oid == "no_internet":
            title_rect = rect
        o.setdefault("children", []).insert(0, {"name": "Title", "components": [text_label(title_rect, TITLES[oid], size)]})
    if oid in NOTICES:
        rect, text = NOTICES[oid]
        comps.insert(0, image(rect, NOTICE))
        o.setdefault("children", []).append({"name": "Text", "components": [text_label(rect, text, 26)]})
    # the lock overlay of a level button covers it, with a padlock in the corner; the
    # watch-an-ad marker inside it hangs below the tile, clear of it
    if oid and "_lock" in oid and oid.split("_lock")[-1].isdigit():
        r = level_button_rect(int(oid.split("_lock")[-1]))
        comps.insert(0, image(r, [0, 0, 0, 0.6], order=1))
        o.setdefault("children", []).insert(0, {"name": "Padlock", "components": [
            image([r[0] + r[2] - 46, r[1] + 8, 38, 38], [1, 0.9, 0.6, 1], sprite="lock")]})
    if oid and "_wa" in oid and oid.split("_wa")[-1].isdigit():
        r = level_button_rect(int(oid.split("_wa")[-1]))
        for c in comps:
            if c["type"] == "Button":
                c["rect"] = [r[0] + 10, r[1] + r[3] + 6, r[2] - 20, 40]
                c["text"] = "Watch ad: unlock"
                c["color"] = AMBER
    if oid and "_hl" in oid and oid.split("_hl")[-1].isdigit():
        r = level_button_rect(int(oid.split("_hl")[-1]))
        comps.insert(0, image([r[0] - 6, r[1] - 12, r[2] + 12, 6], [1, 0.85, 0.2, 1], order=2))
    if oid and oid.startswith("paint") and oid[5:].isdigit():
        k = int(oid[5:])
        for c in comps:
            if c["type"] == "Button":
                c["rect"] = [380 + k * 58, 460, 50, 50]
                c["text"] = str(k + 1)
                c["color"] = list(PAINT_SWATCHES[k]) + [1]
    if not comps:
        del o["components"]
    for ch in o.get("children", []):
        style(ch, layout, names)


def style_level_tile(o, n, names):
    """A level tile: its number in the corner and the level's name; returns the button's layout."""
    r = level_button_rect(n)
    children = o.get("children", [])
    for c in children[0].get("components", []):  # the number
        if c["type"] == "Label":
            c.update(rect=[r[0] + 12, r[1] + 6, 60, 40], size=28, text=str(n + 1), align="left")
    children.append({"name": o["name"] + "Name", "components": [
        text_label([r[0] + 10, r[1] + 50, r[2] - 20, 82], names[n], 24)]})
    return (r, "", BUTTON, None)


PAINT_SWATCHES = [(0.95, 0.75, 0.1), (0.15, 0.45, 0.85), (0.85, 0.15, 0.15), (0.15, 0.65, 0.3), (0.95, 0.95, 0.95),
                  (0.1, 0.1, 0.12), (0.6, 0.3, 0.75), (0.95, 0.5, 0.1), (0.3, 0.8, 0.85)]


def scene_of(name, note, wired, layout=None):
    s = Scene(name, note)
    names = {"city_levels": level_names("city"), "offroad_levels": level_names("offroad")}
    for o in wired["objects"]:
        style(o, layout, names)
        s.roots.append(o)
    return s


def find(objs, oid):
    """The wired object with this id, searched depth first."""
    for o in objs:
        if o.get("id") == oid:
            return o
        hit = find(o.get("children", []), oid)
        if hit:
            return hit
    return None


def frame(scene, parent_oid, name, rect, child_oids, color=FRAME):
    """Moves the children with these ids of one object into a new child that carries one image
    (an invisible frame unless a colour is given), so that they keep together on any window."""
    parent = find(scene.roots, parent_oid)
    kids = parent["children"]
    moved = [c for c in kids if c.get("id") in child_oids]
    at = kids.index(moved[0])
    holder = {"name": name, "components": [image(rect, color)], "children": moved}
    parent["children"] = [c for c in kids if c not in moved]
    parent["children"].insert(at, holder)
    return holder


def place_banners(scene):
    """The banner under the main menu and the level panels, the rectangle banner beside the modes."""
    for oid, kind in [("main_panel", "Banner"), ("city_levels", "Banner"), ("offroad_levels", "Banner"),
                      ("moods", "Reac_Banner"), ("weather_panel", "Reac_Banner")]:
        o = find(scene.roots, oid)
        o.setdefault("components", []).append({"type": kind})


def dress_garage_buses(scene):
    """The garage shows the game's real bus models where the wiring has plain boxes."""
    from scene import Obj
    for root in scene.roots:
        oid = root.get("id", "")
        if oid.startswith("gbus") and oid[4:].isdigit():
            i = int(oid[4:])
            look = Obj(scene, f"Look{i}")
            B.add_look(look, i, k=0.5)
            root["components"] = []
            del root["components"]
            root["children"] = look.data["children"]


BAR_NAMES = {"power_bar": "Power", "steering_bar": "Steering", "passenger_bar": "Passengers",
             "capacity_bar": "Weight"}


def lay_out_garage(scene):
    """The garage's panels over its 3D view: the stat bars on a card at the left (each with a dim
    track and a name, so a short bar reads as a low figure), the coins on a dark chip (the sky
    behind them is pale), the paint swatches on a card at the bottom."""
    garage = find(scene.roots, "garage")
    kids = garage["children"]
    bars = [c for c in kids if c.get("id") in BAR_NAMES]
    card = {"name": "StatsCard", "components": [image([30, 96, 300, 300], CARD)], "children": []}
    for i, bar in enumerate(bars):
        x, y, w_, h = 50, 134 + 70 * i, 260, 20
        name = BAR_NAMES[bar["id"]]
        for c in bar["components"]:
            c.update(rect=[x, y, w_, h], color=[[0.9, 0.4, 0.2, 1], [0.3, 0.8, 0.4, 1], [0.3, 0.6, 0.95, 1],
                                                [0.9, 0.8, 0.3, 1]][i])
        card["children"] += [
            {"name": name + "Caption", "components": [text_label([x, y - 28, w_, 26], name, 20, "left")]},
            {"name": name + "Track", "components": [image([x, y, w_, h], [1, 1, 1, 0.14])]},
            bar]
    cash = find(scene.roots, "cash_text")
    for c in cash["components"]:
        c["align"] = "right"
    chip = {"name": "CoinsChip", "components": [image([960, 20, 290, 60], CARD)], "children": [
        {"name": "CoinsCaption", "components": [text_label([978, 20, 120, 60], "Coins", 26, "left",
                                                           [1, 0.85, 0.3, 1])]}, cash]}
    rest = [c for c in kids if c not in bars and c is not cash]
    garage["children"] = [chip, card] + rest


def lay_out_settings(scene):
    """Names for the sliders and the scheme row, and a word under the scheme in use."""
    panel = find(scene.roots, "settings_panel")
    captions = [("SoundCaption", [300, 200, 170, 44], "Sound", 26), ("MusicCaption", [300, 270, 170, 44], "Music", 26),
                ("ControlsCaption", [300, 336, 680, 36], "Controls", 24)]
    panel["children"][1:1] = [{"name": n, "components": [text_label(r, t, s, "left")]} for n, r, t, s in captions]
    for oid in ("arrow_dot", "tilt_dot", "wheel_dot"):
        dot = find(scene.roots, oid)
        x, y, w_, _ = LAYOUT[oid][0]
        dot.setdefault("children", []).append({"name": "InUse", "components": [
            text_label([x, y + 10, w_, 26], "in use", 18, color=[0.5, 1, 0.6, 1])]})


def lay_out_complete(scene):
    """Captions under the reward figure and the bonus figure that takes its place."""
    for oid, caption in [("reward_figure", "coins earned"), ("bonus_figure", "bonus coins added")]:
        find(scene.roots, oid).setdefault("children", []).append({"name": "Caption", "components": [
            text_label([440, 276, 400, 40], caption, 26, color=[1, 0.85, 0.3, 1])]})


def logo(rect):
    return {"name": "Logo", "components": [image(rect, [1, 1, 1, 1], sprite=LOGO_SPRITE)]}


def garage_stage(scene):
    """The garage's 3D part: a turntable under the buses, a floor, lights and the orbit camera."""
    stage = scene.add("GarageStage", oid="garage_stage")
    stage.child("Floor", pos=(0, 0.38, 0)).mesh("cylinder", size=(90, 0.1, 90), color=(0.2, 0.21, 0.25, 1))
    stage.child("Turntable", pos=(0, 0.44, 5)).mesh("cylinder", size=(14, 0.08, 14), color=(0.42, 0.43, 0.47, 1))
    # A lit ring round the turntable's edge, a step below its top.
    stage.child("TurntableRing", pos=(0, 0.42, 5)).mesh("cylinder", size=(14.4, 0.06, 14.4), material="Showroom_Light",
                                                          shadows=False)
    # The showroom's walls: panels on a circle round the turntable, far behind the orbiting camera's
    # bus, each with a light strip along its top and a slimmer one at its foot.
    for k in range(16):
        yaw = 360 * k / 16
        a = math.radians(yaw)
        at = (28 * math.sin(a), 0, 5 + 28 * math.cos(a))
        panel = stage.child(f"Wall{k}", pos=(at[0], 4.4, at[2]), rot=(0, yaw, 0))
        panel.mesh("box", size=(11.2, 8, 0.4), color=(0.3, 0.32, 0.38, 1) if k % 2 else (0.26, 0.28, 0.34, 1))
        panel.child("Strip", pos=(0, 3.2, -0.25)).mesh("box", size=(10.6, 0.25, 0.1), material="Showroom_Light",
                                                        shadows=False)
        panel.child("FootStrip", pos=(0, -3.7, -0.25)).mesh("box", size=(10.6, 0.12, 0.1), material="Showroom_Light",
                                                             shadows=False)
    cam = scene.add("GarageCamera", oid="garage_camera", pos=(9, 3.5, -5), rot=(14.6, 318, 0))
    cam.comp("Camera", fov=50, depth=2, clearColor=[0.12, 0.14, 0.2, 1])
    # The turntable's camera circles the bus by itself, far enough for the longest bus to stay
    # between the stat card and the right arrow, above the paint swatches, on a 4:3 window too.
    cam.comp("DragMouseOrbitAutomated", target="bus_spot", distance=12.0, distanceMin=11.0, distanceMax=15.0)
    return cam


def build():
    links = "The menu scenes. Generated by tools/scenegen (menus.py on menu_wiring.py); do not edit by hand."
    top_logo = [415, 20, 450, 100]  # above the policy and privacy panels
    splash = scene_of("Splash", links, w.splash())
    splash.roots.insert(0, {"name": "Backdrop", "components": [image([0, 0, W, H], [0.08, 0.14, 0.26, 1])]})
    splash.roots.insert(0, {"name": "Look", "components": [{"type": "SceneLook", "sky": "Sky_Menu"}]})
    # The ad service lives in the splash scene and survives every load.
    splash.roots.insert(0, w.ads_manager())
    splash.roots.append(logo(top_logo))  # over the loading screen, beside the policy panel

    start = scene_of("MainMenu", links, w.main_menu())
    start.roots.insert(0, {"name": "Backdrop", "components": [image([0, 0, W, H], [0.08, 0.14, 0.26, 1])]})
    start.add("Consent", oid="consent").comp("GDPR_Consent_Handler")
    start.roots.append(logo(top_logo))

    manu = scene_of("Manu", links, w.manu(garage_records(), B.PAINTS, with_ads_manager=False,
                                                material=B.PAINT_MATERIAL))
    manu.roots.insert(0, {"name": "Backdrop", "components": [image([0, 0, W, H], [0.1, 0.16, 0.28, 0.0])]})
    garage_stage(manu)
    dress_garage_buses(manu)
    lay_out_garage(manu)
    lay_out_settings(manu)
    place_banners(manu)
    frame(manu, "moods", "ModeRow", [130, 260, 1020, 200], {"city_mode", "offroad_mode", "free_mode"})
    frame(manu, "weather_panel", "WeatherRow", [130, 240, 1020, 200], {"day_weather", "night_weather", "rain_weather"})
    for panel in ("city_levels", "offroad_levels"):
        frame(manu, panel, "LevelGrid", [92, 140, 1096, 410], {f"{panel}_btn{i}" for i in range(10)})
    for oid, tagline in [("main_panel", None), ("demo_canvas", "Pick up the passengers. Reach the finish.")]:
        panel = find(manu.roots, oid)
        panel.setdefault("children", []).insert(0, logo([340, 76, 600, 133]))
        if tagline:
            panel["children"].insert(1, {"name": "Tagline", "components": [
                text_label([240, 250, 800, 60], tagline, 30)]})

    complete = scene_of("Complete", links, w.complete(with_ads_manager=False), {**LAYOUT, **COMPLETE_LAYOUT})
    lay_out_complete(complete)
    complete.add("CompleteAd", oid="complete_ad").comp("Interstitial")
    complete.roots.insert(0, {"name": "Backdrop", "components": [image([0, 0, W, H], [0.1, 0.16, 0.28, 1])]})
    return [splash, start, manu, complete]
