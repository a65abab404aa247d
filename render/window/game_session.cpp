#include "render/window/game_session.h"

#include <SDL.h>

#include <algorithm>
#include <iostream>

#include "core/engine_start.h"
#include "platform/log/log.h"
#include "platform/runtime/asset_paths.h"
#include "platform/runtime/runtime.h"
#include "platform/runtime/scene_object.h"
#include "platform/vehicle/control_scheme.h"
#include "presentation/bus_hud.h"
#include "render/input/sdl_controls.h"
#include "render/ui/key_press.h"

namespace bl::render {

GameSession::GameSession(WindowSettings settings, std::filesystem::path data_dir)
    : s_(std::move(settings)),
      data_dir_(std::move(data_dir)),
      renderer_(s_.render, assets_dir()),
      audio_(assets_dir() / "sounds") {
  debug_overlay_ = s_.debug_overlay;
  pause_on_focus_loss_ = s_.pause_on_focus_loss;
}

GameSession::~GameSession() = default;

std::string GameSession::open(const WindowOptions& wo) {
  WindowOptions with_samples = wo;
  with_samples.msaa_samples = s_.msaa_samples;
  if (std::string e = window_.open(with_samples); !e.empty()) return e;
  // Multisampling smooths the edges already where the window has it.
  if (window_.samples() > 0) renderer_.settings().fxaa = false;
  if (s_.msaa_samples > 0 && window_.samples() == 0)
    log::info("no multisampling in this window{}", renderer_.settings().fxaa ? ": edges smoothed by a pass" : "");
  else if (window_.samples() > 0)
    log::info("{}x multisampling", window_.samples());
  if (std::string e = renderer_.init(); !e.empty()) return e;
  // CI proves the shaders also build for phones wherever the driver can compile GLSL ES.
  if (const char* check = std::getenv("BUSLANE_CHECK_GLSL_ES"); check && *check == '1') {
    std::string e = renderer_.check_es_shaders();
    std::cout << (e.empty() ? "GLSL ES 3.00: every shader compiles" : "GLSL ES 3.00: " + e) << std::endl;
    if (!e.empty()) return e;
  }
  if (std::string e = painter_.init(window_.sdl(), window_.gl_context(), assets_dir()); !e.empty()) return e;
  audio_.open();
  sdl_controls_ = std::make_unique<SdlControls>();
  controls_ = std::make_unique<vehicle::ControlMapper>(vehicle::load_control_settings(data_dir_));
  return {};
}

void GameSession::attach(Runtime& runtime) { runtime_ = &runtime; }

void GameSession::set_pause_on_focus_loss(bool pause) { pause_on_focus_loss_ = pause; }

glm::ivec2 GameSession::window_size() const {
  int w = 0, h = 0;
  SDL_GetWindowSize(window_.sdl(), &w, &h);
  return {w, h};
}

std::string GameSession::scene_name() const {
  return runtime_ && runtime_->active_scene() ? runtime_->active_scene()->name() : std::string("-");
}

void GameSession::poll_events() {
  SDL_Event e;
  while (SDL_PollEvent(&e)) handle_event(e);
}

void GameSession::handle_event(const SDL_Event& e) {
  painter_.process_event(e);
  input_.handle(e, window_size());
  sdl_controls_->handle(e);
  switch (e.type) {
    case SDL_QUIT:
      quit_ = true;
      break;
    case SDL_WINDOWEVENT:
      if (e.window.event == SDL_WINDOWEVENT_FOCUS_LOST && pause_on_focus_loss_) focus_paused_ = true;
      if (e.window.event == SDL_WINDOWEVENT_FOCUS_GAINED) focus_paused_ = false;
      break;
    case SDL_KEYDOWN:
      if (e.key.repeat) break;
      if (e.key.keysym.sym == SDLK_F11) window_.toggle_fullscreen();
      if (e.key.keysym.sym == SDLK_F3) debug_overlay_ = !debug_overlay_;
      if (e.key.keysym.sym == SDLK_F12) shot_requested_ = true;
      if (e.key.keysym.sym == SDLK_ESCAPE) escape_overlay();
      break;
    default:
      break;
  }
}

void GameSession::step(double dt) {
  PointerState pointer = input_.pointer().next_frame_state();
  // Taps reach the UI as it was drawn last frame, between frames: a binding may change anything.
  // Ads and the consent form lie above the game's UI and take the pointer first.
  bool overlay = overlay_pointer_.update(overlays_, input_.pointer().position(), pointer);
  ui_pointer_.update(ui_items_, input_.pointer().position(), overlay ? PointerState::none : pointer);
  const bool ui_has_pointer = overlay || ui_pointer_.has_pointer() || painter_.wants_pointer();
  input_.apply(runtime_->input(), pointer, ui_has_pointer);
  // Driving (and the walking driver) from the vehicle's control mapping. A tap that the UI took
  // is not also a touch on the pedals.
  vehicle::RawControls raw = sdl_controls_->snapshot(window_.sdl());
  has_accelerometer_ = raw.accelerometer.has_value();
  if (ui_has_pointer)
    std::erase_if(raw.touches, [&](const vehicle::TouchPoint& t) { return t.id < 0 || t.id == input_.pointer_finger(); });
  last_controls_ = controls_->update(raw, control_scheme(), float(dt));
  vehicle::apply_controls(last_controls_);
  if (last_controls_.start_engine)
    if (SceneObject* start = shown_engine_start()) press_like_a_tap(ui_items_, overlays_, start->id());
  if (before_frame) before_frame(runtime_->input());
  const Input::Drive& d = runtime_->input().drive;
  runtime_->input().walk = {d.steer, std::clamp(d.throttle - d.brake, -1.0f, 1.0f)};
  runtime_->frame(dt);
  audio_.sync(*runtime_);
}

void GameSession::draw(float dt) {
  // A rewarded ad counts down only while it is drawn, by the time it is on screen.
  watch_full_screen_ad(dt);
  glm::ivec2 px = window_.drawable_size();
  glm::ivec2 win = window_size();
  const float ww = float(win.x), wh = float(win.y);
  renderer_.render(*runtime_, select_view(*runtime_), px.x, px.y);
  // The UI is laid out in window coordinates; ImGui scales them to pixels on high-DPI screens.
  ui_items_ = collect_ui(*runtime_, ww, wh);
  painter_.begin_frame();
  if (auto mirror = renderer_.mirror_texture()) painter_.draw_mirror(*mirror, ww, wh);
  // The bus's HUD and touch controls lie under the scene's own UI, so its fades, pause panel and
  // loading overlays cover them.
  const vehicle::BusHud hud = vehicle::bus_hud();
  painter_.draw_touch_controls(hud, *controls_, last_controls_, has_accelerometer_, ww, wh);
  painter_.draw_hud(hud, vehicle::hud_hint(hud, controls_->settings()), ww, wh);
  painter_.draw_scene_ui(ui_items_, renderer_.textures(), ui_pointer_.pressed(), CanvasMap(ww, wh).scale());
  painter_.draw_loading_bars(loading_.update(ui_items_, runtime_->time()));
  overlays_ = layout_sdk_overlays(ww, wh);
  painter_.draw_overlays(overlays_, CanvasMap(ww, wh).scale());
  if (debug_overlay_) painter_.draw_debug_overlay(renderer_.stats(), frame_ms_, scene_name(), int(ui_items_.size()));
  ui_commands_ = painter_.end_frame();
}

}  // namespace bl::render
