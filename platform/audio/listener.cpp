#include "platform/audio/listener.h"

#include <algorithm>
#include <cmath>

#include "platform/graphics/graphics.h"
#include "platform/runtime/runtime.h"
#include "platform/runtime/scene_object.h"

namespace bl {

BL_REGISTER(AudioListener)

const SceneObject* find_listener(Runtime& runtime) {
  const SceneObject* ears = nullptr;
  const SceneObject* view = nullptr;
  int depth = 0;
  runtime.walk_objects([&](SceneObject& o) {
    if (ears || !o.active_in_hierarchy()) return;
    if (o.get_component<AudioListener>()) ears = &o;
    else if (auto* cam = o.get_component<Camera>(); cam && (!view || cam->depth > depth)) {
      view = &o;
      depth = cam->depth;
    }
  });
  return ears ? ears : view;
}

AudioMix spatial_mix(glm::vec3 ears, glm::vec3 right, glm::vec3 source, float min_distance, float max_distance) {
  min_distance = std::max(min_distance, 0.01f);
  max_distance = std::max(max_distance, min_distance);
  const glm::vec3 to = source - ears;
  const float d = glm::length(to);
  if (d >= max_distance) return {0.0f, 0.0f};
  // Inverse distance beyond the near zone, as sound spreads, eased to exactly nothing at the far
  // edge so a source that crosses it does not drop out with a jump.
  float gain = min_distance / std::max(d, min_distance);
  const float edge = 0.25f * max_distance;
  gain *= std::clamp((max_distance - d) / std::max(edge, 1e-3f), 0.0f, 1.0f);
  AudioMix m;
  m.gain = std::clamp(gain, 0.0f, 1.0f);
  const float side_len = glm::length(right);
  if (d > 1e-3f && side_len > 1e-6f) {
    // A source close by is around the listener rather than at one side: pan it less.
    const float side = glm::dot(to / d, right / side_len);
    m.pan = std::clamp(side * std::min(1.0f, d / min_distance), -1.0f, 1.0f);
  }
  return m;
}

AudioMix mix_of(const AudioSource& source, const SceneObject* listener) {
  if (!source.spatial) return {1.0f, std::clamp(source.pan, -1.0f, 1.0f)};
  if (!listener) return {0.0f, 0.0f};
  return spatial_mix(listener->position(), listener->right(), source.object().position(), source.min_distance,
                     source.max_distance);
}

}  // namespace bl
