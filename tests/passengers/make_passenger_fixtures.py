#!/usr/bin/env python3
"""Writes the fixture scenes of the passengers, scripted triggers and free-mode missions
(tests/fixtures/scenes/Passengers_Fixture.json, Triggers_Fixture.json, Missions_Fixture.json).

Each is a small driving scene: the game manager and the in-game controller with every object
they wire, a walkable ground (NavSurface) for the walk mesh the build bakes beside the scene,
the bus with its door, interior waypoints, seats and boarding volume, and the pieces each
subsystem's tests drive. Run it again after changing this file; the build then re-bakes.
"""
import json
import pathlib
import sys

sys.path.insert(0, str(pathlib.Path(__file__).resolve().parents[1] / "fixtures" / "tools"))
from scene_dict import obj  # noqa: E402

OUT = pathlib.Path(__file__).resolve().parent.parent / "fixtures" / "scenes"


def box_trigger(size, enabled=True):
    t = {"type": "BoxTrigger", "size": list(size)}
    if not enabled:
        t["enabled"] = False
    return t


# ---------------------------------------------------------------- the hub every driving scene has

def hub(buses, bus_pos=(), levels=(), driv_pos=(), challenge=(), free_mod_adloder=None, driver=None):
    gm = {"type": "GameManger", "Buses": list(buses), "BusPos": list(bus_pos), "Levels": list(levels),
          "Driv_pos": list(driv_pos), "BusPosition_Challenge": list(challenge), "Loading": "gm_loading"}
    if free_mod_adloder:
        gm["Free_mod_adloder"] = free_mod_adloder
    hud = {"type": "Game_Handler", "cheakpoint_confety": "cheakpoint_confety", "Loading": "loading",
           "Engine_start": "engine_start", "Fade_in": "fade_in", "Fade_out": "fade_out",
           "PausePanel": "pausepanel", "cmp_Vfx": "cmp_vfx", "ReverseSound": "reversesound",
           "Controller_UI": "controller_ui", "BackMirror": "backmirror", "Drv_Camera": "drv_camera",
           "Driver": driver or "driver", "Driver_Charact": "driver_charact", "Free_Mod_lvl": "free_mod_lvl",
           "Cheakpoint": "cheakpoint", "Indicator_Beep": "indicator_beep", "Annoucement": "annoucement",
           "audioSource": "music", "songs": []}
    objects = [obj("GameManager", "gm", components=[gm]), obj("HUD", "hud", components=[hud])]
    inactive = {"cheakpoint_confety", "Loading", "Engine_start", "Fade_out", "PausePanel", "cmp_Vfx",
                "ReverseSound", "Free_Mod_lvl", "GM_Loading"}
    for name in ["cheakpoint_confety", "Loading", "Engine_start", "Fade_in", "Fade_out", "PausePanel", "cmp_Vfx",
                 "ReverseSound", "Controller_UI", "BackMirror", "Driver_Charact", "Free_Mod_lvl", "GM_Loading"]:
        objects.append(obj(name, name.lower(), active=name not in inactive))
    if not driver:
        objects.append(obj("Driver", "driver", active=False))
    objects.append(obj("Drv_Camera", "drv_camera", components=[{"type": "VehicleCamera", "target": buses[0]},
                                                                {"type": "VehicleCameraRig"}]))
    objects.append(obj("CheakpointSound", "cheakpoint", components=[{"type": "AudioSource", "clip": "checkpoint"}]))
    for name, oid in [("Indicator_BeepSound", "indicator_beep"), ("AnnoucementSound", "annoucement"), ("Music", "music")]:
        objects.append(obj(name, oid, components=[{"type": "AudioSource"}]))
    return objects


def ground(size=(80, 1, 100)):
    """Walkable ground with its top at y = 0, solid for the bus as well."""
    return obj("Ground", "ground", pos=(0, -0.5, 0), components=[
        {"type": "NavSurface", "size": list(size)}, {"type": "BoxCollider", "size": list(size)}])


# ---------------------------------------------------------------- a bus with door, path and seats

SEATS = 6


