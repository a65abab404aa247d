#pragma once
// What a hit throws up where the bus strikes something: sparks off metal and stone on a paved
// road, a puff of dust off a dirt track. Bigger hits throw more, further, for longer; a nudge
// throws nothing. Plain functions of the hit, so they are tested without a scene.
#include <glm/glm.hpp>

#include <cstdint>
#include <optional>

#include "platform/graphics/particles.h"

namespace bl::vehicle {

enum class Ground { paved, dirt };

struct BurstShape {
  int count = 0;       // particles
  float life = 0.0f;   // seconds the longest-lived of them lasts (each lasts 60-100 % of it)
  float speed = 0.0f;  // m/s they fly off at, at most
  float size = 0.0f;   // metres across at birth
};

// The burst of a hit of `impulse` N s: none below `min_impulse` (the bus's own hit threshold), the
// biggest from `full_impulse` on. Every particle is gone within a second.
std::optional<BurstShape> burst_shape(float impulse, float min_impulse, float full_impulse, Ground ground);

// The burst's particles, born at `now` at `contact`, thrown off the struck thing (`away`: the way
// the hit pushed the bus), along its face and up, and carrying some of `carried` (the bus's
// velocity: what is torn off a scraping bus goes on with it a little); they come to rest on the
// ground at `floor` height. The same seed throws the same burst.
void emit_burst(ParticleField& field, const BurstShape& shape, Ground ground, glm::vec3 contact, glm::vec3 away,
                glm::vec3 carried, float floor, double now, uint32_t seed);

// Where on the bus's box (`half` extents about `center`, in the bus's own space) a hit that pushed
// it along `push` (bus space) struck it, at `height` above its origin: on the face against the
// push, towards the end of it that led into the obstacle, as the bus moved along `velocity`
// (bus space). A bus scraping a wall meets it with its front corner, not mid-flank.
glm::vec3 struck_point(glm::vec3 half, glm::vec3 center, glm::vec3 push, glm::vec3 velocity, float height);

}  // namespace bl::vehicle
