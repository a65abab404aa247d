/*
 * Builds the window and renderer settings from the "window" section of the settings. A field keeps
 * its struct default unless the section holds a value of the right JSON type, and numbers are then
 * clamped, so a bad entry cannot stop the game from starting.
 */
#include "render/window/window_settings.h"

#include <algorithm>

#include "platform/runtime/settings.h"

namespace bl::render {

WindowSettings read_window_settings() {
  const nlohmann::json& j = settings_section("window");
  WindowSettings s;
  // The fallback's type decides the type read: with an int default 1280.7 reads as 1280, a float
  // default keeps the fraction. A missing key or a text such as "1280" gives the fallback.
  auto num = [&](const char* key, auto fallback) {
    auto it = j.find(key);
    return it != j.end() && it->is_number() ? it->get<decltype(fallback)>() : fallback;
  };
  auto flag = [&](const char* key, bool fallback) {
    auto it = j.find(key);
    return it != j.end() && it->is_boolean() ? it->get<bool>() : fallback;
  };
  // Out of range means the nearest bound, not the default: a width of 100 becomes 320.
  s.width = std::clamp(num("width", s.width), 320, 7680);
  s.height = std::clamp(num("height", s.height), 200, 4320);
  s.fullscreen = flag("fullscreen", s.fullscreen);
  s.vsync = flag("vsync", s.vsync);
  s.pause_on_focus_loss = flag("pauseOnFocusLoss", s.pause_on_focus_loss);
  s.debug_overlay = flag("debugOverlay", s.debug_overlay);
  // The lower bound stays above zero because PlayLoop steps by at most this much: at 0 the game
  // would stand still.
  s.max_frame_seconds = std::clamp(num("maxFrameSeconds", s.max_frame_seconds), 0.01f, 1.0f);
  s.msaa_samples = std::clamp(num("msaaSamples", s.msaa_samples), 0, 16);
  RenderSettings& r = s.render;
  r.fxaa = flag("fxaa", r.fxaa);
  r.shadows = flag("shadows", r.shadows);
  r.shadow_map_size = std::clamp(num("shadowMapSize", r.shadow_map_size), 256, 8192);
  r.shadow_distance = std::clamp(num("shadowDistance", r.shadow_distance), 10.0f, 1000.0f);
  r.near_shadows = flag("nearShadows", r.near_shadows);
  r.rear_mirror = flag("rearMirror", r.rear_mirror);
  r.mirror_width = std::clamp(num("mirrorWidth", r.mirror_width), 64, 2048);
  r.mirror_height = std::clamp(num("mirrorHeight", r.mirror_height), 32, 1024);
  r.batch_cell = std::clamp(num("batchCellMetres", r.batch_cell), 10.0f, 10000.0f);
  return s;
}

}  // namespace bl::render
