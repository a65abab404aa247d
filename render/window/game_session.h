#pragma once
// One game in the window: the window with its renderer, UI painter, audio and controls, feeding
// and showing a runtime. The player's game loop (run_windowed) and the scenario runner in the
// window (render/scenario) drive it the same way, frame by frame:
//
//   session.poll_events();  session.step(dt);  session.draw(dt);  session.swap();
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "render/audio/mixer_audio.h"
#include "render/input/sdl_input.h"
#include "render/renderer.h"
#include "render/ui/loading_bars.h"
#include "render/ui/sdk_overlays.h"
#include "render/ui/ui_painter.h"
#include "render/ui/ui_pointer.h"
#include "render/window/game_window.h"
#include "render/window/window_settings.h"
#include "vehicle/control_mapper.h"

namespace bl {
class Input;
class Runtime;
}  // namespace bl

union SDL_Event;

namespace bl::render {

class SdlControls;

class GameSession {
 public:
  GameSession(WindowSettings settings, std::filesystem::path data_dir);
  ~GameSession();
  GameSession(const GameSession&) = delete;
  GameSession& operator=(const GameSession&) = delete;

  // Opens the window, the renderer, the UI painter, the audio device and the controls; returns
  // an error text or empty.
  std::string open(const WindowOptions& options);
  // The runtime this window shows and feeds from now on (it must outlive the session's use).
  void attach(Runtime& runtime);

  // Every event SDL has for the window, SDL's own and those pushed into its queue.
  void poll_events();
  // The devices into the runtime's Input, then the runtime's frame of `dt` unscaled seconds.
  void step(double dt);
  // The 3D view and the UI; `dt` counts the ads on screen down.
  void draw(float dt);
  void swap() { window_.swap(); }

  // Laid over the devices' input right before each frame (a scenario's scripted input).
  std::function<void(Input&)> before_frame;

  // Whether losing the focus pauses the game (a player's game does; shots and scenarios never).
  void set_pause_on_focus_loss(bool pause);
  bool quit_requested() const { return quit_; }
  bool focus_paused() const { return focus_paused_; }
  // F12 was pressed since the last call.
  bool take_screenshot_request() { return std::exchange(shot_requested_, false); }
  void set_frame_ms(float ms) { frame_ms_ = ms; }
  void set_audio_paused(bool paused) { audio_.set_paused(paused); }

  Runtime& runtime() { return *runtime_; }
  GameWindow& window() { return window_; }
  Renderer& renderer() { return renderer_; }
  LoadingBars& loading() { return loading_; }
  const UiPainter& painter() const { return painter_; }
  // The scene UI and the overlays as the last frame drew them: what the next taps hit.
  const std::vector<UiItem>& ui_items() const { return ui_items_; }
  const OverlayLayout& overlays() const { return overlays_; }
  // The window's size in window coordinates (the UI's), which may differ from its pixels.
  glm::ivec2 window_size() const;
  int ui_commands() const { return ui_commands_; }

 private:
  void handle_event(const SDL_Event& e);
  std::string scene_name() const;

  WindowSettings s_;
  std::filesystem::path data_dir_;
  GameWindow window_;
  Renderer renderer_;
  UiPainter painter_;
  MixerAudio audio_;
  SdlInput input_;
  std::unique_ptr<SdlControls> sdl_controls_;
  std::unique_ptr<vehicle::ControlMapper> controls_;
  vehicle::ControlOutput last_controls_;
  bool has_accelerometer_ = false;
  bool pause_on_focus_loss_ = true;
  UiPointer ui_pointer_;
  OverlayPointer overlay_pointer_;
  OverlayLayout overlays_;
  LoadingBars loading_;
  Runtime* runtime_ = nullptr;
  std::vector<UiItem> ui_items_;
  bool quit_ = false, focus_paused_ = false, debug_overlay_ = false, shot_requested_ = false;
  float frame_ms_ = 0.0f;
  int ui_commands_ = 0;
};

}  // namespace bl::render
