#pragma once
// The "window" section of assets/settings.json: the window and renderer defaults.
#include "render/renderer.h"

namespace bl::render {

struct WindowSettings {
  int width = 1280, height = 720;
  bool fullscreen = false;
  bool vsync = true;
  bool pause_on_focus_loss = true;  // pause and mute while another window has the focus
  bool debug_overlay = false;       // F3 toggles it
  float max_frame_seconds = 0.1f;   // a frame after a stall advances the game at most this much
  int msaa_samples = 0;             // multisampling asked of the window (0, 2, 4, 8); 0: none
  RenderSettings render;
};

WindowSettings read_window_settings();

}  // namespace bl::render