def bus(i, pos, active=True):
    """A 12 m bus, origin at its middle (bottom at y = -1.5 locally), door on its right front."""
    p = f"b{i}"
    children = [
        obj("Door", f"{p}_door", pos=(1.8, -1.5, 3.5)),
        obj("WP0", f"{p}_wp0", pos=(0.8, -1.2, 3.5)),
        obj("WP1", f"{p}_wp1", pos=(0.0, -1.2, 2.5)),
        obj("WP2", f"{p}_wp2", pos=(0.0, -1.2, 0.5)),
        obj("DoorCam", f"{p}_doorcam", active=False),
        obj("OpenDoor", f"{p}_open", active=False),
        obj("CloseDoor", f"{p}_close"),
        obj("BackCamera", f"{p}_back"),
        obj("DriverVolume", f"{p}_drivervolume", tag="Driver", pos=(-2.2, 0, 4),
            components=[box_trigger((1.5, 3, 2))]),
    ]
    for s in range(SEATS):
        children.append(obj(f"Seat{s}", f"{p}_seat{s}", pos=(-0.7, -1.0, 0.5 - 1.2 * s), rot=(0, 90, 0)))
    return obj(f"Bus{i}", f"bus{i}", active=active, tag="Player", pos=pos, components=[
        {"type": "Body", "mass": 12000, "kinematic": True, "size": [2.5, 3, 12]},
        {"type": "VehicleController"},
        {"type": "BusControler", "Drv_Cam": "drv_camera", "DoorCam": f"{p}_doorcam", "OPenDoor": f"{p}_open",
         "CloseDoor": f"{p}_close", "BackCamera": f"{p}_back"},
    ], children=children)


def passenger(name, oid, pos, seat, speed=2.0, inside_speed=2.0, buses=(0, 1), path=("wp0", "wp1", "wp2")):
    return obj(name, oid, pos=pos, components=[
        {"type": "NavAgent", "speed": speed, "radius": 0.4, "acceleration": 8},
        {"type": "Animator"},
        {"type": "Civilian_Passenger", "Speed": inside_speed,
         "WayPoints": [{"EnterBuses_WP": [f"b{b}_{w}" for w in path]} for b in buses],
         "BusDoor": [f"b{b}_door" for b in buses],
         "BusSeat": [f"b{b}_seat{seat}" for b in buses]},
    ])


def walking_driver(pos, active=False):
    """The walking driver: a kinematic body the trigger volumes see, steered on the walk mesh,
    with its follow camera."""
    return obj("Driver", "driver", active=active, pos=pos, components=[
        {"type": "Body", "mass": 70, "kinematic": True, "size": [0.6, 1.8, 0.6], "center": [0, 0.9, 0]},
        {"type": "ThirdPersonController", "walkSpeed": 2.0, "turnSpeed": 150},
        {"type": "Animator"},
    ], children=[obj("DriverCamera", "driver_camera", pos=(0, 2.2, -4), components=[
        {"type": "Camera"}, {"type": "FollowCamera", "target": "driver"}])])


# ---------------------------------------------------------------- Passengers_Fixture

def passengers_fixture():
    objects = hub(["bus0", "bus1"], bus_pos=["buspos0"], levels=["lvl0"], driv_pos=["drivpos0"])
    objects += [
        obj("BusPos0", "buspos0", pos=(0, 1.5, -10)),
        obj("DrivPos0", "drivpos0", pos=(-4, 0, -10)),
        obj("Level0", "lvl0", active=False, components=[{"type": "Level_Data", "Cutscene": "cut0"}],
            children=[obj("Cutscene", "cut0", active=False)]),
        ground(),
        # A wall between the waiting passengers and the road: they must walk around it.
        obj("ShelterWall", "shelter_wall", pos=(6, 1, 20), components=[{"type": "BoxCollider", "size": [0.4, 2, 5]}]),
        bus(0, (0, 1.5, -10)),
        bus(1, (20, 1.5, -10), active=False),
        # The first stop: the bus parks at z = 20, door at (1.8, 0, 23.5).
        obj("Stop1", "stop1", pos=(0, 1.5, 14), components=[
            box_trigger((4, 3, 2)),
            {"type": "Civilian_Pick", "NextCP": "stop2", "Previous_Data": "stop1_sign", "position": "stop1_pose"},
        ], children=[obj("StopMarker", "stop1_marker")]),
        obj("Stop1Pose", "stop1_pose", pos=(0, 1.5, 20)),
        obj("Stop1Sign", "stop1_sign"),
        passenger("Passenger_A", "pa", (9, 0, 20), seat=0),
        passenger("Passenger_B", "pb", (9.5, 0, 23), seat=1),
        passenger("Passenger_C", "pc", (10.5, 0, 17), seat=2),
        # Too slow to reach the door before the next stop clears the signal.
        passenger("Passenger_Slow", "pslow", (12, 0, 30), seat=3, speed=0.3),
        # Walks only the last waypoint, and has data for bus 0 only.
        passenger("Passenger_Short", "pshort", (8, 0, 14.5), seat=4, buses=(0,), path=("wp2",)),
        # The next stop, armed when the first has boarded; its own passenger waits there.
        obj("Stop2", "stop2", active=False, pos=(0, 1.5, 40), components=[
            box_trigger((4, 3, 2)),
            {"type": "Civilian_Pick", "position": "stop2_pose"},
        ], children=[obj("StopMarker", "stop2_marker"),
                     obj("Stop2_Passengers", "stop2_group", children=[
                         passenger("Passenger_D", "pd", (6, -1.5, 6), seat=5)])]),
        obj("Stop2Pose", "stop2_pose", pos=(0, 1.5, 46)),
        # A hazard on layer 4, and a harmless volume on another layer.
        obj("Hazard", "hazard", layer=4, pos=(30, 1, 0), components=[box_trigger((2, 2, 2))]),
        obj("Barrier", "barrier", layer=2, pos=(34, 1, 0), components=[box_trigger((2, 2, 2))]),
        # Walkers that are not passengers.
        obj("KioskDoor", "kiosk_door", pos=(-20, 0, 10)),
        obj("Rider", "rider", pos=(-10, 0, 0), components=[
            {"type": "NavAgent", "speed": 1.5, "radius": 0.4}, {"type": "BusRider", "door": "kiosk_door"}]),
        obj("Dog", "dog", pos=(-15, 0, -30), components=[
            {"type": "NavAgent", "speed": 3, "radius": 0.3}, {"type": "AnimalRandomWalk"}]),
        # Looking at the scene.
        obj("Benches", "benches", pos=(-30, 0, 40), children=[
            obj("Bench_A", children=[obj("Bench_A_Leg")]), obj("Bench_B")]),
        obj("NoChildren", "no_children"),
        obj("BenchCounter", components=[{"type": "ChildCounter", "parentObject": "benches"},
                                        {"type": "ChildCount", "Parentobj": "benches"}]),
        obj("EmptyCounter", components=[{"type": "ChildCounter", "parentObject": "no_children"}]),
    ]
    return {"note": "Passengers fixture: a stop with waiting passengers behind a wall, the bus with door, interior "
                    "path and seats, the next stop with its own passenger, a hazard, a rider and an animal. "
                    "Made by tests/passengers/make_passenger_fixtures.py.",
            "objects": objects}


