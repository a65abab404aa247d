"""The game's menu scenes: the shared wiring (menu_wiring.py) with the game's six buses, laid
out on the 1280x720 reference canvas, with backgrounds, titles and the garage's 3D turntable."""
import buses as B
import menu_wiring as w
from scene import Scene

W, H = 1280, 720
PANEL = [0.08, 0.1, 0.16, 0.92]
BUTTON = [0.16, 0.42, 0.78, 0.95]
GREEN = [0.16, 0.62, 0.3, 0.95]
AMBER = [0.9, 0.62, 0.12, 0.95]
GREY = [0.3, 0.3, 0.34, 0.95]


def garage_records():
    """The garage's bus records, in garage order: ownership key, price and the four stat bars."""
    out = []
    top_mass = max(b["mass"] for b in B.BUSES)
    for i, b in enumerate(B.BUSES):
        out.append({"Name": b["name"], "Price": b["price"],
                    "Power": round(0.35 + 0.1 * i, 2), "Steering": round(1.0 - b["length"] / 16.0, 2),
                    "Passenger_capicty": round(b["length"] / 14.0, 2), "Capacity": round(b["mass"] / top_mass, 2)})
    return out


# Where each wired object sits: id -> (rect, text, colour, font size). Rects are x, y, w, h.
LAYOUT = {
    # splash
    "policy": ([240, 140, 800, 440], None, PANEL, None),
    "policy_accept": ([520, 460, 240, 70], "Accept", GREEN, 30),
    "policy_link": ([470, 380, 340, 56], "Read the policy", BUTTON, 24),
    "splash_loading": ([0, 0, W, H], None, [0.05, 0.06, 0.1, 1], None),
    # start scene
    "privacy": ([240, 140, 800, 440], None, PANEL, None),
    "privacy_accept": ([520, 460, 240, 70], "Accept", GREEN, 30),
    "privacy_link": ([470, 380, 340, 56], "Privacy policy", BUTTON, 24),
    "start_loading": ([0, 0, W, H], None, [0.05, 0.06, 0.1, 1], None),
    "loading_ad": ([0, 0, W, H], None, [0.05, 0.06, 0.1, 0.95], None),
    # menu
    "panel_loading": ([0, 0, W, H], None, [0.05, 0.06, 0.1, 1], None),
    "demo_play": ([490, 520, 300, 90], "PLAY", GREEN, 44),
    "play_button": ([490, 300, 300, 90], "PLAY", GREEN, 44),
    "coin_offer": ([40, 600, 300, 80], "Free 2000 coins", AMBER, 26),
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
    "city_levels_loading": ([0, 0, W, H], None, [0.05, 0.06, 0.1, 1], None),
    "offroad_levels_loading": ([0, 0, W, H], None, [0.05, 0.06, 0.1, 1], None),
    "tutorial_button": ([490, 600, 300, 70], "Tutorial", AMBER, 28),
    "weather_panel": ([0, 0, W, H], None, [0.05, 0.08, 0.14, 0.85], None),
    "day_weather": ([130, 240, 320, 200], "Day", [0.95, 0.75, 0.2, 0.95], 40),
    "night_weather": ([480, 240, 320, 200], "Night", [0.15, 0.15, 0.4, 0.95], 40),
    "rain_weather": ([830, 240, 320, 200], "Rain", [0.35, 0.45, 0.55, 0.95], 40),
    "weather_next": ([490, 560, 300, 80], "Next", GREEN, 34),
    "garage": ([0, 0, 0, 0], None, [0, 0, 0, 0], None),
    "garage_loading": ([0, 0, W, H], None, [0.05, 0.06, 0.1, 1], None),
    "moods_back": ([40, 20, 140, 60], "Back", GREY, 26),
    "city_levels_back": ([40, 20, 140, 60], "Back", GREY, 26),
    "offroad_levels_back": ([40, 20, 140, 60], "Back", GREY, 26),
    "weather_panel_back": ([40, 20, 140, 60], "Back", GREY, 26),
    "garage_back": ([40, 20, 140, 60], "Back", GREY, 26),
    "cash_text": ([980, 20, 280, 60], None, None, 32),
    "price_text": ([490, 520, 300, 50], None, None, 30),
    "buy_button": ([520, 580, 240, 80], "Buy", AMBER, 34),
    "ad_unlock_button": ([790, 580, 240, 80], "Watch ad", BUTTON, 28),
    "proceed_button": ([1020, 600, 220, 90], "Drive!", GREEN, 38),
    "next_arrow": ([1160, 300, 90, 120], ">", GREY, 56),
    "prev_arrow": ([30, 300, 90, 120], "<", GREY, 56),
    "power_bar": ([40, 140, 260, 22], None, [0.9, 0.4, 0.2, 1], None),
    "steering_bar": ([40, 200, 260, 22], None, [0.3, 0.8, 0.4, 1], None),
    "passenger_bar": ([40, 260, 260, 22], None, [0.3, 0.6, 0.95, 1], None),
    "capacity_bar": ([40, 320, 260, 22], None, [0.9, 0.8, 0.3, 1], None),
    "settings_panel": ([290, 100, 700, 520], None, PANEL, None),
    "sound_slider": ([500, 180, 400, 40], None, [0.4, 0.7, 1, 1], None),
    "music_slider": ([500, 250, 400, 40], None, [0.4, 0.7, 1, 1], None),
    "arrow_scheme": ([340, 340, 190, 70], "Buttons", BUTTON, 26),
    "tilt_scheme": ([545, 340, 190, 70], "Tilt", BUTTON, 26),
    "wheel_scheme": ([750, 340, 190, 70], "Wheel", BUTTON, 26),
    "arrow_dot": ([425, 415, 20, 20], None, [0.3, 1, 0.4, 1], None),
    "tilt_dot": ([630, 415, 20, 20], None, [0.3, 1, 0.4, 1], None),
    "wheel_dot": ([835, 415, 20, 20], None, [0.3, 1, 0.4, 1], None),
    "reset_settings": ([340, 520, 250, 70], "Reset", GREY, 26),
    "close_settings": ([690, 520, 250, 70], "Close", GREEN, 26),
    "no_internet": ([340, 640, 600, 60], None, [0.75, 0.15, 0.15, 0.95], None),
    # level complete
    "total_text": ([960, 20, 300, 60], None, None, 30),
    "win": ([240, 90, 800, 560], None, PANEL, None),
    "fail": ([240, 90, 800, 560], None, [0.16, 0.06, 0.08, 0.94], None),
    "rate": ([240, 90, 800, 560], None, PANEL, None),
    "coin_count": ([440, 200, 400, 90], None, None, 60),
    "double_offer": ([390, 330, 500, 90], "Double your coins (watch ad)", AMBER, 30),
    "no_thanks": ([540, 440, 200, 56], "No thanks", GREY, 24),
    "all_buttons": ([0, 0, 0, 0], None, [0, 0, 0, 0], None),
    "next_button": ([700, 520, 260, 90], "Next", GREEN, 36),
    "replay_button": ([420, 520, 260, 90], "Replay", BUTTON, 32),
    "home_button": ([300, 540, 100, 70], "Home", GREY, 24),
    "fail_replay": ([300, 480, 260, 90], "Replay", BUTTON, 32),
    "fail_home": ([580, 480, 140, 90], "Home", GREY, 28),
    "skip_button": ([740, 480, 260, 90], "Skip (watch ad)", AMBER, 28),

    "rate_next": ([700, 500, 260, 90], "Next", GREEN, 36),
    "rate_home": ([320, 500, 260, 90], "Home", GREY, 32),
    "complete_loading": ([0, 0, W, H], None, [0.05, 0.06, 0.1, 1], None),
}

