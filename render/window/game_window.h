#pragma once
// The game's window with its OpenGL 3.3 core context (WebGL 2 in the browser, in the page's
// canvas): resizable, desktop fullscreen on request.
#include <glm/glm.hpp>

#include <string>

struct SDL_Window;

namespace bl::render {

struct WindowOptions {
  int width = 1280, height = 720;
  bool fullscreen = false;
  int vsync = 1;
  int msaa_samples = 0;  // multisampled antialiasing asked of the context; 0: none
  std::string title = "buslane";
};

class GameWindow {
 public:
  GameWindow() = default;
  ~GameWindow();
  GameWindow(const GameWindow&) = delete;
  GameWindow& operator=(const GameWindow&) = delete;

  // Opens the window and makes its context current; returns an error text or empty.
  std::string open(const WindowOptions& o);
  SDL_Window* sdl() const { return window_; }
  void* gl_context() const { return context_; }
  // The size in pixels that rendering covers.
  glm::ivec2 drawable_size() const;
  void toggle_fullscreen();
  bool fullscreen() const { return fullscreen_; }
  void swap();
  // The samples a pixel of the window has: 0 when the context gave no multisampling.
  int samples() const { return samples_; }

 private:
  SDL_Window* window_ = nullptr;
  void* context_ = nullptr;
  bool fullscreen_ = false;
  int samples_ = 0;
  glm::ivec2 windowed_{0, 0};  // the size to come back to from fullscreen
};

}  // namespace bl::render
