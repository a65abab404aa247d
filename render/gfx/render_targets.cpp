/*
 * Creates and frees the framebuffers for drawing off screen, one kind with colour and depth, the
 * other with depth alone for shadow lookups. In both, resize does the work only when the size
 * changes and checks completeness before reporting success; bind then directs draws to the target
 * and sets the viewport. Both resize and bind change the global framebuffer binding, so the caller
 * has to bind its own target again afterwards.
 */
#include "render/gfx/render_targets.h"

namespace bl::render {

ColorTarget::~ColorTarget() { release(); }

void ColorTarget::release() {
  if (fbo_) glDeleteFramebuffers(1, &fbo_);
  if (color_) glDeleteTextures(1, &color_);
  if (depth_) glDeleteRenderbuffers(1, &depth_);
  // Zeroed names let release run again, from resize or the destructor, without deleting anything
  // twice.
  fbo_ = color_ = depth_ = 0;
}

bool ColorTarget::resize(int w, int h) {
  // A refused size leaves fbo_ at 0, so asking for the same size again makes a new attempt.
  if (w == w_ && h == h_ && fbo_) return true;
  release();
  w_ = w;
  h_ = h;
  glGenTextures(1, &color_);
  glBindTexture(GL_TEXTURE_2D, color_);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, w, h, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
  glGenRenderbuffers(1, &depth_);
  glBindRenderbuffer(GL_RENDERBUFFER, depth_);
  glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT24, w, h);
  glGenFramebuffers(1, &fbo_);
  glBindFramebuffer(GL_FRAMEBUFFER, fbo_);
  glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, color_, 0);
  glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, depth_);
  bool ok = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
  if (!ok) release();
  return ok;
}

void ColorTarget::bind() const {
  glBindFramebuffer(GL_FRAMEBUFFER, fbo_);
  glViewport(0, 0, w_, h_);
}

ShadowMap::~ShadowMap() { release(); }

void ShadowMap::release() {
  if (fbo_) glDeleteFramebuffers(1, &fbo_);
  if (depth_) glDeleteTextures(1, &depth_);
  fbo_ = depth_ = 0;
  width_ = height_ = 0;
}

bool ShadowMap::resize(int width, int height) {
  if (width == width_ && height == height_ && fbo_) return true;
  if (width == refused_width_ && height == refused_height_) return false;  // asked again each frame: no retry
  release();
  glGenTextures(1, &depth_);
  glBindTexture(GL_TEXTURE_2D, depth_);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_DEPTH_COMPONENT24, width, height, 0, GL_DEPTH_COMPONENT, GL_UNSIGNED_INT, nullptr);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
  // Turns a texture read into a depth comparison, as sampler2DShadow requires: 1 where the
  // reference depth is at most the stored one.
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_MODE, GL_COMPARE_REF_TO_TEXTURE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_FUNC, GL_LEQUAL);
  glGenFramebuffers(1, &fbo_);
  glBindFramebuffer(GL_FRAMEBUFFER, fbo_);
  glFramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, depth_, 0);
  // There is no colour attachment, so colour drawing and reading are switched off; desktop GL can
  // otherwise report the framebuffer as incomplete.
  GLenum none = GL_NONE;
  glDrawBuffers(1, &none);
  glReadBuffer(GL_NONE);
  const bool ok = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
  if (!ok) {
    release();
    // Only the latest refusal is kept; another size is still tried, and a success does not clear
    // it.
    refused_width_ = width;
    refused_height_ = height;
    return false;
  }
  width_ = width;
  height_ = height;
  return true;
}

void ShadowMap::bind(int x, int texels) const {
  // The viewport places the square but does not limit glClear, which needs a scissor box to spare
  // the neighbouring squares.
  glBindFramebuffer(GL_FRAMEBUFFER, fbo_);
  glViewport(x, 0, texels, texels);
}

void ShadowMap::copy_from(const ShadowMap& from, int x, int y, int w, int h) const {
  glBindFramebuffer(GL_READ_FRAMEBUFFER, from.fbo_);
  glBindFramebuffer(GL_DRAW_FRAMEBUFFER, fbo_);
  // Depth can only be blitted with GL_NEAREST and between equal formats, which resize gives every
  // map.
  glBlitFramebuffer(x, y, x + w, y + h, x, y, x + w, y + h, GL_DEPTH_BUFFER_BIT, GL_NEAREST);
  // Leaves this map bound for reading and drawing, so draws can follow; the viewport is unchanged.
  glBindFramebuffer(GL_FRAMEBUFFER, fbo_);
}

}  // namespace bl::render