# ---------------------------------------------------------------- Triggers_Fixture

def triggers_fixture():
    objects = hub(["bus0"], bus_pos=["buspos0"], levels=["lvl0"], driv_pos=["drivpos0"], driver="driver")
    objects += [
        obj("BusPos0", "buspos0", pos=(0, 1.5, 0)),
        obj("DrivPos0", "drivpos0", pos=(-2.2, 0, -3)),
        obj("Level0", "lvl0", active=False, components=[{"type": "Level_Data", "Cutscene": "cut0"}],
            children=[obj("Cutscene", "cut0", active=False, components=[{"type": "Cutscene_Off", "timer": 4}])]),
        ground(),
        bus(0, (0, 1.5, 0)),
        walking_driver((-2.2, 0, -3)),
        # A scripted stretch: the bus is put on CutPose and a cut-scene runs for 5 s.
        obj("CutTrigger", "cut_trigger", pos=(0, 1.5, 30), components=[
            box_trigger((4, 3, 2)),
            {"type": "Activatore_And_Deactivator_onTimer", "Timer": 5, "Cutscene": "road_cutscene",
             "Active_object": "next_cut_trigger", "position": "cut_pose"}]),
        obj("RoadCutscene", "road_cutscene", active=False),
        obj("NextCutTrigger", "next_cut_trigger", pos=(0, 1.5, 80), components=[box_trigger((4, 3, 2), enabled=False)]),
        obj("CutPose", "cut_pose", pos=(5, 1.5, 60), rot=(0, 90, 0)),
        # The level's opening cut-scene, counting down from 10 s.
        obj("OpeningCutscene", "opening_cutscene", components=[{"type": "Cutscene_Off", "timer": 10}]),
        # A cut-scene that hands a vehicle over after 11.5 s, and a layer-3 body passing through it.
        obj("CutAnim", "cut_anim", pos=(-30, 1, 0), components=[
            box_trigger((4, 3, 4)),
            {"type": "CutSceneAnim", "Character": "cut_character", "VehicleCharacter": "cut_vehicle_character",
             "Vehicle": "bus0"}]),
        obj("CutCharacter", "cut_character"),
        obj("CutVehicleCharacter", "cut_vehicle_character", active=False),
        obj("TrafficCar", "traffic_car", layer=3, pos=(-30, 1, 20), components=[
            {"type": "Body", "mass": 1000, "kinematic": True, "size": [2, 1.5, 4]}, box_trigger((2, 1.5, 4))]),
        obj("ParkedCar", "parked_car", layer=0, pos=(-36, 1, 20), components=[
            {"type": "Body", "mass": 1000, "kinematic": True, "size": [2, 1.5, 4]}, box_trigger((2, 1.5, 4))]),
        # Two announcements in a row.
        obj("Announce1", "announce1", pos=(10, 1.5, 0), components=[box_trigger((4, 3, 2)),
                                                                    {"type": "Annoucement", "Audio": "next_stop"}]),
        obj("Announce2", "announce2", pos=(10, 1.5, 20), components=[box_trigger((4, 3, 2)),
                                                                     {"type": "Annoucement", "Audio": "doors_closing"}]),
        # Stops the bus dead and shows passengers.
        obj("StopAndShow", "stop_and_show", pos=(20, 1.5, 0), components=[
            box_trigger((4, 3, 2)), {"type": "TriggerAnimation", "BoxCol": "stop_and_show", "Passengers": "shown"}]),
        obj("ShownPassengers", "shown", active=False),
        # Small timed switches.
        obj("Flash", "flash", active=False, components=[{"type": "Auto_False", "Timer": 2}]),
        obj("Snap", "snap", active=False, pos=(1, 2, 3), rot=(0, 45, 0),
            components=[{"type": "LocalPosition", "yPosition": "snap_pose"}]),
        obj("SnapPose", "snap_pose", pos=(7, 0.5, -4), rot=(0, 180, 0)),
        obj("River", "river", components=[{"type": "MeshRenderer", "mesh": "plane", "material": "River_Water"},
                                          {"type": "Offset", "XSpeed": 0.5, "YSpeed": 0.25}]),
        obj("RiverBank", "river_bank", components=[{"type": "MeshRenderer", "mesh": "plane", "material": "River_Water"}]),
        obj("Windmill", "windmill", components=[{"type": "Rotater", "Rotation": [0, 90, 0]}]),
        obj("Clock", "clock", components=[{"type": "Label"}, {"type": "TimeDown", "_text": "clock", "minutes": 2,
                                                              "seconds": 8}]),
        obj("LastSecond", "last_second", components=[{"type": "Label"},
                                                     {"type": "TimeDown", "_text": "last_second", "minutes": 0,
                                                      "seconds": 1}]),
    ]
    return {"note": "Scripted triggers fixture: a cut-scene stretch with a chained trigger, the opening cut-scene "
                    "count-down, a vehicle hand-over cut-scene, announcements, a stop-and-show trigger, the small "
                    "timed switches, and the walking driver with the bus's boarding volume. "
                    "Made by tests/passengers/make_passenger_fixtures.py.",
            "objects": objects}


