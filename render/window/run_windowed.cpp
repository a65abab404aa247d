#include "render/window/run_windowed.h"

#include <SDL.h>

#include <algorithm>
#include <iostream>

#include "platform/log/log.h"
#include "platform/runtime/runtime.h"
#include "platform/store/progress_store.h"
#include "platform/vehicle/vehicle_camera.h"
#include "render/window/game_session.h"
#include "render/window/screenshot.h"
#include "render/window/sdl_app.h"

namespace bl::render {
namespace {

constexpr double kFixedShotStep = 1.0 / 60.0;

std::string scene_name(Runtime& rt) { return rt.active_scene() ? rt.active_scene()->name() : std::string("-"); }

// The player's game: frames as fast as the display takes them, on the wall clock.
int play(GameSession& session, const WindowedOptions& o, float max_frame_seconds) {
  const Uint64 freq = SDL_GetPerformanceFrequency();
  Uint64 last = SDL_GetPerformanceCounter();
  double played = 0.0;
  while (!session.quit_requested()) {
    session.poll_events();
    Uint64 now = SDL_GetPerformanceCounter();
    double dt = double(now - last) / double(freq);
    last = now;
    played += dt;
    session.set_frame_ms(float(dt * 1000.0));
    if (session.quit_requested() || (o.seconds > 0 && played >= o.seconds)) break;
    session.set_audio_paused(session.focus_paused());
    if (session.focus_paused()) {
      // Paused and muted until the window has the focus again; still redrawn, slowly.
      session.draw(0.0f);
      session.swap();
      SDL_WaitEventTimeout(nullptr, 100);
      continue;
    }
    // After a stall (a drag of the window, a breakpoint) the game moves on by one short step.
    session.step(std::min(dt, double(max_frame_seconds)));
    session.draw(float(std::min(dt, 0.1)));
    if (session.take_screenshot_request()) {
      std::filesystem::path file = next_screenshot_name(o.data_dir / "screenshots");
      glm::ivec2 px = session.window().drawable_size();
      std::string err = save_screenshot(file, px.x, px.y);
      if (err.empty()) std::cout << "screenshot: " << file.string() << std::endl;
      else log::warn("{}", err);
    }
    session.swap();
    if (session.runtime().app().quit_requested()) break;
  }
  return 0;
}

// Every view the scene can show: each mode of the vehicle camera when it follows a bus (the
// cockpit adds the mirror), else the active camera.
int report_views(GameSession& session) {
  Runtime& rt = session.runtime();
  glm::ivec2 px = session.window().drawable_size();
  int busiest = 0, most_triangles = 0;
  std::string busiest_name = "none";
  auto measure = [&](const std::string& name) {
    session.renderer().render(rt, select_view(rt), px.x, px.y);
    const int calls = session.renderer().stats().draw_calls;
    const int triangles = session.renderer().stats().triangles;
    std::cout << "view " << name << ": " << calls << " draw calls, " << triangles << " triangles" << std::endl;
    most_triangles = std::max(most_triangles, triangles);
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
      measure(names[m]);
    }
    vc->mode = mode;
  } else {
    measure("camera");
  }
  std::cout << "busiest view: " << busiest << " draw calls (" << busiest_name << ")" << std::endl;
  std::cout << "most triangles of a view: " << most_triangles << std::endl;
  return 0;
}

// A fixed frame rate makes a shot repeat exactly; the window stays responsive meanwhile.
int shoot(GameSession& session, const WindowedOptions& o) {
  Runtime& rt = session.runtime();
  const int frames = int(std::lround(o.after / kFixedShotStep));
  for (int i = 0; i < frames && !session.quit_requested(); ++i) {
    session.poll_events();
    session.step(kFixedShotStep);
    // What drawing would have tracked: how long overlays have been up.
    glm::ivec2 win = session.window_size();
    session.loading().update(collect_ui(rt, float(win.x), float(win.y)), rt.time());
  }
  session.draw(float(kFixedShotStep));
  glm::ivec2 px = session.window().drawable_size();
  if (std::string err = save_screenshot(o.screenshot, px.x, px.y); !err.empty()) {
    std::cerr << err << "\n";
    return 2;
  }
  const RenderStats& st = session.renderer().stats();
  std::cout << "screenshot: " << o.screenshot.string() << " " << px.x << "x" << px.y << ", scene " << scene_name(rt)
            << ", " << st.draw_calls << " draw calls, " << st.triangles << " triangles, " << session.ui_commands()
            << " UI draw commands" << std::endl;
  session.swap();
  return o.draw_call_report ? report_views(session) : 0;
}

int run_session(const WindowedOptions& o) {
  WindowSettings settings = read_window_settings();
  const float max_frame_seconds = settings.max_frame_seconds;
  GameSession session(settings, o.data_dir);
  WindowOptions wo;
  wo.width = o.size ? o.size->x : settings.width;
  wo.height = o.size ? o.size->y : settings.height;
  wo.fullscreen = o.fullscreen || settings.fullscreen;
  wo.vsync = settings.vsync && o.screenshot.empty() ? 1 : 0;
  if (std::string e = session.open(wo); !e.empty()) {
    std::cerr << e << "\n";
    return 2;
  }
  if (!o.screenshot.empty()) session.set_pause_on_focus_loss(false);

  RuntimeOptions ro;
  ro.scenes_dir = o.scenes_dir;
  ro.store = open_progress_store(o.store_file);
  ro.app = std::make_unique<SdlApp>();
  Runtime runtime(std::move(ro));
  runtime.app().set_vsync_count(wo.vsync);
  runtime.on_scene_loaded = [](const std::string& name) { std::cout << "scene: " << name << std::endl; };
  session.attach(runtime);
  std::string first = o.scene;
  if (first.empty()) {
    auto n = runtime.scene_list().name_at(0);
    if (!n) {
      std::cerr << "the scene list in " << o.scenes_dir << " is empty\n";
      return 2;
    }
    first = *n;
  }
  if (std::string e = runtime.load_scene_now(first); !e.empty()) {
    std::cerr << e << "\n";
    return 2;
  }
  return o.screenshot.empty() ? play(session, o, max_frame_seconds) : shoot(session, o);
}

}  // namespace

int run_windowed(const WindowedOptions& options) {
  if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS | SDL_INIT_GAMECONTROLLER | SDL_INIT_SENSOR) != 0) {
    std::cerr << "cannot start the window system: " << SDL_GetError() << "\n";
    return 2;
  }
  int rc = run_session(options);
  SDL_Quit();
  return rc;
}

}  // namespace bl::render
