#pragma once
// What went wrong on the way through the level in play: the hits the player's bus took. The
// driving scene clears it when a level starts; the HUD flashes each hit, the vehicle camera
// jolts with it and the level-complete screen shows the count beside the coins (which the hits
// do not change). Kept by the runtime, so it lives on from the driving scene into the
// level-complete scene.
namespace bl {

struct LevelIncidents {
  int collisions = 0;
  double last_collision_at = -1e9;  // game time
  float last_impulse = 0.0f;        // N s

  void count_collision(double now, float impulse) {
    ++collisions;
    last_collision_at = now;
    last_impulse = impulse;
  }
  double since_last_collision(double now) const { return now - last_collision_at; }
};

LevelIncidents& level_incidents();

}  // namespace bl
