#pragma once
// Draws the UI with Dear ImGui: the scene's UI elements, the rear-view mirror, the driving HUD
// (speed and gear) and the debug overlay. Owns the ImGui context and its SDL and OpenGL back-ends.
#include <filesystem>
#include <string>
#include <vector>

#include "render/gfx/gl.h"
#include "render/renderer.h"
#include "render/ui/ui_icon.h"
#include "render/ui/loading_bars.h"
#include "render/ui/sdk_overlays.h"
#include "render/ui/ui_layout.h"
#include "render/ui/ui_record.h"

union SDL_Event;
struct SDL_Window;
struct ImFont;
struct ImDrawList;

namespace bl::vehicle {
class ControlMapper;
struct ControlOutput;
struct BusHud;
}  // namespace bl::vehicle

namespace bl::render {

class UiPainter {
 public:
  UiPainter() = default;
  ~UiPainter();
  UiPainter(const UiPainter&) = delete;
  UiPainter& operator=(const UiPainter&) = delete;

  // Sets up ImGui for the window and loads the UI font; returns an error text or empty.
  std::string init(SDL_Window* window, void* gl_context, const std::filesystem::path& assets_dir);
  void process_event(const SDL_Event& e);
  void begin_frame();
  // ImGui wants the mouse (none of its windows takes input now; kept for any that would).
  bool wants_pointer() const;

  void draw_scene_ui(const std::vector<UiItem>& items, TextureCache& textures, Handle<UiElement> pressed, float scale);
  void draw_loading_bars(const std::vector<LoadingBar>& bars);
  void draw_mirror(GLuint texture, float window_w, float window_h);
  // Speed, gear, indicator lamps, where to drive next, the passengers aboard and the hint of the
  // moment (`vehicle::hud_hint`), from the frame's `vehicle::bus_hud()` (gathered once a frame: it
  // walks the scene), when there is a bus in play.
  void draw_hud(const vehicle::BusHud& hud, const std::string& hint, float window_w, float window_h);
  // The touch driving controls of the control scheme (with the horn and the indicators while the
  // bus is driven), lit while held, while the player drives or walks the driver.
  void draw_touch_controls(const vehicle::BusHud& hud, const vehicle::ControlMapper& mapper,
                           const vehicle::ControlOutput& out, bool has_accelerometer, float window_w, float window_h);
  // Ads and the consent form, above everything else.
  void draw_overlays(const OverlayLayout& layout, float scale);
  // The F3 figures, drawn last where they cover no control; taps go through them.
  void draw_debug_overlay(const RenderStats& stats, float frame_ms, const std::string& scene, int ui_items);
  // Renders everything drawn since begin_frame(); returns the number of ImGui draw commands.
  int end_frame();

  ImDrawList* draw_list() const;
  ImFont* font() const { return font_; }
  // Everything drawn since begin_frame(), in drawing order.
  const UiRecord& record() const { return record_; }

 private:
  // Draws a text as draw_text_in() does and records it.
  void text(ImDrawList* list, float size, const Rect& r, const std::string& text, unsigned int color,
            const std::string& align);
  void element(std::string name, const Rect& r, bool interactive, SlotId object = {}, int ui_item = -1,
               int overlay_button = -1);
  // Draws an icon as draw_icon() does and records the word it stands for.
  void icon(ImDrawList* list, Icon which, float cx, float cy, float size, unsigned int ink);

  bool ready_ = false;
  ImFont* font_ = nullptr;
  UiRecord record_;
  glm::vec2 debug_size_{280.0f, 140.0f};  // the debug overlay's size last frame
};

// Draws text inside a rectangle: wrapped at words, aligned left, centre or right, centred
// vertically, and shrunk (to half size at most) when it would not fit. Returns where its lines
// went (empty for no text).
Rect draw_text_in(ImDrawList* list, ImFont* font, float size, const Rect& r, const std::string& text,
                  unsigned int color, const std::string& align);

}  // namespace bl::render