# The level-complete screen's own rating link (the menu has a "Rate" button under the same id).
COMPLETE_LAYOUT = {"rate_link": ([440, 330, 400, 90], "Rate the game", AMBER, 32)}

TITLES = {
    "policy": "Welcome to buslane!\nPlease read and accept our policy.",
    "privacy": "Your privacy\nWe use ads to keep the game free.",
    "moods": "Choose a mode", "city_levels": "City levels", "offroad_levels": "Off-road levels",
    "weather_panel": "Choose the weather", "settings_panel": "Settings", "win": "Level complete!",
    "fail": "Level failed", "rate": "Enjoying buslane?", "panel_loading": "Loading...",
    "splash_loading": "Loading...", "start_loading": "buslane", "loading_ad": "Loading...",
    "city_levels_loading": "Loading...", "offroad_levels_loading": "Loading...", "garage_loading": "Loading...",
    "complete_loading": "Loading...", "no_internet": "No internet connection",
}


def level_button_rect(i):
    col, row = i % 5, i // 5
    return [190 + col * 185, 200 + row * 190, 160, 160]


def style(o, layout=None):
    """Adds rects, texts and colours to one wired object and its children, in place."""
    layout = layout or LAYOUT
    oid = o.get("id")
    comps = o.setdefault("components", [])
    info = layout.get(oid)
    if oid and "_btn" in oid and oid.split("_btn")[-1].isdigit():
        n = int(oid.split("_btn")[-1])
        r = level_button_rect(n)
        info = (r, f"Level {n + 1}", BUTTON, 40)
        for ch in o.get("children", []):  # the number badge in the button's corner
            for c in ch.get("components", []):
                if c["type"] == "Label":
                    c.update(rect=[r[0] + 6, r[1] + 6, 44, 32], size=22, text=str(n + 1))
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
    has_ui = any(c["type"] in ("Button", "Label", "Slider", "FillImage", "Image") for c in comps)
    if info and not has_ui and info[0][2] > 0:
        comps.insert(0, {"type": "Image", "rect": info[0], "color": info[2]})
    if oid in TITLES:
        rect = info[0] if info else [0, 0, W, H]
        o.setdefault("children", []).insert(0, {"name": "Title", "components": [
            {"type": "Label", "rect": [rect[0], rect[1] + 20, rect[2], 90], "text": TITLES[oid], "size": 40}]})
    # the lock overlay of a level button covers it; the watch-an-ad marker sits at its bottom
    if oid and "_lock" in oid:
        i = int(oid.split("_lock")[-1])
        r = level_button_rect(i)
        comps.insert(0, {"type": "Image", "rect": r, "color": [0, 0, 0, 0.55]})
    if oid and "_wa" in oid and oid.split("_wa")[-1].isdigit():
        r = level_button_rect(int(oid.split("_wa")[-1]))
        for c in comps:
            if c["type"] == "Button":
                c["rect"] = [r[0] + 10, r[1] + r[3] - 50, r[2] - 20, 40]
                c["text"] = "Ad: unlock"
                c["color"] = AMBER
    if oid and "_hl" in oid and oid.split("_hl")[-1].isdigit():
        r = level_button_rect(int(oid.split("_hl")[-1]))
        comps.insert(0, {"type": "Image", "rect": [r[0] - 6, r[1] - 6, r[2] + 12, 8], "color": [1, 0.85, 0.2, 1]})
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
        style(ch, layout)


