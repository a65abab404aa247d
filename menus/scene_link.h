#pragma once
// Scene wiring for a button that goes to another scene by name: the mode panel's Back reopens the
// menu scene, so the menu picks the first-run or the regular canvas again as it does at start.
#include <string>

#include "platform/runtime/component.h"
#include "platform/runtime/reflect.h"

namespace bl {

class Scene_Link : public Component {
  BL_COMPONENT(Scene_Link)
 public:
  static void describe(auto& c) { c.method("Open", &Scene_Link::Open); }

  void Open(std::string scene);  // loads `scene` at the end of this frame
};

}  // namespace bl
