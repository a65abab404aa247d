"""The wiring of the menu scenes (Splash, MainMenu, Manu, Complete): which objects exist, which
component each carries and which button calls what. Both the fixture scenes of the menu tests
and the game's own menu scenes are made from it, so the tests press exactly the buttons a player
presses; the game's scenes add layout and looks on top (tools/scenegen/menus.py)."""

POLICY_URL = "https://example.com/buslane/policy"
RATE_URL = "https://example.com/buslane/rate"
MORE_URL = "https://example.com/buslane/more-games"
PRIVACY_URL_NOTE = "Load_scene.Link reads its address from the settings' links section."


def obj(name, oid=None, active=True, components=(), children=(), **extra):
    o = {"name": name}
    if oid:
        o["id"] = oid
    if not active:
        o["active"] = False
    o.update(extra)
    if components:
        o["components"] = list(components)
    if children:
        o["children"] = list(children)
    return o


def bind(target, component, method, *args):
    b = {"target": target, "component": component, "method": method}
    if args:
        b["args"] = list(args)
    return b


def button(name, oid, *bindings, active=True, children=()):
    return obj(name, oid, active, [{"type": "Button", "text": name, "onClick": list(bindings)}], children)


def label(name, oid, text="", active=True):
    return obj(name, oid, active, [{"type": "Label", "text": text}])


def switchable(name, oid, active=True, children=(), components=()):
    """A panel that buttons open and close through its Panel_Switch."""
    return obj(name, oid, active, [*components, {"type": "Panel_Switch"}], children)


def ads_manager():
    return obj("AdsManager", "ads", components=[{"type": "AdsManager"}])


def no_internet():
    return [
        obj("NetCheck", "netcheck", components=[{"type": "Internet_cheak_UI", "No_internet_Bar": "no_internet"}]),
        obj("NoInternetBar", "no_internet", False, [{"type": "Hide_after_shown", "seconds": 3.0}]),
    ]


MENU_SCENES = ["Splash", "MainMenu", "Manu", "Complete"]


def menu_music():
    """The menus' tune: it plays on across the menu scenes and stops when a drive loads."""
    return obj("MenuMusic", "menu_music", components=[
        {"type": "AudioSource", "clip": "song_menu", "loop": True},
        {"type": "Menu_Music", "music": "menu_music", "menuScenes": MENU_SCENES}])


def notice(name, oid, seconds=2.5):
    """A notice that hides itself a few seconds after it is shown."""
    return obj(name, oid, False, [{"type": "Hide_after_shown", "seconds": seconds}])


def splash():
    return {
        "note": "Menu fixture: the splash screen. Made by tests/menus/make_menu_fixtures.py.",
        "objects": [
            obj("SplashController", "splash", components=[{"type": "Splash", "loading": "splash_loading", "Policy": "policy"}]),
            menu_music(),
            obj("SplashLoading", "splash_loading", False),
            obj("PolicyPanel", "policy", False, children=[
                button("PolicyAccept", "policy_accept", bind("splash", "Splash", "Acceptbtn")),
                button("PolicyLink", "policy_link", bind("splash", "Splash", "Refrence", POLICY_URL)),
            ]),
        ],
    }


def main_menu():
    return {
        "note": "Menu fixture: the start scene. " + PRIVACY_URL_NOTE + " Made by tests/menus/make_menu_fixtures.py.",
        "objects": [
            ads_manager(),
            menu_music(),
            obj("StartController", "start", components=[
                {"type": "Load_scene", "Loading": "start_loading", "Privecy": "privacy", "Loading_ad": "loading_ad"}]),
            obj("StartLoading", "start_loading"),
            obj("PrivacyPanel", "privacy", False, children=[
                button("PrivacyAccept", "privacy_accept", bind("start", "Load_scene", "Accept")),
                button("PrivacyLink", "privacy_link", bind("start", "Load_scene", "Link")),
            ]),
            obj("AdLoading", "loading_ad", False),
        ],
    }