PAINT_SWATCHES = [(0.95, 0.75, 0.1), (0.15, 0.45, 0.85), (0.85, 0.15, 0.15), (0.15, 0.65, 0.3), (0.95, 0.95, 0.95),
                  (0.1, 0.1, 0.12), (0.6, 0.3, 0.75), (0.95, 0.5, 0.1), (0.3, 0.8, 0.85)]


def scene_of(name, note, wired, layout=None):
    s = Scene(name, note)
    for o in wired["objects"]:
        style(o, layout)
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
            B.add_look(look, i, k=0.5)  # the orbit camera circles at 7 m
            root["components"] = []
            del root["components"]
            root["children"] = look.data["children"]


BAR_NAMES = {"power_bar": "Power", "steering_bar": "Steering", "passenger_bar": "Passengers",
             "capacity_bar": "Weight"}


def label_garage(scene):
    """A dim track and a name for each stat bar, so a short bar reads as a low figure, and a caption for
    the coins."""
    def walk(objs):
        out = []
        for o in objs:
            oid = o.get("id")
            if oid in BAR_NAMES:
                x, y, w_, h = LAYOUT[oid][0]
                out.append({"name": BAR_NAMES[oid] + "Track", "components": [
                    {"type": "Image", "rect": [x, y, w_, h], "color": [1, 1, 1, 0.12]}]})
                out.append({"name": BAR_NAMES[oid] + "Caption", "components": [
                    {"type": "Label", "rect": [x, y - 28, w_, 26], "text": BAR_NAMES[oid], "size": 20}]})
            if oid == "cash_text":
                out.append({"name": "CoinsCaption", "components": [
                    {"type": "Label", "rect": [960, 20, 120, 60], "text": "Coins", "size": 26}]})
            if "children" in o:
                o["children"] = walk(o["children"])
            out.append(o)
        return out
    scene.roots[:] = walk(scene.roots)


