#pragma once
// The runtime's navigation state: the active scene's walk mesh and the crowd of agents on it.
// The crowd steps once per frame after every update and late update, so destinations set this
// frame take effect this frame and the positions it writes are what the next frame reads.
#include <glm/glm.hpp>

#include <memory>
#include <string>
#include <vector>

#include "platform/navigation/nav_mesh.h"
#include "platform/runtime/handle.h"

class dtCrowd;

namespace bl {

class NavAgent;

class NavWorld {
 public:
  NavWorld();  // hooks the crowd step into the current runtime's frame
  ~NavWorld();
  NavWorld(const NavWorld&) = delete;
  NavWorld& operator=(const NavWorld&) = delete;

  // The walk mesh of the active scene (loaded on first use after the scene changed), or null.
  nav::NavMesh* mesh();
  // Uses this mesh for the scene of that name instead of its file (tests, benchmarks).
  void use_mesh(const std::string& scene, std::unique_ptr<nav::NavMesh> mesh);

  // Crowd membership of an agent (NavAgent calls these).
  void join(NavAgent& agent);
  void leave(NavAgent& agent);
  void request(NavAgent& agent, glm::vec3 target);
  bool on_mesh(const NavAgent& agent) const;
  glm::vec3 velocity(const NavAgent& agent) const;

  // One crowd step of `dt` seconds: agents moved by the game are placed anew first, then the
  // crowd moves every agent and their objects follow.
  void step(float dt);
  int agent_count() const;

 private:
  void switch_scene(const std::string& scene);
  void rebuild_crowd(int capacity);
  void warp(int index);
  void write_back(int index, float dt);

  std::string scene_;          // the scene the mesh belongs to
  bool scene_known_ = false;
  bool warned_no_mesh_ = false;
  std::unique_ptr<nav::NavMesh> mesh_;
  std::vector<std::pair<std::string, std::unique_ptr<nav::NavMesh>>> injected_;
  dtCrowd* crowd_ = nullptr;
#ifdef __EMSCRIPTEN__
  int web_crowd_ = 0;  // the crowd in the browser's navigation module (platform/navigation/web/)
#endif
  int capacity_ = 0;
  std::vector<Handle<NavAgent>> slots_;  // by crowd index
  struct GoalCache {
    bool valid = false;
    glm::vec3 target{0.0f};  // the destination asked for
    uint64_t ref = 0;        // the polygon found for it (0: none near)
    glm::vec3 goal{0.0f};    // the point on that polygon
  } goal_cache_;
};

}  // namespace bl
