#include "render/window/run_windowed.h"

#include <SDL.h>

#include <algorithm>
#include <cstdlib>
#include <iostream>

#include "platform/log/log.h"
#include "platform/runtime/asset_paths.h"
#include "platform/runtime/runtime.h"
#include "platform/store/progress_store.h"
#include "platform/vehicle/control_scheme.h"
#include "platform/vehicle/vehicle_camera.h"
#include "render/audio/mixer_audio.h"
#include "render/input/sdl_input.h"
#include "render/renderer.h"
#include "render/ui/ui_painter.h"
#include "render/ui/ui_pointer.h"
#include "render/window/game_window.h"
#include "render/window/screenshot.h"
#include "render/window/sdl_app.h"
#include "render/window/window_settings.h"
#include "vehicle/bus_hud.h"
#include "vehicle/control_mapper.h"
#include "vehicle/sdl/sdl_controls.h"

namespace bl::render {
namespace {

constexpr double kFixedShotStep = 1.0 / 60.0;

class GameSession {
 public:
  GameSession(const WindowedOptions& o, WindowSettings s)
      : o_(o), s_(std::move(s)), renderer_(s_.render, assets_dir()), audio_(assets_dir() / "sounds") {
    debug_overlay_ = s_.debug_overlay;
  }

  int start();
  int play();
  int shoot();

 private:
  void handle_event(const SDL_Event& e);
  void step(double dt);
  void draw(float camera_dt);
  int report_views();
  std::string scene_name() const {
    return runtime_ && runtime_->active_scene() ? runtime_->active_scene()->name() : std::string("-");
  }