def level_panel(prefix, oid, component, fields, choose_method, extra_children=()):
    buttons, highlights, markers = [], [], []
    children = []
    for i in range(10):
        bid, hid, wid = f"{oid}_btn{i}", f"{oid}_hl{i}", f"{oid}_wa{i}"
        buttons.append(bid)
        highlights.append(hid)
        markers.append(wid)
        # Child 1 of each button is its lock overlay; the watch-an-ad marker sits inside the
        # overlay, so it leaves the screen together with the lock once the level is unlocked.
        children.append(button(f"{prefix}Level{i}", bid, bind(oid, component, choose_method, i), children=[
            label(f"{prefix}Level{i}Text", None, str(i + 1)),
            obj(f"{prefix}Lock{i}", f"{oid}_lock{i}", children=[
                button(f"{prefix}WatchAd{i}", wid, bind(oid, component, "Watch_video_lvl"), active=False)]),
            obj(f"{prefix}Highlight{i}", hid, False),
        ]))
    comp = {"type": component, fields["buttons"]: buttons, "ActiveLvl": highlights, "Watch_add": markers,
            "Loading": f"{oid}_loading", fields["panel"]: oid, "Locked_notice": f"{oid}_locked"}
    back = button(f"{prefix}Back", f"{oid}_back", bind("moods", "Panel_Switch", "Show"),
                  bind(oid, "Panel_Switch", "Hide"))
    locked = notice(f"{prefix}LockedNotice", f"{oid}_locked")
    return obj(f"{prefix}Levels", oid, False, [comp, {"type": "Panel_Switch"}],
               [*children, *extra_children, back, locked])


GARAGE_BUSES = [
    {"Name": "Garage_Bus_0", "Price": 0, "Power": 0.4, "Steering": 0.5, "Passenger_capicty": 0.3, "Capacity": 0.35},
    {"Name": "Garage_Bus_1", "Price": 5000, "Power": 0.6, "Steering": 0.55, "Passenger_capicty": 0.5, "Capacity": 0.6},
    {"Name": "Garage_Bus_2", "Price": 12000, "Power": 0.9, "Steering": 0.7, "Passenger_capicty": 0.8, "Capacity": 0.85},
]


def garage(buses=None, paints_per_bus=9, material="GarageBus{b}_Body"):
    buses = buses or GARAGE_BUSES
    paint_buttons = [button(f"Paint{i}", f"paint{i}", bind("paint", "Bus_Texture_Custmization", "ChangeMaterial", i))
                     for i in range(paints_per_bus)]
    paints = [{"MainMaterial": material.format(b=b), "MaterialTex": [f"bus{b}_paint{t}" for t in range(paints_per_bus)]}
              for b in range(len(buses))]
    return obj("Garage", "garage", False, [
        {"type": "BusSelection", "BUS": [f"gbus{b}" for b in range(len(buses))], "Bus_Cash_text": "cash_text",
         "BUS_Price": "price_text", "Buy_BUS_btn": "buy_button", "Bus_addbutton": "ad_unlock_button",
         "Next_Bus_Button": "proceed_button", "Bus_pos": "bus_spot", "Loading": "garage_loading",
         "GUI_BUS": buses, "Power": "power_bar", "Steering": "steering_bar",
         "Passenger_capicty": "passenger_bar", "Capacity": "capacity_bar", "Not_enough_coins": "not_enough_coins"},
        {"type": "Panel_Switch"},
    ], [
        label("CashText", "cash_text", "0"),
        button("GarageBack", "garage_back", bind("weather_panel", "Panel_Switch", "Show"),
               bind("garage", "Panel_Switch", "Hide")),
        label("PriceText", "price_text", ""),
        button("BuyButton", "buy_button", bind("garage", "BusSelection", "Buy_Bus")),
        button("AdUnlockButton", "ad_unlock_button", bind("garage", "BusSelection", "Watch_add_unlock_")),
        button("ProceedButton", "proceed_button", bind("garage", "BusSelection", "Next_Button")),
        button("NextArrow", "next_arrow", bind("garage", "BusSelection", "Next_Bus")),
        button("PrevArrow", "prev_arrow", bind("garage", "BusSelection", "Previou_Bus")),
        obj("PowerBar", "power_bar", components=[{"type": "FillImage", "fill": 0.0}]),
        obj("SteeringBar", "steering_bar", components=[{"type": "FillImage", "fill": 0.0}]),
        obj("PassengerBar", "passenger_bar", components=[{"type": "FillImage", "fill": 0.0}]),
        obj("CapacityBar", "capacity_bar", components=[{"type": "FillImage", "fill": 0.0}]),
        obj("PaintPanel", "paint", components=[{"type": "Bus_Texture_Custmization", "Property": paints}],
            children=paint_buttons),
        notice("NotEnoughCoins", "not_enough_coins"),
    ])


