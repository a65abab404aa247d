#pragma once
// The animation controller on a character: named boolean flags ("idle", "walk", "sit") that
// pick its pose, and the inverse-kinematics goals of one frame (hands, feet, head look-at).
// The renderer poses the rig from these; headless they are simply recorded.
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include <map>
#include <string>
#include <string_view>

#include "platform/runtime/component.h"
#include "platform/runtime/reflect.h"

namespace bl {

enum class IkGoal { left_hand = 0, right_hand = 1, left_foot = 2, right_foot = 3 };

struct IkTarget {
  glm::vec3 position{0.0f};
  glm::quat rotation{1.0f, 0.0f, 0.0f, 0.0f};
  float position_weight = 0.0f;
  float rotation_weight = 0.0f;
};

class Animator;

// A component that poses the rig in its animator's inverse-kinematics pass (the driver's hands on
// the wheel). The animator calls it once per frame, after every per-frame update.
class IkPassHandler {
 public:
  virtual ~IkPassHandler() = default;
  virtual void ik_pass(Animator& animator) = 0;
};

class Animator : public Component {
  BL_COMPONENT(Animator)
 public:
  static void describe(auto& c) {
    c.field("flags", &Animator::initial_flags)
        .field("ikPass", &Animator::ik_pass)
        .property("anim", [](const Animator& a) { return a.flags_json(); }).on_object()
        .property("ik", [](const Animator& a) { return a.ik_json(); });
  }

  std::vector<std::string> initial_flags;  // flags that start true
  bool ik_pass = false;                    // the controller runs the IK pass (the driver's rig)

  void created() override;
  // Set every frame by every character: looked up by the name as given, no string made for it.
  void set_bool(std::string_view flag, bool v) {
    if (auto it = flags_.find(flag); it != flags_.end()) it->second = v;
    else flags_.emplace(flag, v);
  }
  bool get_bool(const std::string& flag) const;
  // A flag's place, made (false) if the controller has none of that name yet, for a character
  // that sets it every frame without a lookup. It stays valid as long as this animator lives.
  class Flag {
   public:
    void set(bool v) const { *value_ = v; }
    bool get() const { return *value_; }
    explicit operator bool() const { return value_ != nullptr; }

   private:
    friend class Animator;
    bool* value_ = nullptr;
  };
  Flag flag(std::string_view name) {
    Flag f;
    f.value_ = &flags_.try_emplace(std::string(name), false).first->second;
    return f;
  }
  json flags_json() const;

  // IK goals for this frame; cleared by the renderer (or by the next set) each frame.
  void set_ik(IkGoal goal, const IkTarget& target) { ik_[int(goal)] = target; ik_set_[int(goal)] = true; }
  const IkTarget& ik(IkGoal goal) const { return ik_[int(goal)]; }
  bool ik_is_set(IkGoal goal) const { return ik_set_[int(goal)]; }
  void set_look_at(glm::vec3 position, float weight) { look_at_ = position; look_weight_ = weight; look_set_ = true; }
  glm::vec3 look_at_position() const { return look_at_; }
  float look_at_weight() const { return look_weight_; }
  bool look_at_is_set() const { return look_set_; }
  // Forgets this frame's goals (the IK pass has consumed them).
  void clear_ik();

  // The IK pass, when `ik_pass` is on: forgets the last pass's goals, then lets every IK pass
  // handler on the object give this frame's. Headless, the goals stay recorded until the next pass.
  void late_update() override;
  void run_ik_pass();
  // What the last pass was given: {"leftHand"|"rightHand"|"leftFoot"|"rightFoot": {"set",
  // "positionWeight", "rotationWeight", "position", "rotation" (Euler degrees)}, "lookAt": {"set",
  // "weight", "position"}}.
  json ik_json() const;

 private:
  std::map<std::string, bool, std::less<>> flags_;
  IkTarget ik_[4];
  bool ik_set_[4] = {false, false, false, false};
  glm::vec3 look_at_{0.0f};
  float look_weight_ = 0.0f;
  bool look_set_ = false;
};

}  // namespace bl
