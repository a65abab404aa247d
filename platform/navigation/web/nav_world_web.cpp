// NavWorld on the web: the native crowd's logic, with its dtCrowd in the npm registry's
// WebAssembly build of Detour (see detour_web.h).
#include "platform/navigation/nav_world.h"

#include <array>
#include <cmath>
#include <cstring>

#include <glm/gtc/quaternion.hpp>

#include "platform/log/log.h"
#include "platform/navigation/nav_agent.h"
#include "platform/navigation/nav_facing.h"
#include "platform/navigation/navigation.h"
#include "platform/runtime/runtime.h"
#include "platform/runtime/scene_object.h"
#include "platform/navigation/web/detour_web.h"

namespace bl {
namespace {

constexpr int kFirstCapacity = 128;
constexpr float kMaxAgentRadius = 1.0f;
// How far from a destination the mesh is searched for the point to walk to (a door point
// beside a bus, a little above the pavement).
constexpr float kTargetSearch[3] = {4.0f, 8.0f, 4.0f};
// A destination that moved less than this slides the end of the current path instead of
// asking for a new path: re-issued every frame, a moving door costs no path search.
constexpr float kSlideDistance = 2.0f;
// The game moved an agent's object itself when it stands this far from where the crowd put it.
constexpr float kMovedByGame = 1e-3f;

// radius, height, maxAcceleration, maxSpeed, collisionQueryRange, pathOptimizationRange,
// separationWeight, updateFlags: as bl_crowd_add reads them.
std::array<float, 8> params_of(const NavAgent& a) {
  // DT_CROWD_ANTICIPATE_TURNS | DT_CROWD_OPTIMIZE_VIS | DT_CROWD_OPTIMIZE_TOPO |
  // DT_CROWD_OBSTACLE_AVOIDANCE | DT_CROWD_SEPARATION
  constexpr int kUpdateFlags = 1 | 8 | 16 | 2 | 4;
  return {a.radius, a.height, a.acceleration, a.speed, a.radius * 8.0f, a.radius * 30.0f, 2.0f, float(kUpdateFlags)};
}

// An agent as the crowd last left it.
struct AgentView {
  bool active = false;
  int state = nav::web::kInvalid;
  int target_state = nav::web::kNone;
  glm::vec3 npos{0.0f}, vel{0.0f};
};

AgentView agent_view(int crowd, int index) {
  float f[9];
  bl_crowd_agent(crowd, index, f);
  return {f[0] != 0.0f, int(f[1]), int(f[2]), glm::vec3(f[3], f[4], f[5]), glm::vec3(f[6], f[7], f[8])};
}

float horizontal_distance(const float* a, const float* b) {
  const float dx = a[0] - b[0], dz = a[2] - b[2];
  return std::sqrt(dx * dx + dz * dz);
}

}  // namespace

NavWorld::NavWorld() {
  rt().add_frame_hook(FramePhase::end, [this] { step(rt().delta_time()); });
}

NavWorld::~NavWorld() { bl_crowd_destroy(web_crowd_); }

nav::NavMesh* NavWorld::mesh() {
  Scene* s = rt().active_scene();
  const std::string name = s ? s->name() : std::string();
  if (!scene_known_ || name != scene_) switch_scene(name);
  return mesh_.get();
}

void NavWorld::use_mesh(const std::string& scene, std::unique_ptr<nav::NavMesh> mesh) {
  std::erase_if(injected_, [&](auto& e) { return e.first == scene; });
  injected_.emplace_back(scene, std::move(mesh));
  if (scene_known_ && scene_ == scene) scene_known_ = false;  // picked up at the next use
}

void NavWorld::switch_scene(const std::string& scene) {
  std::vector<Handle<NavAgent>> members;
  for (auto& h : slots_)
    if (h) members.push_back(h);
  for (auto& h : members) h->crowd_index_ = -1;
  slots_.clear();
  bl_crowd_destroy(web_crowd_);
  web_crowd_ = 0;

  mesh_.reset();
  goal_cache_.valid = false;
  warned_no_mesh_ = false;
  scene_ = scene;
  scene_known_ = true;
  for (auto& [name, injected] : injected_) {
    if (name == scene && injected) {
      mesh_ = std::move(injected);
      std::erase_if(injected_, [](auto& e) { return !e.second; });
      break;
    }
  }
  if (!mesh_ && !scene.empty()) {
    const std::filesystem::path file = rt().scenes_dir() / (scene + ".nav");
    if (std::filesystem::exists(file)) {
      std::string error;
      mesh_ = nav::NavMesh::load(file, error);
      if (!mesh_) log::error("walk mesh of scene '{}' not loaded: {}", scene, error);
    }
  }
  if (mesh_) rebuild_crowd(kFirstCapacity);
  // Agents that survived the load walk on the new mesh from where they stand.
  for (auto& h : members)
    if (NavAgent* a = h.get()) join(*a);
}

void NavWorld::rebuild_crowd(int capacity) {
  std::vector<Handle<NavAgent>> members;
  for (auto& h : slots_)
    if (h) members.push_back(h);
  for (auto& h : members) h->crowd_index_ = -1;
  slots_.assign(size_t(capacity), {});
  bl_crowd_destroy(web_crowd_);
  capacity_ = capacity;
  // Cheap avoidance: a few sample directions, refined once. Passengers walk slowly and mostly
  // in the same direction, where finer sampling changes little and costs a lot.
  // velBias, adaptiveDivs, adaptiveRings, adaptiveDepth.
  const float avoid[4] = {0.5f, 5, 2, 1};
  web_crowd_ = bl_crowd_create(mesh_->web_, capacity, kMaxAgentRadius, avoid);
  if (!web_crowd_) {
    log::error("the crowd of {} agents could not be set up", capacity);
    return;
  }
  for (auto& h : members)
    if (NavAgent* a = h.get()) join(*a);
}

void NavWorld::join(NavAgent& agent) {
  if (agent.crowd_index_ >= 0) return;
  if (!mesh()) {
    if (!warned_no_mesh_) {
      log::warn("scene '{}' has no walk mesh ({}.nav): its navigation agents ('{}' first) stay where they are",
                scene_, scene_, agent.object().name());
      warned_no_mesh_ = true;
    }
    return;
  }
  if (!web_crowd_) return;
  const glm::vec3 pos = agent.object().position();
  const auto params = params_of(agent);
  int index = bl_crowd_add(web_crowd_, &pos.x, params.data());
  if (index < 0) {
    rebuild_crowd(capacity_ * 2);
    if (!web_crowd_) return;
    index = bl_crowd_add(web_crowd_, &pos.x, params.data());
    if (index < 0) return;
  }
  slots_[size_t(index)] = Handle<NavAgent>(&agent);
  agent.crowd_index_ = index;
  agent.world_ = this;
  agent.requested_.reset();
  agent.written_position_ = pos;
  if (agent_view(web_crowd_, index).state == nav::web::kInvalid && !agent.warned_) {
    log::warn("'{}' stands too far from the walk mesh to walk on it", agent.object().name());
    agent.warned_ = true;
  }
  if (agent.destination_) request(agent, *agent.destination_);
}

void NavWorld::leave(NavAgent& agent) {
  if (agent.crowd_index_ < 0) return;
  if (web_crowd_) bl_crowd_remove(web_crowd_, agent.crowd_index_);
  if (size_t(agent.crowd_index_) < slots_.size()) slots_[size_t(agent.crowd_index_)].reset();
  agent.crowd_index_ = -1;
  agent.requested_.reset();
}

void NavWorld::request(NavAgent& agent, glm::vec3 target) {
  if (agent.crowd_index_ < 0 || !web_crowd_) return;
  const AgentView ag = agent_view(web_crowd_, agent.crowd_index_);
  if (ag.state == nav::web::kInvalid) return;
  // Every passenger of a stop asks for the same door point each frame: look it up once.
  if (!goal_cache_.valid || goal_cache_.target != target) {
    goal_cache_.target = target;
    goal_cache_.valid = true;
    const glm::vec3 search(kTargetSearch[0], kTargetSearch[1], kTargetSearch[2]);
    goal_cache_.ref = bl_nav_find_nearest(mesh_->web_, &target.x, &search.x, nav::kWalkableAreaMask, &goal_cache_.goal.x);
  }
  if (!goal_cache_.ref) return;
  const uint32_t ref = uint32_t(goal_cache_.ref);
  float goal[3] = {goal_cache_.goal.x, goal_cache_.goal.y, goal_cache_.goal.z};
  if (agent.requested_) {
    const float* last = &agent.requested_->x;
    if (horizontal_distance(goal, last) < 1e-3f && std::fabs(goal[1] - last[1]) < 1e-3f &&
        ag.target_state != nav::web::kFailed)
      return;
    // A path to a point close by is still being searched: let it finish.
    if ((ag.target_state == nav::web::kWaitingForQueue || ag.target_state == nav::web::kWaitingForPath) &&
        horizontal_distance(goal, last) < kSlideDistance)
      return;
    // The native crowd slides the end of a walking agent's path to a goal close by; the web
    // module does not reach into the path corridor, so here the crowd plans the path anew.
  }
  if (bl_crowd_request(web_crowd_, agent.crowd_index_, ref, goal)) agent.requested_ = glm::vec3(goal[0], goal[1], goal[2]);
}

bool NavWorld::on_mesh(const NavAgent& agent) const {
  if (agent.crowd_index_ < 0 || !web_crowd_) return false;
  const AgentView ag = agent_view(web_crowd_, agent.crowd_index_);
  return ag.active && ag.state != nav::web::kInvalid;
}

glm::vec3 NavWorld::velocity(const NavAgent& agent) const {
  if (agent.crowd_index_ < 0 || !web_crowd_) return glm::vec3(0.0f);
  return agent_view(web_crowd_, agent.crowd_index_).vel;
}

int NavWorld::agent_count() const {
  int n = 0;
  for (auto& h : slots_)
    if (h) ++n;
  return n;
}

void NavWorld::warp(int index) {
  NavAgent* a = slots_[size_t(index)].get();
  bl_crowd_remove(web_crowd_, index);
  slots_[size_t(index)].reset();
  a->crowd_index_ = -1;
  join(*a);
}

void NavWorld::write_back(int index, float dt) {
  NavAgent* a = slots_[size_t(index)].get();
  if (!a) return;
  const AgentView ag = agent_view(web_crowd_, index);
  if (ag.state != nav::web::kWalking) return;
  SceneObject& o = a->object();
  const glm::vec3 pos = ag.npos;
  glm::quat rot = o.rotation();
  const float vx = ag.vel.x, vz = ag.vel.z;
  // Face the way it walks, turning no faster than its angular speed; characters stay upright.
  if (vx * vx + vz * vz > 0.01f) rot = nav::face_velocity(rot, vx, vz, glm::radians(a->angular_speed) * dt, a->turn_step_);
  o.sync_world_pose(pos, rot);
  a->written_position_ = o.position();
}

void NavWorld::step(float dt) {
  if (!web_crowd_ || dt <= 0.0f) return;
  for (int i = 0; i < int(slots_.size()); ++i) {
    NavAgent* a = slots_[size_t(i)].get();
    if (!a) continue;
    const glm::vec3 moved = a->object().position() - a->written_position_;
    if (glm::dot(moved, moved) > kMovedByGame * kMovedByGame) warp(i);
  }
  bl_crowd_update(web_crowd_, dt);
  for (int i = 0; i < int(slots_.size()); ++i)
    if (slots_[size_t(i)]) write_back(i, dt);
}

namespace nav {

NavMesh* active_mesh() { return rt().service<NavWorld>().mesh(); }

bool sample_position(glm::vec3 p, float max_distance, int area_mask, glm::vec3& hit) {
  NavMesh* m = active_mesh();
  return m && m->nearest_point(p, max_distance, area_mask, hit);
}

}  // namespace nav
}  // namespace bl
