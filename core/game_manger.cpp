/*
 * Builds the driving scene in two steps: created publishes the manager and clears the old result,
 * then started reads the mode flags and switches on the bus and, outside the free drive, a level.
 * The free and city modes finish later in Engine and Off, which need a Game_Handler for most of
 * their work. The bus waits with its engine off until a Controller_On. List lookups go through
 * entry, so a bad stored index skips that piece of the setup and the rest carries on.
 */
#include "core/game_manger.h"

#include "core/game_handler.h"
#include "core/level_data.h"
#include "core/level_incidents.h"
#include "core/prefs.h"
#include "core/stored_index.h"
#include "platform/physics/components.h"
#include "platform/runtime/field_types.h"
#include "platform/runtime/scene_object.h"
#include "platform/vehicle/vehicle_controller.h"

namespace bl {

BL_REGISTER(GameManger)

namespace {
constexpr const char* kLevelResultKey = "level_result";

// Null has two causes: an index outside the list, which is logged, or a valid entry whose
// reference is empty, which is not.
SceneObject* entry(std::vector<ObjectRef>& list, int index, std::string_view key, std::string_view list_name) {
  ObjectRef* ref = stored_entry(list, index, key, list_name);
  return ref ? ref->get() : nullptr;
}
}  // namespace

void GameManger::created() {
  Instance = Handle<GameManger>(this);
  Bus_index = pref_int(keys::Bus);
  Level_index_city = pref_int(keys::city_lvl);
  Level_index_Offroad = pref_int(keys::ofrod_lvl);
  // Clears the carried value too, so the last level's win or failure is not read as this one's.
  set_level_result(LevelResult::none);
}

void GameManger::started() {
  Bus_index = pref_int(keys::Bus);
  level_incidents() = {};  // a new level: no hits yet
  // The first raised flag in this order decides. With none raised, only the engine shutdown below
  // runs.
  if (flag_set(keys::freemod)) {
    if (SceneObject* bus = active_bus()) bus->set_active(true);
    call_later<&GameManger::Engine>(2.0);
  } else if (flag_set(keys::citymod)) {
    if (Loading) Loading->set_active(true);
    int level = pref_int(keys::city_lvl);
    place_level(Levels, level, keys::city_lvl, "Levels");
    call_later<&GameManger::Off>(1.5);
    // City and off-road share BusPos: level 2 takes entry 2 in either mode.
    place_bus_on(level, keys::city_lvl);
  } else if (flag_set(keys::ofroadrmod)) {
    int level = pref_int(keys::ofrod_lvl);
    place_level(Level_Offroad, level, keys::ofrod_lvl, "Level_Offroad");
    place_bus_on(level, keys::ofrod_lvl);
  }
  // Whatever the mode, the bus at "Bus" starts with its engine off and no player control.
  if (SceneObject* bus = entry(Buses, pref_int(keys::Bus), keys::Bus, "Buses")) {
    if (auto* v = bus->get_component<VehicleController>()) {
      v->kill_engine();
      v->set_player_control(false);
    }
  }
}

// Switches one level on and no other off, so the rest of the list has to be inactive beforehand.
SceneObject* GameManger::place_level(std::vector<ObjectRef>& levels, int level, std::string_view key,
                                     std::string_view list) {
  SceneObject* root = entry(levels, level, key, list);
  if (root) root->set_active(true);
  return root;
}

void GameManger::place_bus_on(int level, std::string_view key) {
  SceneObject* bus = active_bus();
  if (!bus) return;
  bus->set_active(true);
  // Without a pose for the level, the bus is still switched on and stays where it stands.
  if (SceneObject* pose = entry(BusPos, level, key, "BusPos")) {
    bus->set_position(pose->position());
    bus->set_rotation(pose->rotation());
  }
}

SceneObject* GameManger::active_bus() { return entry(Buses, Bus_index, keys::Bus, "Buses"); }

void GameManger::Off() {
  Game_Handler* hud = Game_Handler::instance.get();
  if (hud && hud->Controller_UI) hud->Controller_UI->set_active(false);
  if (Loading) Loading->set_active(false);
  // Level_Data publishes itself in its own started, so that must have run before this; the 1.5 s
  // delay leaves time for it.
  if (Level_Data* level = Level_Data::instance.get(); level && level->Cutscene) level->Cutscene->set_active(true);
  if (hud && hud->Drv_Camera) hud->Drv_Camera->set_active(false);
  if (hud && hud->Driver_Charact) {
    if (SceneObject* pose = entry(Driv_pos, pref_int(keys::city_lvl), keys::city_lvl, "Driv_pos")) {
      hud->Driver_Charact->set_position(pose->position());
      hud->Driver_Charact->set_rotation(pose->rotation());
    }
  }
}

void GameManger::Engine() {
  Game_Handler* hud = Game_Handler::instance.get();
  // Comes before the handler check, so the loading object goes away even without a handler.
  if (Loading) Loading->set_active(false);
  if (!hud) return;
  if (hud->Driver) hud->Driver->set_active(true);
  if (hud->Free_Mod_lvl) hud->Free_Mod_lvl->set_active(true);
  if (hud->Drv_Camera) hud->Drv_Camera->set_active(false);
}

void GameManger::Controller_On() {
  if (Game_Handler* hud = Game_Handler::instance.get()) {
    if (hud->Controller_UI) hud->Controller_UI->set_active(true);
    if (hud->Drv_Camera) hud->Drv_Camera->set_active(true);
  }
  SceneObject* bus = active_bus();
  if (!bus) return;
  if (auto* v = bus->get_component<VehicleController>()) {
    v->start_engine();
    v->set_player_control(true);
  }
  if (auto* body = bus->get_component<physics::Body>()) body->set_kinematic(false);
}

// Both copies must change together: the field serves while a manager lives, the carried value
// afterwards.
void GameManger::set_level_result(LevelResult result) {
  Complete_level_Index = int(result);
  rt().carry_int(kLevelResultKey, int(result));
}

void GameManger::record_result(LevelResult result) {
  if (GameManger* gm = Instance.get()) gm->set_level_result(result);
  else rt().carry_int(kLevelResultKey, int(result));
}

LevelResult GameManger::last_level_result() {
  // A living manager's field wins over the carried value, so a change made directly to
  // Complete_level_Index is seen here.
  if (GameManger* gm = Instance.get()) return LevelResult(gm->Complete_level_Index);
  return LevelResult(rt().carried_int(kLevelResultKey, 0));
}

}  // namespace bl
