"""What both driving scenes share: the game manager, the in-game controller with its HUD, the
buses, the vehicle camera, and the hooks where each subsystem places its pieces."""
import buses as B
import geometry as g
import models
import palette as P

SONGS = ["song_city", "song_highway", "song_evening"]


def ui(parent, name, oid=None, active=True, **kw):
    return parent.child(name, oid=oid, active=active, **kw)


def button(parent, name, rect, text, target, component, method, args=None, oid=None, active=True,
           color=P.UI_HUD_BUTTON):
    o = ui(parent, name, oid=oid, active=active)
    binding = {"target": target, "component": component, "method": method}
    if args:
        binding["args"] = args
    o.comp("Button", rect=rect, text=text, onClick=[binding], color=list(color))
    return o


def panel(parent, name, oid=None, active=True, rect=(0, 0, 1280, 720), color=(0, 0, 0, 0.6), order=0):
    o = ui(parent, name, oid=oid, active=active)
    fields = {"rect": list(rect), "color": list(color)}
    if order:
        fields["order"] = order
    o.comp("Image", **fields)
    return o


def label(parent, name, rect, text, size=28, oid=None, active=True):
    o = ui(parent, name, oid=oid, active=active)
    o.comp("Label", rect=list(rect), text=text, size=size)
    return o


