#pragma once
// The physics pieces a scene file places on objects: a rigid body, a box trigger volume and a
// static box collider. They keep the physics world and the scene's nodes in step.
#include <glm/glm.hpp>

#include <functional>

#include "platform/physics/physics_world.h"
#include "platform/runtime/component.h"
#include "platform/runtime/reflect.h"

namespace bl {
class Runtime;
}

namespace bl::physics {

// A rigid body with a box shape. Kinematic bodies follow their node; dynamic ones move the node.
class Body : public Component {
  BL_COMPONENT(Body)
 public:
  static void describe(auto& c) {
    c.field("mass", &Body::mass)
        .field("kinematic", &Body::kinematic_at_load)
        .field("freezeRotation", &Body::freeze_rotation)
        .field("size", &Body::size)
        .field("center", &Body::center)
        .field("friction", &Body::friction)
        .property("kinematic", [](const Body& b) { return b.is_kinematic(); }).on_object()
        .property("velocity", [](const Body& b) { return b.velocity(); }).on_object()
        .property("angularVelocity", [](const Body& b) { return b.angular_velocity(); }).on_object()
        .property("speed", [](const Body& b) { return double(glm::length(b.velocity())); }).on_object();
  }

  float mass = 1.0f;
  bool kinematic_at_load = false;
  bool freeze_rotation = false;
  glm::vec3 size{1.0f};
  glm::vec3 center{0.0f};
  float friction = 0.8f;

  bool is_kinematic() const { return kinematic_; }
  void set_kinematic(bool k);
  glm::vec3 velocity() const;
  glm::vec3 angular_velocity() const;
  void set_velocity(glm::vec3 v);
  // Counts set_velocity calls, so a sudden change made by game code is not taken for a collision.
  uint64_t velocity_version() const { return velocity_version_; }
  void set_angular_velocity(glm::vec3 w);
  void set_freeze_rotation(bool frozen);
  void add_force(glm::vec3 force, glm::vec3 at_world_point);
  BodyId id() const { return id_; }

  void created() override { kinematic_ = kinematic_at_load; }
  void enabled() override;
  void disabled() override;

  // Called by the runtime around each physics step.
  void push_pose();
  void pull_pose();

 private:
  BodyId id_;
  bool kinematic_ = false;
  uint64_t seen_pose_version_ = 0;
  uint64_t velocity_version_ = 0;
  glm::vec3 velocity_{0.0f}, angular_velocity_{0.0f};  // kept while the body is out of the world
};

// A box trigger volume. It reports bodies entering it to the components of its object and of
// the entering body's object. Disabled: reports nothing; removed: gone for good.
class BoxTrigger : public Component {
  BL_COMPONENT(BoxTrigger)
 public:
  static void describe(auto& c) {
    c.field("size", &BoxTrigger::size)
        .field("center", &BoxTrigger::center)
        .field("enabled", &BoxTrigger::enabled_at_load)
        .property("trigger", [](const BoxTrigger& t) { return t.state_name(); }).on_object();
  }

  glm::vec3 size{1.0f};
  glm::vec3 center{0.0f};
  bool enabled_at_load = true;

  bool is_enabled() const { return enabled_flag_ && !removed_; }
  bool is_removed() const { return removed_; }
  void set_enabled(bool e);
  // Removes the volume for good (a one-shot trigger that has fired).
  void remove();
  std::string state_name() const { return removed_ ? "none" : enabled_flag_ ? "enabled" : "disabled"; }

  void created() override { enabled_flag_ = enabled_at_load; }
  void enabled() override;
  void disabled() override;
  void push_pose();

 private:
  VolumeId id_;
  bool enabled_flag_ = true;
  bool removed_ = false;
  glm::vec3 pushed_position_{0.0f};  // the pose the world has, so an unmoved volume costs nothing
  glm::quat pushed_rotation_{1.0f, 0.0f, 0.0f, 0.0f};
};

// A static solid box (walls, ground, buildings).
class BoxCollider : public Component {
  BL_COMPONENT(BoxCollider)
 public:
  static void describe(auto& c) { c.field("size", &BoxCollider::size).field("center", &BoxCollider::center); }
  glm::vec3 size{1.0f};
  glm::vec3 center{0.0f};
  void enabled() override;
  void disabled() override;
  void push_pose();
  BodyId id() const { return id_; }

 private:
  BodyId id_;
  // The pose the world has. Its own pose version is not enough: a collider moves with its parents.
  glm::vec3 pushed_position_{0.0f};
  glm::quat pushed_rotation_{1.0f, 0.0f, 0.0f, 0.0f};
};

// A body's or static collider's box as the physics world has it now.
struct SolidBox {
  BodyId body;
  SceneObject* object;
  glm::vec3 centre;
  glm::quat rotation;
  glm::vec3 half_size;
};
// Every body and static collider whose object is on a layer of `layer_mask`: what a line-cast
// against those layers could meet. For callers with many short casts that file them once.
void for_each_solid(uint32_t layer_mask, const std::function<void(const SolidBox&)>& visit);

// The body's object entered the volume's object: told to the components of both objects if both
// are alive and active and the volume's trigger is enabled. Each physics step's entries come
// through here (an after-physics hook); scenarios and tests use it to stage an entry.
void deliver_enter(SceneObject& body, SceneObject& volume);

}  // namespace bl::physics
