#pragma once
// What went wrong on the way through the level in play: the hits the player's bus took and the
// red lights it ran. The driving scene clears it when a level starts; the HUD flashes each, the
// vehicle camera jolts with a hit and the level-complete screen shows the counts beside the
// coins (which they do not change). Kept by the runtime, so it lives on from the driving scene
// into the level-complete scene.
namespace bl {

struct LevelIncidents {
  int collisions = 0;
  double last_collision_at = -1e9;  // game time
  float last_impulse = 0.0f;        // N s
  int red_lights = 0;
  double last_red_light_at = -1e9;  // game time

  void count_collision(double now, float impulse) {
    ++collisions;
    last_collision_at = now;
    last_impulse = impulse;
  }
  void count_red_light(double now) {
    ++red_lights;
    last_red_light_at = now;
  }
  double since_last_collision(double now) const { return now - last_collision_at; }
  double since_last_red_light(double now) const { return now - last_red_light_at; }
};

LevelIncidents& level_incidents();

}  // namespace bl
