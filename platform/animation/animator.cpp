#include "platform/animation/animator.h"

#include "platform/runtime/field_types.h"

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
  for (auto& [k, v] : flags_) j[k] = v;
  return j;
}

void Animator::clear_ik() {
  for (bool& s : ik_set_) s = false;
  look_weight_ = 0.0f;
}

}  // namespace bl
