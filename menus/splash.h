#pragma once
// The splash screen: a loading indicator, then the policy panel; accepting it leads to the
// start scene. It remembers nothing, so the policy panel comes back on every start.
#include <string>

#include "platform/runtime/component.h"
#include "platform/runtime/handle.h"
#include "platform/runtime/reflect.h"

namespace bl {

class Splash : public Component {
  BL_COMPONENT(Splash)
 public:
  static constexpr void describe(auto& c) {
    c.field("loading", &Splash::loading)
        .field("Policy", &Splash::Policy)
        .method("delay", &Splash::delay)
        .method("Acceptbtn", &Splash::Acceptbtn)
        .method("delayscene", &Splash::delayscene)
        .method("Refrence", &Splash::Refrence);
  }

  void started() override;

  void delay();                      // indicator off, policy panel on
  void Acceptbtn();                  // the policy panel's accept button
  void delayscene();                 // loads the start scene
  void Refrence(std::string link);   // the policy panel's link button, with its address

 private:
  ObjectRef loading;
  ObjectRef Policy;
};

}  // namespace bl
