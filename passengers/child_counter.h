#pragma once
// Tool components for looking at a scene: ChildCounter lists the names of an object's direct
// children when it starts; ChildCount only names an object. Nothing else in the game reads them.
#include <string>
#include <vector>

#include "platform/runtime/component.h"
#include "platform/runtime/handle.h"
#include "platform/runtime/reflect.h"

namespace bl {

class ChildCounter : public Component {
  BL_COMPONENT(ChildCounter)
 public:
  static void describe(auto& c) {
    c.field("parentObject", &ChildCounter::parentObject).field("childNames", &ChildCounter::childNames);
  }
  ObjectRef parentObject;
  std::vector<std::string> childNames;

  void started() override;
};

class ChildCount : public Component {
  BL_COMPONENT(ChildCount)
 public:
  static void describe(auto& c) { c.field("Parentobj", &ChildCount::Parentobj); }
  ObjectRef Parentobj;
};

}  // namespace bl
