#pragma once
// Where the player hears from, and how loud and on which side a source sounds there.
#include <glm/glm.hpp>

#include "platform/audio/audio.h"
#include "platform/runtime/component.h"
#include "platform/runtime/reflect.h"

namespace bl {

class Runtime;

// The ears: on the camera the player sees through. The first one active in the scene hears.
class AudioListener : public Component {
  BL_COMPONENT(AudioListener)
 public:
  static void describe(auto&) {}
};

// How a source is heard: its volume factor (0..1, before its own volume and the master) and its
// pan (-1 left .. 1 right).
struct AudioMix {
  float gain = 1.0f;
  float pan = 0.0f;
};

// Where the scene is heard from: the first active AudioListener's object; without one (a
// cut-scene's camera, the driver on foot) the active camera that draws the view, the one with the
// highest depth; null when there is neither.
const SceneObject* find_listener(Runtime& runtime);

// A source at `source` heard by a listener at `ears` whose right hand points along `right`.
AudioMix spatial_mix(glm::vec3 ears, glm::vec3 right, glm::vec3 source, float min_distance, float max_distance);

// How this source is heard now: a plain source at its own pan; a spatial one from its object's
// place by `listener` (silent without a listener: there is nowhere to hear it from).
AudioMix mix_of(const AudioSource& source, const SceneObject* listener);

}  // namespace bl