def garage_buses(count=3, material="GarageBus{b}_Body"):
    return [obj(f"GarageBus{b}", f"gbus{b}", True, [
        {"type": "MeshRenderer", "mesh": "box", "size": [2.5, 3, 11], "material": material.format(b=b)}],
        position=[12.0 + 4 * b, 0, 0]) for b in range(count)] + [
        obj("BusSpot", "bus_spot", position=[0, 0.5, 5], rotation=[0, 135, 0])]


def settings_panel():
    return switchable("SettingsPanel", "settings_panel", False, components=[
        {"type": "Settings", "soundslider": "sound_slider", "musicslider": "music_slider",
         "Streeing_Dot": "wheel_dot", "Tilt_Dot": "tilt_dot", "Arrow_Dot": "arrow_dot"}], children=[
        obj("SoundSlider", "sound_slider", components=[{"type": "Slider", "value": 0.3, "onValueChanged": [
            bind("settings_panel", "Settings", "Change_Sound")]}]),
        obj("MusicSlider", "music_slider", components=[{"type": "Slider", "value": 0.3, "onValueChanged": [
            bind("settings_panel", "Settings", "Change_Music")]}]),
        button("ArrowScheme", "arrow_scheme", bind("settings_panel", "Settings", "Arrow_Controls")),
        button("TiltScheme", "tilt_scheme", bind("settings_panel", "Settings", "Tilt_Contrls")),
        button("WheelScheme", "wheel_scheme", bind("settings_panel", "Settings", "Steering_Contrls")),
        obj("ArrowDot", "arrow_dot"),
        obj("TiltDot", "tilt_dot", False),
        obj("WheelDot", "wheel_dot", False),
        button("ResetSettings", "reset_settings", bind("settings_panel", "Settings", "Reset_All")),
        button("CloseSettings", "close_settings", bind("settings_panel", "Panel_Switch", "Hide"),
               bind("main_panel", "Panel_Switch", "Show")),
    ])


