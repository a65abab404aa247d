/*
 * Keeps a character's named flags and runs its inverse-kinematics pass. Flags start from the
 * configured list in created(); late_update() then drops the old goals and calls the active
 * handlers on the same object, which can set new ones through the animator.
 */
#include "platform/animation/animator.h"

#include "platform/runtime/field_types.h"
#include "platform/runtime/scene_object.h"

namespace bl {

BL_REGISTER(Animator)

void Animator::created() {
  for (auto& f : initial_flags) flags_[f] = true;
}

bool Animator::get_bool(const std::string& flag) const {
  auto it = flags_.find(flag);
  return it != flags_.end() && it->second;
}

json Animator::flags_json() const {
  json j = json::object();
  for (const char* standard : {"idle", "walk", "sit"}) j[standard] = get_bool(standard);
  // Runs after the defaults, so stored flags add to the three standard names.
  for (auto& [k, v] : flags_) j[k] = v;
  return j;
}

void Animator::clear_ik() {
  // Only the marks are dropped; ik_ keeps its targets, so ik_json() can show an old position with
  // "set" false.
  for (bool& s : ik_set_) s = false;
  look_weight_ = 0.0f;
  look_set_ = false;
}

void Animator::late_update() {
  if (ik_pass) run_ik_pass();
}

void Animator::run_ik_pass() {
  clear_ik();
  // Ids are gathered first and looked up again before each call, since a handler may add or remove
  // components.
  std::vector<SlotId> handlers;
  for (auto& c : object().components())
    if (dynamic_cast<IkPassHandler*>(c.get())) handlers.push_back(c->component_id());
  for (SlotId id : handlers) {
    Component* c = component_registry().get(id);
    if (c && c->is_active()) dynamic_cast<IkPassHandler*>(c)->ik_pass(*this);
  }
}

json Animator::ik_json() const {
  auto vec = [](glm::vec3 v) { return json::array({v.x, v.y, v.z}); };
  json j = json::object();
  const char* names[4] = {"leftHand", "rightHand", "leftFoot", "rightFoot"};
  for (int i = 0; i < 4; ++i) {
    const IkTarget& t = ik_[i];
    j[names[i]] = {{"set", ik_set_[i]},
                   {"positionWeight", t.position_weight},
                   {"rotationWeight", t.rotation_weight},
                   {"position", vec(t.position)},
                   {"rotation", vec(quat_to_euler(t.rotation))}};
  }
  j["lookAt"] = {{"set", look_set_}, {"weight", look_weight_}, {"position", vec(look_at_)}};
  return j;
}

}  // namespace bl
