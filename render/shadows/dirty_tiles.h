#pragma once
// Which texels of a square map something drew on, kept as tiles and handed back as rectangles (runs
// of neighbouring tiles in a row), so a few copies can put those texels back.
#include <glm/vec2.hpp>

#include <vector>

namespace bl::render {

class DirtyTiles {
 public:
  static constexpr int kTile = 32;  // texels
  struct Run {
    int x, y, w, h;  // texels, inside the map
    bool operator==(const Run&) const = default;
  };
  explicit DirtyTiles(int size);
  // The square of half side `half_texels` around `uv` (0..1 across the map); parts off the map are dropped.
  void add(glm::vec2 uv, float half_texels);
  // Every marked tile once, neighbours in a row merged, rows bottom to top.
  std::vector<Run> runs() const;

 private:
  int size_, tiles_;
  std::vector<bool> marked_;
};

}  // namespace bl::render
