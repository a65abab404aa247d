#pragma once
// The common base of a walking character's movement behaviours (the third-person controller
// and whatever else moves the character). Games add trigger handlers to this base: every
// movement behaviour on the character then runs them when the character's body enters a
// trigger volume, which is how a game reacts to its player character walking into places.
#include <functional>
#include <vector>

#include "platform/runtime/component.h"

namespace bl {

class CharacterMovement : public Component {
 public:
  // Runs for each movement behaviour of a character whose body entered `volume`.
  using TriggerHandler = std::function<void(CharacterMovement& behaviour, SceneObject& volume)>;
  // Adds a handler for every character (call from a static initialiser of the game).
  static void add_trigger_handler(TriggerHandler handler);

  void trigger_entered(SceneObject& volume) override;

 private:
  static std::vector<TriggerHandler>& handlers();
};

}  // namespace bl
