#pragma once
// Off-screen targets: a colour + depth target (the rear-view mirror) and the sun's shadow maps.
#include <vector>

#include "render/gfx/gl.h"

namespace bl::render {

class ColorTarget {
 public:
  ColorTarget() = default;
  ~ColorTarget();
  ColorTarget(const ColorTarget&) = delete;
  ColorTarget& operator=(const ColorTarget&) = delete;
  // (Re)creates the target at this size; false when the driver refuses it.
  bool resize(int w, int h);
  void bind() const;
  GLuint texture() const { return color_; }
  int width() const { return w_; }
  int height() const { return h_; }

 private:
  void release();
  GLuint fbo_ = 0, color_ = 0, depth_ = 0;
  int w_ = 0, h_ = 0;
};

// The sun's shadow maps: square depth layers of one array texture, so the lit pass reads whichever
// cascade a pixel needs with one tap of one sampler.
class ShadowMap {
 public:
  ShadowMap() = default;
  ~ShadowMap();
  ShadowMap(const ShadowMap&) = delete;
  ShadowMap& operator=(const ShadowMap&) = delete;
  bool resize(int size, int layers);
  // Draws go to this layer, the viewport the square of `texels` in its corner (0: the whole layer).
  void bind(int layer, int texels = 0) const;
  // Copies the texels [x, x+w) x [y, y+h) of `from`'s layer (a map of the same size) into this one's.
  void copy_from(const ShadowMap& from, int layer, int x, int y, int w, int h) const;
  GLuint texture() const { return depth_; }
  int size() const { return size_; }
  int layers() const { return int(fbos_.size()); }

 private:
  void release();
  std::vector<GLuint> fbos_;  // one a layer
  GLuint depth_ = 0;
  int size_ = 0;
};

}  // namespace bl::render
