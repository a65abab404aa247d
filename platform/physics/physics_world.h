#pragma once
// The physics world on Bullet: rigid bodies (dynamic, kinematic, static), box trigger volumes
// that report bodies entering them, and line-casts against a layer mask.
//
// This layer knows nothing of scene objects: each body and volume carries a 64-bit `user` value
// (the runtime stores an object handle there) that comes back in events and hits.
// Units: metres, kilograms, seconds; rotations are quaternions (w, x, y, z in glm order).
//
// A body's pose is the pose of its origin; its centre of mass sits at the shape's `center`, so an
// off-centre shape turns about its own middle. Velocities are those of the centre of mass.
// Calls with an empty, removed or foreign id do nothing and read back zero (identity rotation).
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

namespace bl::physics {

class RaycastChassis;

// Generational ids; 0 is "none". An id of a removed body or volume is simply invalid.
struct BodyId { uint64_t value = 0; explicit operator bool() const { return value != 0; } };
struct VolumeId { uint64_t value = 0; explicit operator bool() const { return value != 0; } };

enum class Shape { box, sphere, capsule };

struct BodyDef {
  glm::vec3 position{0.0f};
  glm::quat rotation{1.0f, 0.0f, 0.0f, 0.0f};
  Shape shape = Shape::box;
  glm::vec3 half_extents{0.5f};   // box; sphere uses .x as radius; capsule .x radius, .y half height
                                  // (half of the tip-to-tip length, at least the radius)
  glm::vec3 center{0.0f};         // shape offset from the body origin, in body space
  float mass = 1.0f;              // 0 makes a static body
  bool kinematic = false;         // moved by the game, not by forces
  bool freeze_rotation = false;   // forces never turn it
  float friction = 0.8f;
  int layer = 0;                  // 0..31, tested by line-cast masks
  uint64_t user = 0;
};

// Triangles in world space, three indices into `vertices` each; both faces are solid.
struct MeshDef {
  std::vector<glm::vec3> vertices;
  std::vector<uint32_t> indices;
  float friction = 0.8f;
  int layer = 0;
  uint64_t user = 0;
};

struct VolumeDef {
  glm::vec3 position{0.0f};
  glm::quat rotation{1.0f, 0.0f, 0.0f, 0.0f};
  glm::vec3 half_extents{0.5f};
  glm::vec3 center{0.0f};
  uint64_t user = 0;
};

// A body that began to overlap a volume during the last step().
struct EnterEvent {
  VolumeId volume;
  uint64_t volume_user;
  BodyId body;
  uint64_t body_user;
};

struct RayHit {
  float distance;     // from the line's start, metres
  glm::vec3 point;
  glm::vec3 normal;
  uint64_t body_user;
};

struct WorldDef {
  glm::vec3 gravity{0.0f, -9.81f, 0.0f};
  float substep = 1.0f / 120.0f;  // the longest internal substep inside each step()
  // m/s: contacts closing slower than this never bounce, so a bus nudging a wall or settling on
  // the road stops against it instead of jittering.
  float bounce_threshold = 2.0f;
};

class World {
 public:
  explicit World(const WorldDef& def = {});
  ~World();
  World(const World&) = delete;
  World& operator=(const World&) = delete;

  // Bodies. Dynamic and kinematic bodies never fall asleep, so a change to the world around
  // them (ground moved, kinematic turned off) always takes effect.
  BodyId add_body(const BodyDef& def);        // a body with its shape, in the world at once
  void remove_body(BodyId id);                // no-op for an invalid id
  bool is_valid(BodyId id) const;
  void set_kinematic(BodyId id, bool kinematic);  // off again: dynamic with its mass (static if 0)
  bool is_kinematic(BodyId id) const;
  void set_pose(BodyId id, glm::vec3 position, glm::quat rotation);  // teleport, velocities kept
  glm::vec3 position(BodyId id) const;
  glm::quat rotation(BodyId id) const;
  // A kinematic body is moved only by set_pose, which is a teleport: each step() reads its
  // velocities back as zero. A static body has none; a frozen body's angular velocity stays zero.
  void set_linear_velocity(BodyId id, glm::vec3 v);
  void set_angular_velocity(BodyId id, glm::vec3 w);
  glm::vec3 linear_velocity(BodyId id) const;
  glm::vec3 angular_velocity(BodyId id) const;
  void apply_force(BodyId id, glm::vec3 force, glm::vec3 at_world_point);  // dynamic bodies, held through the next step()
  void set_freeze_rotation(BodyId id, bool frozen);
  // How the body meets others: friction (0..10; Bullet multiplies the two bodies') and, for a
  // dynamic body, restitution (0..1: the share of its closing speed it bounces back with off a
  // fixed body, closing faster than WorldDef::bounce_threshold). Bodies start at their BodyDef's
  // friction and restitution 0: they do not bounce.
  void set_surface(BodyId id, float friction, float restitution);
  void set_layer(BodyId id, int layer);

  // Trigger volumes (box shaped).
  VolumeId add_volume(const VolumeDef& def);
  void remove_volume(VolumeId id);            // a removed volume reports nothing, ever
  bool is_valid(VolumeId id) const;
  // A disabled volume reports nothing and forgets who was inside: once enabled again, the bodies
  // inside it then are reported as entering at the next step().
  void set_volume_enabled(VolumeId id, bool enabled);  // a disabled volume reports nothing
  bool volume_enabled(VolumeId id) const;
  void set_volume_pose(VolumeId id, glm::vec3 position, glm::quat rotation);

  // Advances the world by `dt` seconds in a whole number of equal substeps, none longer than
  // WorldDef::substep (nothing carries into the next step()), and collects the bodies that began
  // to overlap an enabled volume; a body still inside from the last step is not new.
  // Overlaps are checked after every substep, so a fast body crossing a thin volume within one
  // step() is still reported (once per step, however often it went in and out). A body created,
  // teleported into or met by a moved volume is reported at the next step(). Bodies of every
  // kind count.
  void step(float dt);
  // The enter events of the last step(), in a stable order (volume, then body creation order).
  const std::vector<EnterEvent>& enter_events() const;

  // The nearest body (not trigger volumes) whose layer is in `layer_mask` hit by the segment.
  std::optional<RayHit> line_cast(glm::vec3 from, glm::vec3 to, uint32_t layer_mask) const;
  // The same, looking past every body whose user is `ignored_user`: a camera's view of what
  // stands between it and the thing it follows.
  std::optional<RayHit> line_cast_past(glm::vec3 from, glm::vec3 to, uint32_t layer_mask,
                                       uint64_t ignored_user) const;
  // The same answer as line_cast when `candidates` holds every body it could hit, found without
  // walking the world's whole tree: for many short casts whose neighbours the caller knows.
  std::optional<RayHit> line_cast_among(glm::vec3 from, glm::vec3 to, uint32_t layer_mask,
                                        const std::vector<BodyId>& candidates) const;

  // A fixed triangle mesh (a road surface, terrain): a static body that line-casts, wheel rays
  // and dynamic bodies hit, with the layer and user value of `def`. Volumes never report it, as
  // they never report static bodies. Removed with remove_body.
  BodyId add_static_mesh(const MeshDef& def);

 private:
  std::optional<RayHit> cast(glm::vec3 from, glm::vec3 to, uint32_t layer_mask,
                             std::optional<uint64_t> ignored_user) const;
  friend class RaycastChassis;  // a Bullet action in the world, on one of its bodies
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace bl::physics
