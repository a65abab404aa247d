#include "render/window/run_windowed.h"

#include <SDL.h>
#include <fmt/format.h>
#ifdef __EMSCRIPTEN__
#include <emscripten.h>
#endif

#include <algorithm>
#include <iostream>
#include <memory>

#include "platform/log/log.h"
#include "platform/runtime/runtime.h"
#include "platform/scenario/path.h"
#include "platform/store/progress_store.h"
#include "platform/vehicle/vehicle_camera.h"
#include "render/window/game_session.h"
#include "render/window/screenshot.h"
#include "render/window/sdl_app.h"

namespace bl::render {
namespace {

constexpr double kFixedShotStep = 1.0 / 60.0;

std::string scene_name(Runtime& rt) { return rt.active_scene() ? rt.active_scene()->name() : std::string("-"); }

// The player's game, one frame a call: the desktop loops over it, the browser calls it once a
// repaint. Frames come as fast as the display takes them, on the wall clock.
class PlayLoop {
 public:
  PlayLoop(GameSession& session, const WindowedOptions& o, float max_frame_seconds)
      : session_(session), o_(o), max_frame_seconds_(max_frame_seconds), last_(SDL_GetPerformanceCounter()) {}

  // False once the game is over: the player quit, or the time asked for has been played.
  bool frame() {
    GameSession& session = session_;
    session.poll_events();
    const Uint64 now = SDL_GetPerformanceCounter();
    const double dt = double(now - last_) / double(SDL_GetPerformanceFrequency());
    last_ = now;
    played_ += dt;
    session.set_frame_ms(float(dt * 1000.0));
    if (session.quit_requested() || (o_.seconds > 0 && played_ >= o_.seconds)) return false;
    session.set_audio_paused(session.focus_paused());
    if (session.focus_paused()) {
      // Paused and muted until the window has the focus again; still redrawn, slowly (a browser
      // slows a page it does not show by itself, and its loop must not wait).
      session.draw(0.0f);
      session.swap();
#ifndef __EMSCRIPTEN__
      SDL_WaitEventTimeout(nullptr, 100);
#endif
      return true;
    }
    // After a stall (a drag of the window, a breakpoint) the game moves on by one short step.
    session.step(std::min(dt, double(max_frame_seconds_)));
    session.draw(float(std::min(dt, 0.1)));
    if (session.take_screenshot_request()) {
      std::filesystem::path file = next_screenshot_name(o_.data_dir / "screenshots");
      glm::ivec2 px = session.window().drawable_size();
      std::string err = save_screenshot(file, px.x, px.y);
      if (err.empty()) std::cout << "screenshot: " << file.string() << std::endl;
      else log::warn("{}", err);
    }
    session.swap();
    return !session.runtime().app().quit_requested();
  }