def manu(buses=None, paints_per_bus=9, with_ads_manager=True, material="GarageBus{b}_Body"):
    buses = buses or GARAGE_BUSES
    city_tutorial = button("TutorialButton", "tutorial_button", bind("city_levels", "CityLevelSelection", "Toturail_level_set"))
    return {
        "note": "Menu fixture: the menu scene with its panels, garage, paint, level panels and settings. "
                "Made by tests/menus/make_menu_fixtures.py.",
        "objects": [
            *([ads_manager()] if with_ads_manager else []),
            menu_music(),
            obj("MenuLook", components=[{"type": "SceneLook", "sky": "Sky_Menu", "fog": True}]),
            obj("Menu", "menu", components=[{
                "type": "MainMenu", "Mainmenu": "main_panel", "BusSelection_": "garage", "City_Levels": "city_levels",
                "Offroaf_Levels": "offroad_levels", "Loading": "panel_loading", "Moods": "moods",
                "DemoMain_Canvus": "demo_canvas", "Main_Canvus": "main_canvas", "Weather_pannel": "weather_panel",
                "DayMaterial": "Sky_Day", "rainMaterial": "Sky_Rain", "nightMaterial": "Sky_Night",
                "DirectionalLight": "sun", "Rain": "rain_fx"}, {"type": "Scene_Link"}]),
            *no_internet(),
            obj("Sun", "sun", components=[{"type": "Light"}]),
            obj("RainFx", "rain_fx", False, [{"type": "MeshRenderer", "mesh": "rain"}]),  # the renderer's rain
            obj("PanelLoading", "panel_loading", False),
            # The first-run canvas goes away with its button: the panels it opens are drawn under it.
            switchable("DemoCanvas", "demo_canvas", False, children=[
                button("DemoPlay", "demo_play", bind("menu", "MainMenu", "OnPressbutt", 1),
                       bind("demo_canvas", "Panel_Switch", "Hide"))]),
            # Inactive until the menu picks it: a banner placed under it would otherwise schedule its
            # show on a first run, when the first-run canvas is the one on screen.
            obj("MainCanvas", "main_canvas", False, children=[
                obj("MainPanel", "main_panel", components=[{"type": "Panel_Switch"}], children=[
                    button("PlayButton", "play_button", bind("menu", "MainMenu", "OnPressbutt", 1)),
                    button("CoinOffer", "coin_offer", bind("menu", "MainMenu", "Watch_Add_Get_coin")),
                    button("RateLink", "rate_link", bind("menu", "MainMenu", "Link", RATE_URL)),
                    button("MoreGames", "more_games", bind("menu", "MainMenu", "Link", MORE_URL)),
                    # The settings take the main panel's place, so nothing of it shows through.
                    button("SettingsButton", "settings_button", bind("settings_panel", "Panel_Switch", "Show"),
                           bind("main_panel", "Panel_Switch", "Hide")),
                    button("QuitButton", "quit_button", bind("menu", "MainMenu", "Quit")),
                ]),
            ]),
            obj("ModePanel", "moods", False, children=[
                button("CityMode", "city_mode", bind("menu", "MainMenu", "Select_Mood", 1),
                       bind("menu", "MainMenu", "OnPressbutt", 2)),
                button("OffroadMode", "offroad_mode", bind("menu", "MainMenu", "Select_Mood", 2),
                       bind("menu", "MainMenu", "OnPressbutt", 3)),
                # Free mode has no level panel: the scene goes straight on to the weather panel.
                # Both panels carry the one rectangle banner: hide the panel that goes first, or
                # its hide takes the banner down under the panel that comes.
                button("FreeMode", "free_mode", bind("menu", "MainMenu", "Select_Mood", 3),
                       bind("moods", "Panel_Switch", "Hide"), bind("weather_panel", "Panel_Switch", "Show")),
                # Back to the main menu by reopening the menu scene, which shows whichever canvas fits.
                button("ModeBack", "moods_back", bind("menu", "Scene_Link", "Open", "Manu")),
            ], components=[{"type": "Panel_Switch"}]),
            level_panel("City", "city_levels", "CityLevelSelection", {"buttons": "LvBtn", "panel": "Level_pannel"},
                        "LevelButton", [city_tutorial]),
            obj("CityLoading", "city_levels_loading", False),
            level_panel("Offroad", "offroad_levels", "Offroad_BusLvSelection",
                        {"buttons": "Offroad_LvBtn", "panel": "Offroad_Level_pannel"}, "Level_Offroad_Button"),
            obj("OffroadLoading", "offroad_levels_loading", False),
            switchable("WeatherPanel", "weather_panel", False, children=[
                button("DayWeather", "day_weather", bind("menu", "MainMenu", "Select_Weather", 1)),
                button("NightWeather", "night_weather", bind("menu", "MainMenu", "Select_Weather", 2)),
                button("RainWeather", "rain_weather", bind("menu", "MainMenu", "Select_Weather", 3)),
                button("WeatherNext", "weather_next", bind("garage", "Panel_Switch", "Show"),
                       bind("weather_panel", "Panel_Switch", "Hide")),
                button("WeatherBack", "weather_panel_back", bind("weather_panel", "Panel_Switch", "Hide"),
                       bind("moods", "Panel_Switch", "Show")),
            ]),
            garage(buses, paints_per_bus, material),
            obj("GarageLoading", "garage_loading", False),
            *garage_buses(len(buses), material),
            settings_panel(),
        ],
    }


