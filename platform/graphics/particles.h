#pragma once
// Short-lived sparks and dust, as scene data: game components add particles, each with where and
// when it was born and how it moves; the renderer draws where each one is now. Motion is worked
// out from the birth (thrown, slowed by the air, pulled down, stopped by the ground), so nothing
// has to step the particles and a paused game holds them where they are.
#include <glm/glm.hpp>

#include <cstdint>
#include <vector>

namespace bl {

struct Particle {
  glm::vec3 position{0.0f};  // at birth
  glm::vec3 velocity{0.0f};  // m/s at birth
  glm::vec4 color{1.0f};     // drawn added to the picture: rgb its light, a its strength at birth
  float size = 0.1f;         // metres across at birth
  float grow = 0.0f;         // metres of size it gains per second (dust spreads)
  float gravity = 9.81f;     // m/s² downwards
  float drag = 0.0f;         // 1/s: the share of its speed the air takes each second
  float floor = 0.0f;        // the ground's height where it was born: it rests there
  float streak = 0.0f;       // seconds of its motion drawn behind it, for a spark's trail
  double born = 0.0;         // game time
  float life = 0.5f;         // seconds

  float age(double now) const { return float(now - born); }
  bool alive(double now) const { return now >= born && now < born + double(life); }
  glm::vec3 position_at(double now) const;
  glm::vec3 velocity_at(double now) const;
  // 1 at birth, fading to 0 at the end of its life.
  float strength_at(double now) const;
};

// What the renderer draws of a particle: where it is, the streak behind it, its colour, its size.
struct ParticleSprite {
  glm::vec3 position;
  glm::vec3 trail;  // from the head back to the tail of the streak; zero for a round blob
  glm::vec4 color;
  float size;
};

class ParticleField {
 public:
  // More than this at once and the oldest make way: a pile-up of hits must not grow without end.
  static constexpr size_t kCapacity = 1024;

  void add(const Particle& p);
  // Forgets the particles whose life is over by `now`.
  void expire(double now);
  size_t live(double now) const;
  const std::vector<Particle>& all() const { return particles_; }
  // The live particles as drawn at `now` (the expired ones are left out).
  void sprites(double now, std::vector<ParticleSprite>& out) const;
  void clear() { particles_.clear(); }

 private:
  std::vector<Particle> particles_;
};

// The running game's particles, kept by the runtime.
ParticleField& particles();

}  // namespace bl