class Hooks:
    """Each subsystem's part of a driving scene. Subclasses and later revisions fill these in."""

    def __init__(self, mode):
        self.mode = mode  # "city" or "offroad"
        self.prefix = "c" if mode == "city" else "o"

    # ---- per bus
    def bus_drive(self, bus, i, info):
        pass

    def bus_interior(self, scene, bus, i, info, prefix, opened, closed, door_cam, back_cam):
        """The seated driver at the wheel, posed by inverse kinematics from the steering."""
        L = info["length"]
        cab = bus.child("Cab", pos=(-0.6, 0.9, L / 2 - 1.6))
        # Low enough that from the driver's eyes only its upper half shows over the dashboard.
        wheel = cab.child("SteeringWheel", oid=f"{prefix}bus{i}_steeringwheel", pos=(0, 1.02, 0.6), rot=(-55, 0, 0))
        wheel.mesh(models.ref(B.model_file(i), "SteeringWheel"))
        needle = B.model_part(bus, (0, 0, 0), i, "Needle", oid=f"{prefix}bus{i}_needle", shadows=False)
        # The hands' grip: at the wheel's hub in its plane, turned with the rim by the dashboard.
        # The hands sit on the rim at ten to two (in the rim's frame, tilted back with it).
        grip = cab.child("HandGrip", oid=f"{prefix}bus{i}_handgrip", pos=(0, 1.02, 0.6), rot=(-55, 0, 0))
        bus.comp("BusDashboard", SteeringWheel=wheel.id, Needle=needle.id, HandGrip=grip.id,
                 BrakeLamps=[f"{prefix}bus{i}_brake_l", f"{prefix}bus{i}_brake_r"])
        ids = {}
        for name, pos, rot in [("RightHandTarget", (0.18, 0.075, 0.02), (55, 0, 30)),
                               ("LeftHandTarget", (-0.18, 0.075, 0.02), (55, 0, -30))]:
            ids[name] = grip.child(name, oid=f"{prefix}bus{i}_{name.lower()}", pos=pos, rot=rot).id
        for name, pos, rot in [("LeftFootTarget", (-0.15, 0.45, 0.85), (0, 0, 0)),
                               ("RightFootTarget", (0.15, 0.45, 0.85), (0, 0, 0)),
                               ("LookTarget", (0.3, 1.7, 6), (0, 0, 0))]:
            ids[name] = cab.child(name, oid=f"{prefix}bus{i}_{name.lower()}", pos=pos, rot=rot).id
        seat = cab.child("DriverSeat", pos=(0, 0.9, -0.1))
        # The cockpit camera: the driver's eyes, over the wheel and under the window band's top, looking
        # a little down the road.
        cab.child("CockpitEye", pos=(0, 1.4, -0.3), rot=(5, 0, 0))
        # The seat's place is on its cushion; a seated character's place is the floor spot under its
        # thighs (the sit clip puts them 0.44 m up), a little forward on the cushion, nearer the wheel.
        driver = seat.child("SeatedDriver", oid=f"{prefix}bus{i}_driver", pos=(0, -0.46, 0.1))
        driver.comp("Animator", flags=["sit"], ikPass=True)
        import people
        people.dress(driver, "driver", people.DRIVER_LOOK)
        driver.comp("IKRacer", rightHandTarget=ids["RightHandTarget"], leftHandTarget=ids["LeftHandTarget"],
                    leftFootTarget=ids["LeftFootTarget"], rightFootTarget=ids["RightFootTarget"],
                    driverLookTarget=ids["LookTarget"], car_controller=bus.id)
        self.bus_passenger_room(scene, bus, i, info, prefix, opened, closed, door_cam, back_cam)

    def bus_passenger_room(self, scene, bus, i, info, prefix, opened, closed, door_cam, back_cam):
        """The door, the aisle passengers walk, the seats, and the volume the driver boards at."""
        import people
        L = info["length"]
        bus.comp("BusControler", Drv_Cam="drv_camera", DoorCam=door_cam.id, OPenDoor=opened.id, CloseDoor=closed.id,
                 BackCamera=back_cam.id)
        front = L / 2 - 1.6
        bus.child("Door", oid=f"{prefix}bus{i}_door", pos=(2.0, 0.0, front))
        for k, (x, z) in enumerate([(0.9, front), (0.0, front - 1.2), (0.0, front - 3.0)]):
            bus.child(f"WP{k}", oid=f"{prefix}bus{i}_wp{k}", pos=(x, 0.35, z))
        # Where the model put its seats (rows 1.1 m apart behind the door, moved forward where the
        # bus is too short for them, raised on the coach's high floor).
        for s in range(people.SEATS):
            bus.child(f"Seat{s}", oid=f"{prefix}bus{i}_seat{s}", pos=models.node_position(B.model_file(i), f"Seat_{s}"))
        volume = bus.child("DriverVolume", oid=f"{prefix}bus{i}_drivervolume", tag="Driver", pos=(2.2, 0.9, front))
        volume.comp("BoxTrigger", size=[1.6, 3, 2.2])
        bus.child("DriverSpot", pos=(5.5, 0.05, front + 2), rot=(0, 250, 0))

    # ---- per level
    def cutscene(self, scene, cut, index, lane, level, start_at=8.0):
        """The level's opening: a camera that looks down the route at the bus waiting `start_at` along it."""
        start, d = lane.at(start_at)
        side = g.right_of(d)
        # Above the road ahead of the bus, looking back at it: clear of the buildings either side.
        eye = g.add(start, g.add(g.scale(d, 24), g.add(g.scale(side, -2.5), (0, 7, 0))))
        look = g.sub(start, eye)
        yaw = g.yaw_of(look)
        flat = (look[0] ** 2 + look[2] ** 2) ** 0.5
        import math
        pitch = math.degrees(math.atan2(-look[1], flat))
        cam = cut.child("CutsceneCamera", pos=eye, rot=(pitch, yaw, 0))
        cam.comp("Camera", fov=55, depth=3)
        self.cutscene_contents(scene, cut, index, lane, level, cam)

    def cutscene_contents(self, scene, cut, index, lane, level, cam):
        """The opening counts down and then lets the walking driver out (at most 12 s)."""
        cut.comp("Cutscene_Off", timer=min(4.0 + 0.5 * index, 12.0))
        if self.mode == "offroad":
            cut.data.pop("active", None)  # no set-up shows it: it runs when the level root does

    def stops(self, scene, root, index, stops, lane):
        """A chain of stops: the first armed, each next one armed when boarding at the one before ends."""
        import random
        import people
        rng = random.Random(100 * (1 if self.mode == "city" else 2) + index)
        p = self.prefix
        ids = [f"{p}stop{index}_{k}" for k, _, _ in stops]
        seat = 0
        for k, pos, d in stops:
            side = g.right_of(d)
            stop = root.child(f"Stop{k + 1}", oid=ids[k], active=(k == 0), pos=(pos[0], 1.2, pos[2]),
                              rot=(0, g.yaw_of(d), 0))
            stop.comp("BoxTrigger", size=[5, 3, 4])
            stop.comp("Civilian_Pick", NextCP=ids[k + 1] if k + 1 < len(ids) else None,
                      Previous_Data=f"{ids[k]}_sign", position=f"{ids[k]}_pose")
            # child 0 is the glowing bay marking, removed when the bus arrives
            stop.child("BayMarking", pos=(0, -1.18, 0)).mesh("box", size=(3.2, 0.02, 12), color=(0.95, 0.85, 0.1, 0.6),
                                                             shadows=False)
            stop.child("Pose", oid=f"{ids[k]}_pose", pos=(0, -1.15, 0))
            # The shelter's open side faces the road (its model faces +z: turned to face -x here).
            stop.child("Shelter", pos=(5.4, -1.2, 0), rot=(0, 270, 0)).mesh(models.ref("stop_shelter.glb", "Body"),
                                                                            draw_distance=160)
            sign = stop.child("Sign", oid=f"{ids[k]}_sign", pos=(4.2, -1.2, 2.5))
            sign.child("Pole", pos=(0, 1.4, 0)).mesh("cylinder", size=(0.12, 2.8, 0.12), color=(0.6, 0.6, 0.6, 1))
            sign.child("Plate", pos=(0, 2.7, 0)).mesh("box", size=(0.7, 0.5, 0.05), color=P.STOP)
            group = stop.child("Waiting")
            for n in range(3 + (index + k) % 4):
                off = (5.8 + rng.uniform(-0.6, 0.6), -1.15, rng.uniform(-3, 3))
                people.passenger(group, f"Passenger{n}", f"{ids[k]}_p{n}", off, seat, p, rng)
                seat += 1

    def scripted(self, scene, root, index, lane, level):
        import scripted
        scripted.build(scene, root, index, lane, level, self.prefix, self.mode)

    # ---- scene-wide
    def free_mode(self, scene, desc):
        import free_mode
        free_mode.build(scene, desc, self.free_level_root)

    def traffic(self, scene, desc):
        import traffic
        traffic.build(scene, desc)

    def walkers(self, scene, desc):
        import people
        if self.mode == "city":
            sp = desc["grid"]["spacing"]
            n = desc["grid"]["junctions"]
            corners = [(i * sp + 8, j * sp + 8) for i in range(n) for j in range(n)]
            people.pedestrians(scene, corners, 16, seed=5)
        else:
            people.animals(scene, [(v[0], v[1]) for v in desc["villages"]] + [(200, 120), (480, 420)], 12, seed=9)
            people.pedestrians(scene, [(v[0], v[1]) for v in desc["villages"]], 6, seed=6, name="Villagers")

    def driving_core(self, scene, mode, levels, poses, drivers, missions, lanes, desc):
        p = self.prefix
        bus_ids = [B.build_bus(scene, None, i, p, self).id for i in range(len(B.BUSES))]
        cam = scene.add("Drv_Camera", oid="drv_camera", pos=(0, 5, -60))
        cam.comp("Camera", fov=60, depth=1, far=900).comp("VehicleCamera").comp("VehicleCameraRig").comp("AudioListener")
        hud_ids = self.hud(scene)
        gm = {"type": "GameManger", "Buses": bus_ids, "BusPos": poses, "Loading": "gm_loading"}
        if mode == "city":
            gm["Levels"] = levels
            gm["Driv_pos"] = drivers
            gm["BusPosition_Challenge"] = missions
            gm["Free_mod_adloder"] = "free_adloader"
        else:
            gm["Level_Offroad"] = levels
        scene.add("GameManager", oid="gm").data["components"] = [gm]
        audio = scene.add("Audio", oid="audio")
        music = audio.child("Music", oid="music")
        music.comp("AudioSource", loop=True, volume=0.6)
        # The place's own sound under everything: streets in the city, an open breeze elsewhere.
        ambience = audio.child("Ambience", oid="ambience")
        if mode == "city":
            ambience.comp("AudioSource", clip="city_ambience", loop=True, playOnAwake=True, volume=0.35)
        else:
            ambience.comp("AudioSource", clip="wind", loop=True, playOnAwake=True, volume=0.12)
        for name in ["Cheakpoint", "Indicator_Beep", "Annoucement"]:
            audio.child(name, oid=name.lower()).comp("AudioSource", clip={"Cheakpoint": "checkpoint",
                                                                          "Indicator_Beep": "indicator",
                                                                          "Annoucement": "announcement"}[name])
        handler = {"type": "Game_Handler", "audioSource": "music", "Cheakpoint": "cheakpoint",
                   "Indicator_Beep": "indicator_beep", "Annoucement": "annoucement", "songs": SONGS,
                   "Drv_Camera": "drv_camera"}
        handler.update(hud_ids)
        scene.add("Game_Handler", oid="game_handler").data["components"] = [handler]
        self.driver(scene)
        self.extras(scene)

    def driver(self, scene):
        """The walking driver (inactive until the opening shows it). In a city level it is also the
        character that the level's set-up places on the level's driver pose; when the opening lets it
        out it steps beside the bus's own door, as off-road and in the free drive: the buses differ in
        length, and from the level's pose the minibus's door was out of reach walking straight on."""
        import people
        people.walking_driver(scene, spawn_beside_bus=True)

    def extras(self, scene):
        """Weather and sky, ad pacing and the no-internet bar of the sky offer."""
        canvas = ui(scene.by_id("hud"), "Ads_Canvas", oid="ads_canvas")
        net = scene.add("NetCheck", oid="netcheck")
        net.comp("Internet_cheak_UI", No_internet_Bar="no_internet")
        bar = ui(canvas, "NoInternetBar", oid="no_internet", active=False)
        bar.comp("Image", rect=[390, 462, 500, 52], color=[0.75, 0.15, 0.15, 0.95])
        bar.comp("Hide_after_shown", seconds=3.0)
        label(bar, "Text", [390, 462, 500, 52], "No internet connection", size=26)
        # The sky offer: three buttons, a 4 s countdown, then a rewarded ad. The buttons say that
        # they cost an ad, and sit on one plate so they keep together on any window.
        sky = ui(scene.by_id("controller_ui"), "SkyButtons", oid="sky_buttons")
        sky.comp("Image", rect=[12, 90, 316, 98], color=P.UI_CARD[:3] + [0.6])
        label(sky, "AdOffer", [20, 94, 300, 30], "\u25b6 Watch an ad to change the sky", size=19)
        button(sky, "DaySky", [20, 128, 96, 52], "\u25b6 Day", "weather", "Weather_Handler", "SkyChanger", [1],
               color=P.UI_AMBER)
        button(sky, "RainSky", [122, 128, 96, 52], "\u25b6 Rain", "weather", "Weather_Handler", "SkyChanger", [2],
               color=P.UI_AMBER)
        button(sky, "NightSky", [224, 128, 96, 52], "\u25b6 Night", "weather", "Weather_Handler", "SkyChanger", [3],
               color=P.UI_AMBER)
        # Notices stack in the bottom middle, between the touch controls and clear of every other
        # text; they lie in the HUD canvas under its pause panel and loading overlays.
        countdown = panel(canvas, "SkyCountdown", oid="sky_countdown", active=False, rect=(440, 578, 400, 52))
        countdown.comp("OnEnableAds", TextHere="sky_countdown_text")
        label(countdown, "Text", [440, 578, 400, 52], "Ad is loading...", size=28, oid="sky_countdown_text")
        notice = panel(canvas, "NoNetNotice", oid="no_net_notice", active=False, rect=(390, 520, 500, 52))
        label(notice, "Text", [400, 520, 480, 52], "Connect to the internet to change the sky", size=22)
        # the "rain" mesh is the renderer's falling rain round the camera
        rain = scene.add("RainFx", oid="rain_fx", active=False)
        rain.mesh("rain", shadows=False)
        rain.comp("AudioSource", clip="rain", loop=True, playOnAwake=True, volume=0.45)
        scene.add("Weather", oid="weather").comp("Weather_Handler", DayMaterial="Sky_Day", rainMaterial="Sky_Rain",
                                                 nightMaterial="Sky_Night", DirectionalLight="sun",
                                                 Loading="sky_countdown", Rain="rain_fx", ad="no_net_notice")
        # Interstitial breaks every 90 s of play: a 6 s countdown, then the ad.
        breaks = panel(canvas, "BreakCountdown", oid="break_countdown", active=False, rect=(440, 636, 400, 52))
        breaks.comp("OnEnableAds_interstitial", TextHere="break_countdown_text", Loading="break_ad")
        label(breaks, "Text", [440, 636, 400, 52], "Ad is loading...", size=28, oid="break_countdown_text")
        # The countdown only switches the break's placement on, and a placement shows its ad on
        # activation: the placement goes down again after its ad so the next break raises it anew.
        scene.add("BreakAd", oid="break_ad", active=False).comp("Interstitial").comp("Auto_False", Timer=3.0)
        scene.add("AdsStrategy", oid="ads_strategy").comp("AdsStrategy", Loading="break_countdown")

    def hud(self, scene):
        """The HUD canvas: driving controls, pause panel, overlays. Returns Game_Handler's wiring."""
        canvas = scene.add("HUD_Canvas", oid="hud")
        h = "game_handler"
        controls = ui(canvas, "Controller_UI", oid="controller_ui")
        button(controls, "Pause", [1180, 20, 80, 60], "icon:pause", h, "Game_Handler", "Pause")
        button(controls, "Camera", [1080, 20, 80, 60], "icon:camera", "drv_camera", "VehicleCamera", "NextMode")
        button(controls, "Music", [980, 20, 80, 60], "icon:music", h, "Game_Handler", "Next_Song")
        engine = ui(canvas, "Engine_start", oid="engine_start", active=False)
        # The engine-start control hands the bus over and leaves the screen.
        engine.comp("Button", rect=[1060, 560, 180, 120], text="START", color=[0.1, 0.6, 0.2, 0.9],
                    onClick=[{"target": "gm", "component": "GameManger", "method": "Controller_On"},
                             {"target": "engine_start", "component": "Panel_Switch", "method": "Hide"}])
        engine.comp("Panel_Switch")
        # Over the HUD's notices (order), under the fade and the loading overlays.
        pause = panel(canvas, "PausePanel", oid="pause_panel", active=False, order=8)
        # Everything on one card in the middle: the touch controls keep to the sides of the screen
        # (up to 0.3 of its width each), so the card lies over none of them on any window.
        card = panel(pause, "Card", rect=(390, 40, 500, 650), color=P.UI_SOLID_PANEL)
        label(card, "Title", [390, 52, 500, 60], "Paused", size=44)
        button(card, "Resume", [450, 124, 380, 62], "Resume", h, "Game_Handler", "Resume_", color=P.UI_GREEN)
        restart = "Restart_City" if self.mode == "city" else "Restart_Offroad"
        button(card, "Restart", [450, 198, 380, 62], "Restart", h, "Game_Handler", restart, color=P.UI_BUTTON)
        button(card, "Home", [450, 272, 380, 62], "Main menu", h, "Game_Handler", "Homebtn", color=P.UI_GREY)
        label(card, "SchemeTitle", [410, 352, 460, 30], "Touch controls", size=22)
        button(card, "Arrows", [410, 388, 148, 58], "Buttons", h, "Game_Handler", "Arrow_Controls", color=P.UI_BUTTON)
        button(card, "Tilt", [566, 388, 148, 58], "Tilt", h, "Game_Handler", "Tilt_Contrls", color=P.UI_BUTTON)
        button(card, "Wheel", [722, 388, 148, 58], "Wheel", h, "Game_Handler", "Steering_Contrls", color=P.UI_BUTTON)
        label(card, "Keys", [410, 472, 460, 150],
              "Keys\nArrows or W A S D: drive and walk\nEnter: START    Space: handbrake\n"
              "R: reverse    H: horn    C: camera\nQ / E: indicators    X: hazard lights",
              size=20)
        loading = panel(canvas, "Loading", oid="hud_loading", active=False, color=(0.05, 0.05, 0.1, 1), order=10)
        label(loading, "Text", [440, 320, 400, 80], "Loading...", size=40)
        gm_loading = panel(canvas, "GM_Loading", oid="gm_loading", active=False, color=(0.05, 0.05, 0.1, 1), order=10)
        label(gm_loading, "Text", [440, 320, 400, 80], "Loading...", size=40)
        # Clear, so it needs no image: a transparent one would still catch every tap (the HUD's
        # buttons and the touch controls under it) until the first fade hid it.
        ui(canvas, "Fade_in", oid="fade_in")
        fade_out = panel(canvas, "Fade_out", oid="fade_out", active=False, color=(0, 0, 0, 0.85), order=9)
        # On a plate of their own: bare yellow or green letters are lost against a sunny street.
        vfx = panel(canvas, "cmp_Vfx", oid="cmp_vfx", active=False, rect=(340, 210, 600, 110), color=P.UI_CARD[:3] + [0.7])
        ui(vfx, "Text").comp("Label", rect=[340, 210, 600, 110], text="Level complete!", size=64, color=P.UI_GOLD)
        confetti = panel(canvas, "cheakpoint_confety", oid="confetti", active=False, rect=(490, 332, 300, 76),
                         color=P.UI_CARD[:3] + [0.7])
        ui(confetti, "Text").comp("Label", rect=[490, 332, 300, 76], text="+ Cash!", size=48, color=[0.3, 1, 0.4, 1])
        scene.add("ReverseSound", oid="reverse_sound", active=False).comp("AudioSource", clip="reverse_beep",
                                                                           loop=True)
        scene.add("BackMirror", oid="back_mirror")
        free_lvl = scene.add("Free_Mod_lvl", oid="free_mod_lvl", active=False)
        scene.add("Free_mod_adloder", oid="free_adloader", active=False)
        self.free_level_root = free_lvl
        return {"cheakpoint_confety": "confetti", "Loading": "hud_loading", "Engine_start": "engine_start",
                "Fade_in": "fade_in", "Fade_out": "fade_out", "PausePanel": "pause_panel", "cmp_Vfx": "cmp_vfx",
                "ReverseSound": "reverse_sound", "Controller_UI": "controller_ui", "BackMirror": "back_mirror",
                "Driver": "driver", "Driver_Charact": "driver" if self.mode == "city" else None,
                "Free_Mod_lvl": "free_mod_lvl"}
