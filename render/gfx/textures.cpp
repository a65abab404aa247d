/*
 * Turns image files or ready pixels into OpenGL textures and caches them by name. A lookup that
 * misses the cache goes through load(), and its result is stored even when it is the shared white
 * texture. That white id therefore doubles as the mark of a failed load, which loaded(), add() and
 * the destructor all test for. The cache owns its textures, so callers must not delete the ids
 * they get.
 */
#include "render/gfx/textures.h"

#include <stb_image.h>

#include "platform/log/log.h"

namespace bl::render {

GLuint upload_rgba(const unsigned char* pixels, int w, int h, bool repeat, bool nearest) {
  GLuint t = 0;
  glGenTextures(1, &t);
  glBindTexture(GL_TEXTURE_2D, t);
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, w, h, 0, GL_RGBA, GL_UNSIGNED_BYTE, pixels);
  // Needs the base level uploaded above; the minifying filters read these smaller levels.
  glGenerateMipmap(GL_TEXTURE_2D);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, nearest ? GL_NEAREST_MIPMAP_LINEAR : GL_LINEAR_MIPMAP_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, nearest ? GL_NEAREST : GL_LINEAR);
  GLint wrap = repeat ? GL_REPEAT : GL_CLAMP_TO_EDGE;
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, wrap);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, wrap);
  return t;
}

TextureCache::~TextureCache() {
  // Many names can share white_, so it is skipped here and deleted once afterwards.
  for (auto& [name, t] : textures_)
    if (t != white_) glDeleteTextures(1, &t);
  if (white_) glDeleteTextures(1, &white_);
}

GLuint TextureCache::white() {
  if (!white_) {
    const unsigned char px[4] = {255, 255, 255, 255};
    white_ = upload_rgba(px, 1, 1);
  }
  return white_;
}

GLuint TextureCache::get(const std::string& name) {
  if (name.empty()) return white();
  auto it = textures_.find(name);
  if (it != textures_.end()) return it->second;
  // Failures are stored too, so a missing file is searched for and warned about once, not at every
  // draw.
  return textures_[name] = load(name);
}

bool TextureCache::loaded(const std::string& name) const {
  auto it = textures_.find(name);
  return it != textures_.end() && it->second != white_;
}

void TextureCache::add(const std::string& name, const unsigned char* rgba, int w, int h, bool repeat, bool nearest) {
  auto it = textures_.find(name);
  // An id handed out earlier for this name is dead after this, so fetch it again with get(). White
  // stays, as other names may use it.
  if (it != textures_.end() && it->second != white_) glDeleteTextures(1, &it->second);
  // Loading binds the new texture to the active unit: keep that the material unit.
  glActiveTexture(GL_TEXTURE0);
  textures_[name] = upload_rgba(rgba, w, h, repeat, nearest);
}

GLuint TextureCache::load(const std::string& name) {
  // Names come from scene data: keep them inside the textures folder.
  if (std::filesystem::path(name).is_absolute() || name.find("..") != std::string::npos) {
    log::warn("texture '{}': not a file name in the textures folder; drawing it plain", name);
    return white();
  }
  // The bare name goes first, so "brick.png" matches as given, while "brick" goes on to
  // "brick.png". The first file that exists decides: if it cannot be decoded, later extensions are
  // not tried.
  for (const char* ext : {"", ".png", ".jpg", ".jpeg"}) {
    std::filesystem::path file = dir_ / (name + ext);
    if (!std::filesystem::is_regular_file(file)) continue;
    int w = 0, h = 0, n = 0;
    // Images are stored top row first; OpenGL's texture rows start at the bottom.
    stbi_set_flip_vertically_on_load(1);
    // The final 4 asks for RGBA whatever the file holds, as upload_rgba expects.
    unsigned char* px = stbi_load(file.string().c_str(), &w, &h, &n, 4);
    if (!px) {
      log::warn("texture '{}': cannot decode {} ({}); drawing it plain", name, file.string(), stbi_failure_reason());
      return white();
    }
    GLuint t = upload_rgba(px, w, h);
    stbi_image_free(px);
    return t;
  }
  log::warn("texture '{}': no such file in {}; drawing it plain", name, dir_.string());
  return white();
}

}  // namespace bl::render
