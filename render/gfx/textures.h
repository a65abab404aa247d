#pragma once
// Textures by name from the textures folder (PNG or JPEG). A texture that is missing or cannot
// be decoded logs one warning and draws as plain white, so its material's colour still shows.
#include <filesystem>
#include <map>
#include <string>

#include "render/gfx/gl.h"

namespace bl::render {

class TextureCache {
 public:
  explicit TextureCache(std::filesystem::path dir) : dir_(std::move(dir)) {}
  ~TextureCache();
  TextureCache(const TextureCache&) = delete;
  TextureCache& operator=(const TextureCache&) = delete;

  // `name` with or without its extension; empty: plain white.
  GLuint get(const std::string& name);
  GLuint white();
  // Whether the texture of that name was found (after a get()).
  bool loaded(const std::string& name) const;
  // Registers decoded RGBA8 pixels (first row at texture coordinate v = 0) under `name`, which
  // get() then returns instead of looking for a file; a texture of that name is replaced.
  void add(const std::string& name, const unsigned char* rgba, int w, int h, bool repeat = true,
           bool nearest = false);

 private:
  GLuint load(const std::string& name);
  std::filesystem::path dir_;
  std::map<std::string, GLuint> textures_;
  GLuint white_ = 0;
};

// Uploads RGBA8 pixels as a mipmapped texture, repeating or clamped at its edges, filtered
// linearly or (for pixel art) magnified to sharp texels.
GLuint upload_rgba(const unsigned char* pixels, int w, int h, bool repeat = true, bool nearest = false);

}  // namespace bl::render
