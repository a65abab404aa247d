/*
 * Keeps the active scene's walk mesh and a Detour crowd matched to the game objects that walk on
 * it. A change of the active scene's name swaps mesh and crowd, and surviving agents join again.
 * An agent holds its crowd index while slots_ maps that index back to the agent, so both sides
 * change together. Destinations become crowd targets in request(); once a frame step() places
 * moved agents anew, updates the crowd and copies the results to the objects. The crowd refers to
 * the mesh, so it is built after it and freed before it.
 */
#include "platform/navigation/nav_world.h"

#include <DetourCommon.h>
#include <DetourCrowd.h>
#include <DetourNavMesh.h>
#include <DetourNavMeshQuery.h>

#include <cmath>
#include <cstring>

#include <glm/gtc/quaternion.hpp>

#include "platform/log/log.h"
#include "platform/navigation/nav_agent.h"
#include "platform/navigation/nav_facing.h"
#include "platform/navigation/navigation.h"
#include "platform/runtime/runtime.h"
#include "platform/runtime/scene_object.h"

namespace bl {
namespace {

// Slots in a fresh crowd; join() doubles the number when no slot is free, 128 to 256 and so on.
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

dtCrowdAgentParams params_of(const NavAgent& a) {
  dtCrowdAgentParams p{};
  p.radius = a.radius;
  p.height = a.height;
  p.maxAcceleration = a.acceleration;
  p.maxSpeed = a.speed;
  // Both ranges scale with the agent: a radius of 0.3 looks 2.4 around for neighbours and 9 along
  // the path for shortcuts.
  p.collisionQueryRange = a.radius * 8.0f;
  p.pathOptimizationRange = a.radius * 30.0f;
  p.separationWeight = 2.0f;
  p.updateFlags = DT_CROWD_ANTICIPATE_TURNS | DT_CROWD_OPTIMIZE_VIS | DT_CROWD_OPTIMIZE_TOPO |
                  DT_CROWD_OBSTACLE_AVOIDANCE | DT_CROWD_SEPARATION;
  // Avoidance profile 0 and filter 0 are the ones rebuild_crowd() sets up.
  p.obstacleAvoidanceType = 0;
  p.queryFilterType = 0;
  return p;
}

float horizontal_distance(const float* a, const float* b) {
  const float dx = a[0] - b[0], dz = a[2] - b[2];
  return std::sqrt(dx * dx + dz * dz);
}

}  // namespace

NavWorld::NavWorld() {
  rt().add_frame_hook(FramePhase::end, [this] { step(rt().delta_time()); });
}

// The body runs before the members are destroyed, so the crowd goes while mesh_ still exists.
NavWorld::~NavWorld() { dtFreeCrowd(crowd_); }

nav::NavMesh* NavWorld::mesh() {
  Scene* s = rt().active_scene();
  const std::string name = s ? s->name() : std::string();
  if (!scene_known_ || name != scene_) switch_scene(name);
  return mesh_.get();
}

void NavWorld::use_mesh(const std::string& scene, std::unique_ptr<nav::NavMesh> mesh) {
  // A later mesh for the same scene replaces one still waiting here.
  std::erase_if(injected_, [&](auto& e) { return e.first == scene; });
  injected_.emplace_back(scene, std::move(mesh));
  if (scene_known_ && scene_ == scene) scene_known_ = false;  // picked up at the next use
}

void NavWorld::switch_scene(const std::string& scene) {
  std::vector<Handle<NavAgent>> members;
  for (auto& h : slots_)
    if (h) members.push_back(h);
  // join() returns at once for an agent that has an index, so the old one is cleared before the
  // agents join again below.
  for (auto& h : members) h->crowd_index_ = -1;
  slots_.clear();
  dtFreeCrowd(crowd_);
  crowd_ = nullptr;

  mesh_.reset();
  // The cached polygon reference belongs to the old mesh and means nothing on the next one.
  goal_cache_.valid = false;
  warned_no_mesh_ = false;
  scene_ = scene;
  // Set before any agent joins: join() calls mesh(), which would otherwise enter switch_scene()
  // again.
  scene_known_ = true;
  for (auto& [name, injected] : injected_) {
    if (name == scene && injected) {
      // The mesh is moved out, so an injected mesh serves one switch; coming back to the scene
      // later looks for its file. The erase invalidates the loop's iterators, hence the break.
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

// Replaces the crowd with an empty one of the given capacity and lets the agents of the old one
// join it, which gives them new indices and requests their destinations again. Needs mesh_ to be
// set.
void NavWorld::rebuild_crowd(int capacity) {
  std::vector<Handle<NavAgent>> members;
  for (auto& h : slots_)
    if (h) members.push_back(h);
  for (auto& h : members) h->crowd_index_ = -1;
  slots_.assign(size_t(capacity), {});
  dtFreeCrowd(crowd_);
  crowd_ = dtAllocCrowd();
  capacity_ = capacity;
  if (!crowd_ || !crowd_->init(capacity, kMaxAgentRadius, mesh_->native())) {
    log::error("the crowd of {} agents could not be set up", capacity);
    dtFreeCrowd(crowd_);
    crowd_ = nullptr;
    return;
  }
  crowd_->getEditableFilter(0)->setIncludeFlags(nav::kWalkableAreaMask);
  // Cheap avoidance: a few sample directions, refined once. Passengers walk slowly and mostly
  // in the same direction, where finer sampling changes little and costs a lot.
  dtObstacleAvoidanceParams avoid;
  // Starts from Detour's own profile so that the fields not set here keep their defaults.
  std::memcpy(&avoid, crowd_->getObstacleAvoidanceParams(0), sizeof(avoid));
  avoid.velBias = 0.5f;
  avoid.adaptiveDivs = 5;
  avoid.adaptiveRings = 2;
  avoid.adaptiveDepth = 1;
  crowd_->setObstacleAvoidanceParams(0, &avoid);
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
  if (!crowd_) return;
  const glm::vec3 pos = agent.object().position();
  dtCrowdAgentParams params = params_of(agent);
  int index = crowd_->addAgent(&pos.x, &params);
  // No free slot: the larger crowd first takes back the agents it had, then this one, which is not
  // in slots_ yet and so is not added by the rebuild.
  if (index < 0) {
    rebuild_crowd(capacity_ * 2);
    if (!crowd_) return;
    index = crowd_->addAgent(&pos.x, &params);
    if (index < 0) return;
  }
  slots_[size_t(index)] = Handle<NavAgent>(&agent);
  agent.crowd_index_ = index;
  agent.world_ = this;
  // A new crowd agent has no target, so forgetting the last request makes request() below ask for
  // a path even if the destination is unchanged.
  agent.requested_.reset();
  const dtCrowdAgent* ag = crowd_->getAgent(index);
  agent.written_position_ = pos;
  // An agent off the mesh still keeps its slot; once the game moves its object, step() tries to
  // place it again.
  if (ag->state == DT_CROWDAGENT_STATE_INVALID && !agent.warned_) {
    log::warn("'{}' stands too far from the walk mesh to walk on it", agent.object().name());
    agent.warned_ = true;
  }
  if (agent.destination_) request(agent, *agent.destination_);
}

// The destination is left alone, so an agent that joins again resumes its walk.
void NavWorld::leave(NavAgent& agent) {
  if (agent.crowd_index_ < 0) return;
  if (crowd_) crowd_->removeAgent(agent.crowd_index_);
  if (size_t(agent.crowd_index_) < slots_.size()) slots_[size_t(agent.crowd_index_)].reset();
  agent.crowd_index_ = -1;
  agent.requested_.reset();
}

void NavWorld::request(NavAgent& agent, glm::vec3 target) {
  if (agent.crowd_index_ < 0 || !crowd_) return;
  dtCrowdAgent* ag = crowd_->getEditableAgent(agent.crowd_index_);
  if (!ag || ag->state == DT_CROWDAGENT_STATE_INVALID) return;
  const dtQueryFilter* filter = crowd_->getFilter(0);
  // Every passenger of a stop asks for the same door point each frame: look it up once.
  if (!goal_cache_.valid || goal_cache_.target != target) {
    goal_cache_.target = target;
    // A failed search is cached too: with ref 0 the same target is not searched again until
    // another target or a scene switch replaces the entry.
    goal_cache_.ref = 0;
    goal_cache_.valid = true;
    dtPolyRef ref = 0;
    if (dtStatusSucceed(mesh_->query()->findNearestPoly(&target.x, kTargetSearch, filter, &ref, &goal_cache_.goal.x)))
      goal_cache_.ref = ref;
  }
  if (!goal_cache_.ref) return;
  const dtPolyRef ref = dtPolyRef(goal_cache_.ref);
  float goal[3] = {goal_cache_.goal.x, goal_cache_.goal.y, goal_cache_.goal.z};
  if (agent.requested_) {
    const float* last = &agent.requested_->x;
    const float moved = horizontal_distance(goal, last);
    // An unchanged goal costs nothing, but a failed path is requested again.
    if (moved < 1e-3f && std::fabs(goal[1] - last[1]) < 1e-3f && ag->targetState != DT_CROWDAGENT_TARGET_FAILED)
      return;
    // A path to a point close by is still being searched: let it finish, then slide its end.
    if ((ag->targetState == DT_CROWDAGENT_TARGET_WAITING_FOR_QUEUE ||
         ag->targetState == DT_CROWDAGENT_TARGET_WAITING_FOR_PATH) &&
        moved < kSlideDistance)
      return;
    // Sliding moves the path's end along the mesh surface, which can stop short at an edge. Unless
    // it lands within 0.01 of the goal, a full request follows: a door that moved 0.5 slides, one
    // that moved 3 gets a new path.
    if (ag->targetState == DT_CROWDAGENT_TARGET_VALID && ag->state == DT_CROWDAGENT_STATE_WALKING &&
        moved < kSlideDistance &&
        ag->corridor.moveTargetPosition(goal, mesh_->query(), filter) &&
        horizontal_distance(ag->corridor.getTarget(), goal) < 0.01f) {
      // The crowd keeps its own copy of the target for replanning, so it has to follow the
      // corridor's new end.
      ag->targetRef = ag->corridor.getLastPoly();
      dtVcopy(ag->targetPos, ag->corridor.getTarget());
      agent.requested_ = glm::vec3(goal[0], goal[1], goal[2]);
      return;
    }
  }
  // Recorded only when the crowd accepts the request, so a refused one is tried again at the next
  // call.
  if (crowd_->requestMoveTarget(agent.crowd_index_, ref, goal)) agent.requested_ = glm::vec3(goal[0], goal[1], goal[2]);
}

// An agent crossing an off-mesh connection counts as on the mesh, though write_back() does not
// move its object then.
bool NavWorld::on_mesh(const NavAgent& agent) const {
  if (agent.crowd_index_ < 0 || !crowd_) return false;
  const dtCrowdAgent* ag = crowd_->getAgent(agent.crowd_index_);
  return ag && ag->active && ag->state != DT_CROWDAGENT_STATE_INVALID;
}

glm::vec3 NavWorld::velocity(const NavAgent& agent) const {
  if (agent.crowd_index_ < 0 || !crowd_) return glm::vec3(0.0f);
  const dtCrowdAgent* ag = crowd_->getAgent(agent.crowd_index_);
  return ag ? glm::vec3(ag->vel[0], ag->vel[1], ag->vel[2]) : glm::vec3(0.0f);
}

int NavWorld::agent_count() const {
  int n = 0;
  for (auto& h : slots_)
    if (h) ++n;
  return n;
}

// Removes the agent and adds it where its object now stands; join() then requests the path from
// there. The slot must hold a live agent.
void NavWorld::warp(int index) {
  NavAgent* a = slots_[size_t(index)].get();
  crowd_->removeAgent(index);
  slots_[size_t(index)].reset();
  a->crowd_index_ = -1;
  join(*a);
}

void NavWorld::write_back(int index, float dt) {
  NavAgent* a = slots_[size_t(index)].get();
  const dtCrowdAgent* ag = crowd_->getAgent(index);
  if (!a || !ag || ag->state != DT_CROWDAGENT_STATE_WALKING) return;
  SceneObject& o = a->object();
  const glm::vec3 pos(ag->npos[0], ag->npos[1], ag->npos[2]);
  glm::quat rot = o.rotation();
  const float vx = ag->vel[0], vz = ag->vel[2];
  // Face the way it walks, turning no faster than its angular speed; characters stay upright.
  if (vx * vx + vz * vz > 0.01f) rot = nav::face_velocity(rot, vx, vz, glm::radians(a->angular_speed) * dt, a->turn_step_);
  o.sync_world_pose(pos, rot);
  // Read back from the object rather than taken from pos, so that a rounding difference is not
  // mistaken for a move by the game in the next step.
  a->written_position_ = o.position();
}

void NavWorld::step(float dt) {
  // With no time passing nothing is placed or moved; a move by the game is noticed at the next
  // step with a positive dt.
  if (!crowd_ || dt <= 0.0f) return;
  for (int i = 0; i < int(slots_.size()); ++i) {
    NavAgent* a = slots_[size_t(i)].get();
    if (!a) continue;
    const glm::vec3 moved = a->object().position() - a->written_position_;
    // Compares squared lengths to spare the root.
    if (glm::dot(moved, moved) > kMovedByGame * kMovedByGame) warp(i);
  }
  crowd_->update(dt, nullptr);
  for (int i = 0; i < int(slots_.size()); ++i)
    if (slots_[size_t(i)]) write_back(i, dt);
}

namespace nav {

// May load the mesh and rebuild the crowd when the scene has changed since the last call.
NavMesh* active_mesh() { return rt().service<NavWorld>().mesh(); }

bool sample_position(glm::vec3 p, float max_distance, int area_mask, glm::vec3& hit) {
  NavMesh* m = active_mesh();
  return m && m->nearest_point(p, max_distance, area_mask, hit);
}

}  // namespace nav
}  // namespace bl