 private:
  GameSession& session_;
  const WindowedOptions& o_;
  float max_frame_seconds_;
  Uint64 last_;
  double played_ = 0.0;
};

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

// A game in the window: the session, the runtime it shows and feeds, and what they were opened
// with. The browser keeps one alive between frames, so it lives on the heap.
struct WindowedGame {
  WindowedGame(const WindowedOptions& o, WindowSettings s)
      : options(o), settings(s), session(std::move(s), o.data_dir) {}
  WindowedOptions options;
  WindowSettings settings;
  GameSession session;
  std::unique_ptr<Runtime> runtime;
};

// Opens the window and loads the first scene; nothing (the reason on stderr) when it could not.
std::unique_ptr<WindowedGame> open_game(const WindowedOptions& o) {
  auto game = std::make_unique<WindowedGame>(o, read_window_settings());
  GameSession& session = game->session;
  WindowOptions wo;
  wo.width = o.size ? o.size->x : game->settings.width;
  wo.height = o.size ? o.size->y : game->settings.height;
  wo.fullscreen = o.fullscreen || game->settings.fullscreen;
  wo.vsync = game->settings.vsync && o.screenshot.empty() ? 1 : 0;
  if (std::string e = session.open(wo); !e.empty()) {
    std::cerr << e << "\n";
    return nullptr;
  }
  if (!o.screenshot.empty()) session.set_pause_on_focus_loss(false);

  RuntimeOptions ro;
  ro.scenes_dir = o.scenes_dir;
  ro.store = open_progress_store(o.store_file);
  ro.app = std::make_unique<SdlApp>();
  game->runtime = std::make_unique<Runtime>(std::move(ro));
  Runtime& runtime = *game->runtime;
  runtime.app().set_vsync_count(wo.vsync);
  runtime.on_scene_loaded = [](const std::string& name) { std::cout << "scene: " << name << std::endl; };
  session.attach(runtime);
  std::string first = o.scene;
  if (first.empty()) {
    auto n = runtime.scene_list().name_at(0);
    if (!n) {
      std::cerr << "the scene list in " << o.scenes_dir << " is empty\n";
      return nullptr;
    }
    first = *n;
  }
  if (std::string e = runtime.load_scene_now(first); !e.empty()) {
    std::cerr << e << "\n";
    return nullptr;
  }
  return game;
}

#ifdef __EMSCRIPTEN__
// The game in a browser page: it owns itself from main's return until the player quits.
struct BrowserGame {
  std::unique_ptr<WindowedGame> game;
  PlayLoop loop;
};

// The page's game while it runs (the page has one), for bl_drawn_element.
BrowserGame* page_game = nullptr;

void browser_frame(void* p) {
  auto* g = static_cast<BrowserGame*>(p);
  if (g->loop.frame()) return;
  emscripten_cancel_main_loop();
  page_game = nullptr;
  delete g;
  SDL_Quit();
  std::cout << "the game is over" << std::endl;
}
#endif

}  // namespace

#ifdef __EMSCRIPTEN__
// For the page's tests, which tap what the player sees: where the last frame drew the element
// `name` (a scene UI object or one of the painter's own pieces), as "x y w h" in the page's CSS
// pixels; empty when it was not drawn.
extern "C" EMSCRIPTEN_KEEPALIVE const char* bl_drawn_element(const char* name) {
  static std::string answer;
  answer.clear();
  if (!page_game || !name) return answer.c_str();
  for (const DrawnElement& e : page_game->game->session.painter().record().elements)
    if (e.name == name) {
      answer = fmt::format("{} {} {} {}", e.rect.x, e.rect.y, e.rect.w, e.rect.h);
      break;
    }
  return answer.c_str();
}

// A value of the running game, named as the scenarios name them (`prefs.mony`, `scene`,
// `BusDashboard.wheelTurn`), as JSON; empty when the path names nothing readable now.
extern "C" EMSCRIPTEN_KEEPALIVE const char* bl_game_value(const char* path) {
  static std::string answer;
  answer.clear();
  if (!page_game || !path) return answer.c_str();
  try {
    answer = scenario::PathEvaluator{}.value(path).dump();
  } catch (const std::exception&) {
  }
  return answer.c_str();
}

// The texts the last frame drew, one a line (what the player reads: the coins, the speed).
extern "C" EMSCRIPTEN_KEEPALIVE const char* bl_drawn_texts() {
  static std::string answer;
  answer.clear();
  if (!page_game) return answer.c_str();
  for (const DrawnText& t : page_game->game->session.painter().record().texts) answer += t.text + "\n";
  return answer.c_str();
}
#endif

int run_windowed(const WindowedOptions& options) {
  if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS | SDL_INIT_GAMECONTROLLER | SDL_INIT_SENSOR) != 0) {
    std::cerr << "cannot start the window system: " << SDL_GetError() << "\n";
    return 2;
  }
  std::unique_ptr<WindowedGame> game = open_game(options);
  int rc = 2;
  if (game && !options.screenshot.empty()) {
    rc = shoot(game->session, game->options);
  } else if (game) {
#ifdef __EMSCRIPTEN__
    // No blocking loop in a page: the browser calls a frame on every repaint, after main returns.
    const WindowedOptions& o = game->options;
    const float max_frame = game->settings.max_frame_seconds;
    GameSession& session = game->session;
    auto* g = new BrowserGame{std::move(game), PlayLoop(session, o, max_frame)};
    page_game = g;
    emscripten_set_main_loop_arg(browser_frame, g, 0, false);
    return 0;
#else
    PlayLoop loop(game->session, game->options, game->settings.max_frame_seconds);
    while (loop.frame()) {
    }
    rc = 0;
#endif
  }
  game.reset();
  SDL_Quit();
  return rc;
}

}  // namespace bl::render