# ---------------------------------------------------------------- Missions_Fixture

def missions_fixture():
    poses = [f"challenge{i}" for i in range(5)]
    objects = hub(["bus0", "bus1"], challenge=poses, free_mod_adloder="free_mod_adloder", driver="driver")
    objects += [obj(f"Challenge{i}", f"challenge{i}", pos=(100 + 10 * i, 1.5, 50), rot=(0, 30 * i, 0))
                for i in range(5)]
    objects += [
        ground(),
        bus(0, (0, 1.5, 0), active=False),
        bus(1, (20, 1.5, 0), active=False),
        walking_driver((-2.2, 0, -3)),
        obj("Free_mod_adloder", "free_mod_adloder", active=False),
        obj("Marker3", "marker3", pos=(0, 1.5, 40), components=[
            box_trigger((4, 3, 2)), {"type": "Free_Mod_Mission_Handler", "Position_Number": 3, "Mission": "mission3"}]),
        obj("Mission3", "mission3", active=False),
        obj("MarkerNine", "marker9", pos=(10, 1.5, 40), components=[
            box_trigger((4, 3, 2)), {"type": "Free_Mod_Mission_Handler", "Position_Number": 9}]),
        obj("MarkerSix", "marker6", pos=(20, 1.5, 40), components=[
            box_trigger((4, 3, 2)), {"type": "Free_Mod_Mission_Handler", "Position_Number": 6}]),
        obj("Cash", "cash", pos=(0, 1.5, 60), components=[box_trigger((2, 2, 2)), {"type": "Cash_"}]),
        obj("PlayerPart", "player_part", tag="Player", pos=(40, 1, 40)),
    ]
    return {"note": "Free-mode fixture: mission markers (start pose 3, 9 out of range, 6 past the five poses), a cash "
                    "marker, two buses and the walking driver. Made by tests/passengers/make_passenger_fixtures.py.",
            "objects": objects}


def write(name, scene):
    (OUT / f"{name}.json").write_text(json.dumps(scene, indent=1) + "\n")


if __name__ == "__main__":
    write("Passengers_Fixture", passengers_fixture())
    write("Triggers_Fixture", triggers_fixture())
    write("Missions_Fixture", missions_fixture())