def complete(with_ads_manager=True):
    screen = "screen"
    return {
        "note": "Menu fixture: the level-complete scene. Made by tests/menus/make_menu_fixtures.py.",
        "objects": [
            *([ads_manager()] if with_ads_manager else []),
            menu_music(),
            *no_internet(),
            obj("Screen", screen, components=[{
                "type": "Level_complete", "Win_Pannel": "win", "Fail_Pannel": "fail", "RatusPanel": "rate",
                "Loading": "complete_loading", "Add_button": "double_offer", "NoThanx": "no_thanks",
                "All_buttons": "all_buttons", "Total_coinstxt": "total_text", "Level_ammount": 1000,
                "Fail_reason": "fail_reason", "Reward_figure": "reward_figure", "Bonus_figure": "bonus_figure",
                "Collisions_txt": "collisions_text"}]),
            obj("WinPanel", "win", False, children=[
                # The coins the level paid, counting up; the doubled reward's bonus takes its place
                # (the count goes on out of sight).
                obj("CoinCounter", "coin_counter", components=[
                    {"type": "Coins_Numbring_Show", "scoreautocounter": "coin_count"}], children=[
                    obj("RewardFigure", "reward_figure", children=[label("CoinCount", "coin_count", "0")])]),
                obj("BonusFigure", "bonus_figure", False, children=[label("TotalText", "total_text", "")]),
                label("CollisionsText", "collisions_text", ""),
                switchable("DoubleOffer", "double_offer", components=[{"type": "Button", "text": "2X", "onClick": [
                    bind(screen, "Level_complete", "Get_2X")]}]),
                # "No thanks" gives up the offer and reveals the screen's other buttons.
                switchable("NoThanks", "no_thanks", components=[{"type": "Button", "text": "No thanks", "onClick": [
                    bind("all_buttons", "Panel_Switch", "Show"), bind("double_offer", "Panel_Switch", "Hide"),
                    bind("no_thanks", "Panel_Switch", "Hide")]}]),
                switchable("AllButtons", "all_buttons", False, children=[
                    button("NextButton", "next_button", bind(screen, "Level_complete", "Next_level")),
                    button("ReplayButton", "replay_button", bind(screen, "Level_complete", "Replay")),
                    button("HomeButton", "home_button", bind(screen, "Level_complete", "Home_Button")),
                ]),
            ]),
            obj("FailPanel", "fail", False, children=[
                label("FailReason", "fail_reason"),
                button("FailReplay", "fail_replay", bind(screen, "Level_complete", "Replay")),
                button("FailHome", "fail_home", bind(screen, "Level_complete", "Home_Button")),
                button("SkipButton", "skip_button", bind(screen, "Level_complete", "Skip_Level")),
            ]),
            obj("RatePanel", "rate", False, children=[
                button("RateLink", "rate_link", bind(screen, "Level_complete", "Link", RATE_URL)),
                button("RateNext", "rate_next", bind(screen, "Level_complete", "Next_level")),
                button("RateHome", "rate_home", bind(screen, "Level_complete", "Home_Button")),
            ]),
            obj("CompleteLoading", "complete_loading", False),
        ],
    }


def menus_fixture():
    return {
        "note": "Menu fixture: the driving scene's weather and sky buttons, and a finish and a hazard that leave a "
                "level result for the level-complete scene. Made by tests/menus/make_menu_fixtures.py.",
        "objects": [
            ads_manager(),
            obj("SceneLook", components=[{"type": "SceneLook", "sky": "Sky_Scene", "fog": False}]),
            obj("Weather", "weather", components=[{
                "type": "Weather_Handler", "DayMaterial": "Sky_Day", "rainMaterial": "Sky_Rain",
                "nightMaterial": "Sky_Night", "DirectionalLight": "sun", "Loading": "sky_countdown",
                "Rain": "rain_fx", "ad": "no_net_notice"}]),
            obj("Sun", "sun", components=[{"type": "Light"}]),
            obj("RainFx", "rain_fx", False),
            obj("SkyCountdown", "sky_countdown", False, [{"type": "OnEnableAds", "TextHere": "countdown_text"}],
                [label("CountdownText", "countdown_text")]),
            obj("NoNetNotice", "no_net_notice", False),
            button("DaySky", "day_sky", bind("weather", "Weather_Handler", "SkyChanger", 1)),
            button("RainSky", "rain_sky", bind("weather", "Weather_Handler", "SkyChanger", 2)),
            button("NightSky", "night_sky", bind("weather", "Weather_Handler", "SkyChanger", 3)),
            obj("ResultBus", "result_bus", tag="Player", position=[0, 0, -30],
                components=[{"type": "Body", "kinematic": True, "size": [2.5, 3, 11]}]),
            obj("FinishLine", "finish_line", position=[0, 0, 30], components=[
                {"type": "BoxTrigger", "size": [10, 4, 1]}, {"type": "Finish"}]),
            obj("Hazard", "hazard", position=[30, 0, 0], components=[
                {"type": "BoxTrigger", "size": [2, 2, 2]}, {"type": "Level_Fail"}]),
        ],
    }