def garage_stage(scene):
    """The garage's 3D part: a turntable under the buses, a floor, lights and the orbit camera."""
    stage = scene.add("GarageStage", oid="garage_stage")
    stage.child("Floor", pos=(0, 0.38, 0)).mesh("cylinder", size=(18, 0.1, 18), color=(0.25, 0.26, 0.3, 1))
    stage.child("Turntable", pos=(0, 0.44, 5)).mesh("cylinder", size=(14, 0.08, 14), color=(0.5, 0.5, 0.55, 1))
    cam = scene.add("GarageCamera", oid="garage_camera", pos=(9, 3.5, -5), rot=(14.6, 318, 0))
    cam.comp("Camera", fov=50, depth=2, clearColor=[0.12, 0.14, 0.2, 1])
    # The turntable's camera keeps the orbit camera's defaults: it circles the bus by itself.
    cam.comp("DragMouseOrbitAutomated", target="bus_spot")
    return cam


def build():
    links = "The menu scenes. Generated by tools/scenegen (menus.py on menu_wiring.py); do not edit by hand."
    splash = scene_of("Splash", links, w.splash())
    logo = splash.add("Logo")
    logo.comp("Label", rect=[340, 220, 600, 160], text="buslane", size=96, color=[1, 0.85, 0.2, 1])
    splash.roots.insert(0, {"name": "Backdrop", "components": [
        {"type": "Image", "rect": [0, 0, W, H], "color": [0.08, 0.14, 0.26, 1]}]})
    splash.roots.insert(0, {"name": "Look", "components": [{"type": "SceneLook", "sky": "Sky_Menu"}]})
    # The ad service lives in the splash scene and survives every load.
    splash.roots.insert(0, w.ads_manager())

    start = scene_of("MainMenu", links, w.main_menu())
    start.roots.insert(0, {"name": "Backdrop", "components": [
        {"type": "Image", "rect": [0, 0, W, H], "color": [0.08, 0.14, 0.26, 1]}]})
    start.add("Consent", oid="consent").comp("GDPR_Consent_Handler")
    start.add("Logo").comp("Label", rect=[340, 60, 600, 120], text="buslane", size=80, color=[1, 0.85, 0.2, 1])

    manu = scene_of("Manu", links, w.manu(garage_records(), B.PAINTS, with_ads_manager=False,
                                                material=B.PAINT_MATERIAL))
    manu.roots.insert(0, {"name": "Backdrop", "components": [
        {"type": "Image", "rect": [0, 0, W, H], "color": [0.1, 0.16, 0.28, 0.0]}]})
    garage_stage(manu)
    dress_garage_buses(manu)
    label_garage(manu)
    place_banners(manu)
    for oid, tagline in [("main_panel", None), ("demo_canvas", "Pick up the passengers. Reach the finish.")]:
        panel = find(manu.roots, oid)
        logo = [{"type": "Label", "rect": [340, 90, 600, 130], "text": "buslane", "size": 96,
                 "color": [1, 0.85, 0.2, 1]}]
        panel.setdefault("children", []).insert(0, {"name": "Logo", "components": logo})
        if tagline:
            panel["children"].insert(1, {"name": "Tagline", "components": [
                {"type": "Label", "rect": [240, 240, 800, 60], "text": tagline, "size": 30}]})

    complete = scene_of("Complete", links, w.complete(with_ads_manager=False), {**LAYOUT, **COMPLETE_LAYOUT})
    complete.add("CompleteAd", oid="complete_ad").comp("Interstitial")
    complete.roots.insert(0, {"name": "Backdrop", "components": [
        {"type": "Image", "rect": [0, 0, W, H], "color": [0.1, 0.16, 0.28, 1]}]})
    return [splash, start, manu, complete]