  WindowedOptions o_;
  WindowSettings s_;
  GameWindow window_;
  Renderer renderer_;
  UiPainter painter_;
  MixerAudio audio_;
  SdlInput input_;
  std::unique_ptr<vehicle::SdlControls> sdl_controls_;
  std::unique_ptr<vehicle::ControlMapper> controls_;
  vehicle::ControlOutput last_controls_;
  bool has_accelerometer_ = false;
  UiPointer ui_pointer_;
  OverlayPointer overlay_pointer_;
  OverlayLayout overlays_;
  LoadingBars loading_;
  ViewSelector views_;
  std::unique_ptr<Runtime> runtime_;
  std::vector<UiItem> ui_items_;
  bool quit_ = false, focus_paused_ = false, debug_overlay_ = false, shot_requested_ = false;
  float frame_ms_ = 0.0f;
  int ui_commands_ = 0;
};

int GameSession::start() {
  WindowOptions wo;
  wo.width = o_.size ? o_.size->x : s_.width;
  wo.height = o_.size ? o_.size->y : s_.height;
  wo.fullscreen = o_.fullscreen || s_.fullscreen;
  wo.vsync = s_.vsync && o_.screenshot.empty() ? 1 : 0;
  if (std::string e = window_.open(wo); !e.empty()) {
    std::cerr << e << "\n";
    return 2;
  }
  if (std::string e = renderer_.init(); !e.empty()) {
    std::cerr << e << "\n";
    return 2;
  }
  // CI proves the shaders also build for phones wherever the driver can compile GLSL ES.
  if (const char* check = std::getenv("BUSLANE_CHECK_GLSL_ES"); check && *check == '1') {
    std::string e = renderer_.check_es_shaders();
    std::cout << (e.empty() ? "GLSL ES 3.00: every shader compiles" : "GLSL ES 3.00: " + e) << std::endl;
    if (!e.empty()) return 2;
  }
  if (std::string e = painter_.init(window_.sdl(), window_.gl_context(), assets_dir()); !e.empty()) {
    std::cerr << e << "\n";
    return 2;
  }
  audio_.open();
  sdl_controls_ = std::make_unique<vehicle::SdlControls>();
  controls_ = std::make_unique<vehicle::ControlMapper>(vehicle::load_control_settings(o_.data_dir));

  RuntimeOptions ro;
  ro.scenes_dir = o_.scenes_dir;
  ro.store = open_progress_store(o_.store_file);
  ro.app = std::make_unique<SdlApp>();
  runtime_ = std::make_unique<Runtime>(std::move(ro));
  runtime_->app().set_vsync_count(wo.vsync);
  runtime_->on_scene_loaded = [this](const std::string& name) {
    std::cout << "scene: " << name << std::endl;
    views_.reset();
  };
  std::string first = o_.scene;
  if (first.empty()) {
    auto n = runtime_->scene_list().name_at(0);
    if (!n) {
      std::cerr << "the scene list in " << o_.scenes_dir << " is empty\n";
      return 2;
    }
    first = *n;
  }
  if (std::string e = runtime_->load_scene_now(first); !e.empty()) {
    std::cerr << e << "\n";
    return 2;
  }
  return 0;
}

void GameSession::handle_event(const SDL_Event& e) {
  painter_.process_event(e);
  int ww = 0, wh = 0;
  SDL_GetWindowSize(window_.sdl(), &ww, &wh);
  input_.handle(e, {ww, wh});
  sdl_controls_->handle(e);
  switch (e.type) {
    case SDL_QUIT:
      quit_ = true;
      break;
    case SDL_WINDOWEVENT:
      if (e.window.event == SDL_WINDOWEVENT_FOCUS_LOST && s_.pause_on_focus_loss && o_.screenshot.empty())
        focus_paused_ = true;
      if (e.window.event == SDL_WINDOWEVENT_FOCUS_GAINED) focus_paused_ = false;
      break;
    case SDL_KEYDOWN:
      if (e.key.repeat) break;
      if (e.key.keysym.sym == SDLK_F11) window_.toggle_fullscreen();
      if (e.key.keysym.sym == SDLK_F3) debug_overlay_ = !debug_overlay_;
      if (e.key.keysym.sym == SDLK_F12) shot_requested_ = true;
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
  const Input::Drive& d = runtime_->input().drive;
  runtime_->input().walk = {d.steer, std::clamp(d.throttle - d.brake, -1.0f, 1.0f)};
  runtime_->frame(dt);
  audio_.sync(*runtime_);
}

void GameSession::draw(float camera_dt) {
  // A rewarded ad counts down only while it is drawn, by the time it is on screen.
  watch_full_screen_ad(camera_dt);
  glm::ivec2 px = window_.drawable_size();
  int ww = 0, wh = 0;
  SDL_GetWindowSize(window_.sdl(), &ww, &wh);
  renderer_.render(*runtime_, views_.select(*runtime_, camera_dt), px.x, px.y);
  // The UI is laid out in window coordinates; ImGui scales them to pixels on high-DPI screens.
  ui_items_ = collect_ui(*runtime_, float(ww), float(wh));
  painter_.begin_frame();
  if (auto mirror = renderer_.mirror_texture()) painter_.draw_mirror(*mirror, float(ww), float(wh));
  // The bus's HUD and touch controls lie under the scene's own UI, so its fades, pause panel and
  // loading overlays cover them.
  const vehicle::BusHud hud = vehicle::bus_hud();
  painter_.draw_touch_controls(hud, *controls_, last_controls_, has_accelerometer_, float(ww), float(wh));
  painter_.draw_hud(hud, float(ww), float(wh));
  painter_.draw_scene_ui(ui_items_, renderer_.textures(), ui_pointer_.pressed(), CanvasMap(float(ww), float(wh)).scale());
  painter_.draw_loading_bars(loading_.update(ui_items_, runtime_->time()));
  overlays_ = layout_sdk_overlays(float(ww), float(wh));
  painter_.draw_overlays(overlays_, CanvasMap(float(ww), float(wh)).scale());
  if (debug_overlay_) painter_.draw_debug_overlay(renderer_.stats(), frame_ms_, scene_name(), int(ui_items_.size()));
  ui_commands_ = painter_.end_frame();
}

int GameSession::play() {
  const Uint64 freq = SDL_GetPerformanceFrequency();
  Uint64 last = SDL_GetPerformanceCounter();
  double played = 0.0;
  while (!quit_) {
    SDL_Event e;
    while (SDL_PollEvent(&e)) handle_event(e);
    Uint64 now = SDL_GetPerformanceCounter();
    double dt = double(now - last) / double(freq);
    last = now;
    played += dt;
    frame_ms_ = float(dt * 1000.0);
    if (quit_ || (o_.seconds > 0 && played >= o_.seconds)) break;
    audio_.set_paused(focus_paused_);
    if (focus_paused_) {
      // Paused and muted until the window has the focus again; still redrawn, slowly.
      draw(0.0f);
      window_.swap();
      SDL_WaitEventTimeout(nullptr, 100);
      continue;
    }
    // After a stall (a drag of the window, a breakpoint) the game moves on by one short step.
    step(std::min(dt, double(s_.max_frame_seconds)));
    draw(float(std::min(dt, 0.1)));
    if (shot_requested_) {
      shot_requested_ = false;
      std::filesystem::path file = next_screenshot_name(o_.data_dir / "screenshots");
      glm::ivec2 px = window_.drawable_size();
      std::string err = save_screenshot(file, px.x, px.y);
      if (err.empty()) std::cout << "screenshot: " << file.string() << std::endl;
      else log::warn("{}", err);
    }
    window_.swap();
    if (runtime_->app().quit_requested()) break;
  }
  return 0;
}

int GameSession::shoot() {
  // A fixed frame rate makes a shot repeat exactly; the window stays responsive meanwhile.
  const int frames = int(std::lround(o_.after / kFixedShotStep));
  for (int i = 0; i < frames && !quit_; ++i) {
    SDL_Event e;
    while (SDL_PollEvent(&e)) handle_event(e);
    step(kFixedShotStep);
    // What drawing would have tracked: the follow camera and how long overlays have been up.
    views_.select(*runtime_, float(kFixedShotStep));
    int ww = 0, wh = 0;
    SDL_GetWindowSize(window_.sdl(), &ww, &wh);
    loading_.update(collect_ui(*runtime_, float(ww), float(wh)), runtime_->time());
  }
  draw(float(kFixedShotStep));
  glm::ivec2 px = window_.drawable_size();
  if (std::string err = save_screenshot(o_.screenshot, px.x, px.y); !err.empty()) {
    std::cerr << err << "\n";
    return 2;
  }
  const RenderStats& st = renderer_.stats();
  std::cout << "screenshot: " << o_.screenshot.string() << " " << px.x << "x" << px.y << ", scene " << scene_name()
            << ", " << st.draw_calls << " draw calls, " << st.triangles << " triangles, " << ui_commands_
            << " UI draw commands" << std::endl;
  window_.swap();
  return o_.draw_call_report ? report_views() : 0;
}

int GameSession::report_views() {
  // Every view the scene can show: each mode of the vehicle camera when it follows a bus (the
  // cockpit adds the mirror), else the active camera.
  glm::ivec2 px = window_.drawable_size();
  int busiest = 0;
  std::string busiest_name = "none";
  auto measure = [&](const std::string& name) {
    renderer_.render(*runtime_, views_.select(*runtime_, 0.0f), px.x, px.y);
    int calls = renderer_.stats().draw_calls;
    std::cout << "view " << name << ": " << calls << " draw calls" << std::endl;
    if (calls >= busiest) {
      busiest = calls;
      busiest_name = name;
    }
  };
  VehicleCamera* vc = VehicleCamera::instance.get();
  if (vc && vc->is_active()) {
    const int mode = vc->mode;
    const char* names[VehicleCamera::kModes] = {"chase", "cockpit", "high rear"};
    for (int m = 0; m < VehicleCamera::kModes; ++m) {
      vc->mode = m;
      views_.reset();
      measure(names[m]);
    }
    vc->mode = mode;
  } else {
    measure("camera");
  }
  std::cout << "busiest view: " << busiest << " draw calls (" << busiest_name << ")" << std::endl;
  return 0;
}

}  // namespace

int run_windowed(const WindowedOptions& options) {
  if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS | SDL_INIT_GAMECONTROLLER | SDL_INIT_SENSOR) != 0) {
    std::cerr << "cannot start the window system: " << SDL_GetError() << "\n";
    return 2;
  }
  int rc;
  {
    GameSession session(options, read_window_settings());
    rc = session.start();
    if (rc == 0) rc = options.screenshot.empty() ? session.play() : session.shoot();
  }
  SDL_Quit();
  return rc;
}

}  // namespace bl::render
