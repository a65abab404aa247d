#include "render/window/game_window.h"

#include <SDL.h>

#include "render/gfx/gl.h"
#include "render/window/sdl_app.h"

namespace bl::render {

GameWindow::~GameWindow() {
  if (context_) SDL_GL_DeleteContext(context_);
  if (window_) SDL_DestroyWindow(window_);
}

std::string GameWindow::open(const WindowOptions& o) {
#ifdef __EMSCRIPTEN__
  // OpenGL ES 3.0 is WebGL 2 in the browser.
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_ES);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 0);
  const char* context_name = "WebGL 2";
#else
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
  const char* context_name = "OpenGL 3.3 core";
#endif
  SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
  SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
  Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
  if (o.fullscreen) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
  auto create = [&](int samples) -> std::string {
    SDL_GL_SetAttribute(SDL_GL_MULTISAMPLEBUFFERS, samples > 0 ? 1 : 0);
    SDL_GL_SetAttribute(SDL_GL_MULTISAMPLESAMPLES, samples > 0 ? samples : 0);
    window_ = SDL_CreateWindow(o.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, o.width, o.height, flags);
    if (!window_) return std::string("cannot open the window: ") + SDL_GetError();
    context_ = SDL_GL_CreateContext(window_);
    if (context_) return {};
    std::string e = std::string("cannot create an ") + context_name + " context: " + SDL_GetError();
    SDL_DestroyWindow(window_);
    window_ = nullptr;
    return e;
  };
  // A display without multisampled visuals, or a context that refuses them, still gets a window:
  // without multisampling (the renderer smooths edges another way then).
  std::string error = create(o.msaa_samples);
  if (!error.empty() && o.msaa_samples > 0) error = create(0);
  if (!error.empty()) return error;
  fullscreen_ = o.fullscreen;
  windowed_ = {o.width, o.height};
  SDL_GL_MakeCurrent(window_, context_);
  GLint samples = 0;
  glGetIntegerv(GL_SAMPLES, &samples);
  samples_ = samples > 1 ? samples : 0;
#ifndef __EMSCRIPTEN__
  // The browser paces the frames itself (one a repaint) once the frame loop runs.
  apply_swap_interval(o.vsync);
#endif
  return {};
}

glm::ivec2 GameWindow::drawable_size() const {
  int w = 0, h = 0;
  SDL_GL_GetDrawableSize(window_, &w, &h);
  return {w, h};
}

void GameWindow::toggle_fullscreen() {
  fullscreen_ = !fullscreen_;
  if (fullscreen_) SDL_GetWindowSize(window_, &windowed_.x, &windowed_.y);
  SDL_SetWindowFullscreen(window_, fullscreen_ ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0);
  // Where no window manager puts it back, the window keeps the screen's size after fullscreen
  // (and the UI lays out for a screen it no longer has): ask for the size it had.
  if (!fullscreen_ && windowed_.x > 0 && windowed_.y > 0) SDL_SetWindowSize(window_, windowed_.x, windowed_.y);
}

void GameWindow::swap() { SDL_GL_SwapWindow(window_); }

}  // namespace bl::render
