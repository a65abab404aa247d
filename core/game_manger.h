#pragma once
// The driving scene's game manager: sets the scene up for the stored mode, bus and level, runs
// the level's opening, hands the bus to the player, and holds the level result.
#include <vector>

#include "platform/runtime/component.h"
#include "platform/runtime/handle.h"
#include "platform/runtime/reflect.h"

namespace bl {

class SceneObject;

// How the level in play ended; scenarios and the stored scene field read it as 0, 1 and 2.
enum class LevelResult : int { none = 0, won = 1, failed = 2 };

class GameManger : public Component {
  BL_COMPONENT(GameManger)
 public:
  static constexpr void describe(auto& c) {
    c.static_field("Instance", &GameManger::Instance)
        .static_property("levelResult", [] { return int(GameManger::last_level_result()); })
        .field("Buses", &GameManger::Buses)
        .field("BusPosition_Challenge", &GameManger::BusPosition_Challenge)
        .field("Levels", &GameManger::Levels)
        .field("Level_Offroad", &GameManger::Level_Offroad)
        .field("BusPos", &GameManger::BusPos)
        .field("Driv_pos", &GameManger::Driv_pos)
        .field("Bus_index", &GameManger::Bus_index)
        .field("Level_index_city", &GameManger::Level_index_city)
        .field("Level_index_Offroad", &GameManger::Level_index_Offroad)
        .field("Complete_level_Index", &GameManger::Complete_level_Index)
        .field("Loading", &GameManger::Loading)
        .field("Free_mod_adloder", &GameManger::Free_mod_adloder)
        .method("Engine", &GameManger::Engine)
        .method("Off", &GameManger::Off)
        .method("Controller_On", &GameManger::Controller_On);
  }

  // The most recently created game manager; reads as empty once its scene is gone.
  static inline Handle<GameManger> Instance;

  std::vector<ObjectRef> Buses;
  std::vector<ObjectRef> BusPosition_Challenge;
  std::vector<ObjectRef> Levels;
  std::vector<ObjectRef> Level_Offroad;
  std::vector<ObjectRef> BusPos;
  std::vector<ObjectRef> Driv_pos;
  int Bus_index = 0;
  int Level_index_city = 0;
  int Level_index_Offroad = 0;
  int Complete_level_Index = 0;  // a LevelResult
  ObjectRef Loading;
  ObjectRef Free_mod_adloder;

  void created() override;
  void started() override;

  void Engine();         // free-mode opening, 2 s after the start
  void Off();            // city-mode opening, 1.5 s after the start
  void Controller_On();  // hands the bus to the player

  // Writes the level result here and in the process-wide place that outlives the scene.
  void set_level_result(LevelResult result);
  // Writes the result through the current game manager (or only the process-wide place).
  static void record_result(LevelResult result);
  // The result last written by any game manager (none before any), readable after its scene is gone.
  static LevelResult last_level_result();
  // The active bus (entry Bus_index of Buses), or null when the index is outside the list.
  SceneObject* active_bus();

 private:
  SceneObject* place_level(std::vector<ObjectRef>& levels, int level, std::string_view key, std::string_view list);
  void place_bus_on(int level, std::string_view key);
};

}  // namespace bl
