#pragma once
// Off-screen targets: a colour + depth target (the rear-view mirror) and the sun's shadow maps.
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

// The sun's shadow maps: one depth texture holding each cascade's square side by side (an
// atlas), so the lit pass reads whichever a pixel needs with one tap of one sampler.
class ShadowMap {
 public:
  ShadowMap() = default;
  ~ShadowMap();
  ShadowMap(const ShadowMap&) = delete;
  ShadowMap& operator=(const ShadowMap&) = delete;
  // False when the driver refuses the size (too large for it): then no shadows.
  bool resize(int width, int height);
  // Draws go to the square of `texels` at (x, 0).
  void bind(int x, int texels) const;
  // Copies the texels [x, x+w) x [y, y+h) of `from` (a map of the same size) into this one.
  void copy_from(const ShadowMap& from, int x, int y, int w, int h) const;
  GLuint texture() const { return depth_; }

 private:
  void release();
  GLuint fbo_ = 0, depth_ = 0;
  int width_ = 0, height_ = 0;
  int refused_width_ = 0, refused_height_ = 0;  // the size the driver last refused
};

}  // namespace bl::render
