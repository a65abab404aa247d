#include "render/window/sdl_app.h"

#include <SDL.h>

#include "platform/log/log.h"

namespace bl::render {

void SdlApp::launch_link(const std::string& url) {
  // App::open_link has already refused anything but http and https.
  if (SDL_OpenURL(url.c_str()) != 0) log::warn("could not open the link '{}': {}", url, SDL_GetError());
}

void SdlApp::set_sleep_timeout(SleepTimeout t) {
  App::set_sleep_timeout(t);
  if (t == SleepTimeout::never) SDL_DisableScreenSaver();
  else SDL_EnableScreenSaver();
}

void SdlApp::set_vsync_count(int n) {
  App::set_vsync_count(n);
#ifndef __EMSCRIPTEN__
  // A page is drawn once a repaint whatever the count: the browser keeps the pace.
  if (SDL_GL_GetCurrentContext()) apply_swap_interval(n);
#endif
}

int apply_swap_interval(int vsync_count) {
  if (vsync_count <= 0) {
    SDL_GL_SetSwapInterval(0);
    return 0;
  }
  if (SDL_GL_SetSwapInterval(-1) == 0) return -1;  // adaptive: late frames tear instead of waiting
  SDL_GL_SetSwapInterval(1);
  return 1;
}

}  // namespace bl::render
