/*
 * Draws the 2D layer of a frame with ImGui and keeps a record of the texts and elements drawn and
 * where they landed. init comes first; then each frame runs begin_frame, the draw calls and
 * end_frame. Scene UI, loading bars, mirror, HUD and touch controls share ImGui's background list,
 * where a later call covers an earlier one, while the SDK overlays go to the foreground list above
 * the ImGui windows. The helpers text, icon and element fill the record, and draw_debug_overlay
 * reads it back to find a free spot, so it has to run after the drawing it should avoid.
 */
#include "render/ui/ui_painter.h"

#include <SDL.h>
#include <backends/imgui_impl_opengl3.h>
#include <backends/imgui_impl_sdl.h>
#include <imgui.h>

#include <algorithm>
#include <cmath>

#include "platform/log/log.h"
#include "platform/runtime/runtime.h"
#include "platform/runtime/scene_object.h"
#include "platform/ui/ui.h"
#include "platform/vehicle/control_scheme.h"
#include "presentation/bus_hud.h"
#include "render/ui/clear_spot.h"
#include "render/ui/ui_icon.h"
#include "vehicle/control_mapper.h"

namespace bl::render {
namespace {

// Glyphs are rasterised once at this size and scaled: sharp up to about twice the reference.
constexpr float kFontPixels = 48.0f;

// `alpha` multiplies the colour's own alpha, so 0 makes any colour invisible; button captions in
// draw_scene_ui are hidden that way.
ImU32 to_color(const glm::vec4& c, float alpha = 1.0f) {
  return ImGui::ColorConvertFloat4ToU32(ImVec4(c.r, c.g, c.b, std::clamp(c.a * alpha, 0.0f, 1.0f)));
}

// The weights add up to 1: white gives 1, pure green 0.7152 and pure blue 0.0722, so a green
// button gets dark ink and a blue one white.
float luminance(const glm::vec4& c) { return 0.2126f * c.r + 0.7152f * c.g + 0.0722f * c.b; }

// The OpenGL back-end takes a texture's name in place of a pointer; going through intptr_t widens
// the 32-bit name to pointer size first.
ImTextureID texture_id(GLuint t) { return reinterpret_cast<ImTextureID>(static_cast<intptr_t>(t)); }

// The game's own copy wins over the system's. An empty path means neither exists, and init then
// falls back to the built-in font.
std::filesystem::path find_font(const std::filesystem::path& assets_dir) {
  for (const auto& p : {assets_dir / "fonts" / "DejaVuSans.ttf",
                        std::filesystem::path("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf")})
    if (std::filesystem::is_regular_file(p)) return p;
  return {};
}

}  // namespace

// The back-ends go before the context because their shutdown still uses it, and the OpenGL context
// must still be alive for the renderer to delete its objects.
UiPainter::~UiPainter() {
  if (!ready_) return;
  ImGui_ImplOpenGL3_Shutdown();
  ImGui_ImplSDL2_Shutdown();
  ImGui::DestroyContext();
}

// Returns an empty string on success and otherwise the reason for the failure. A missing font is
// only a warning; a back-end that does not start is an error.
std::string UiPainter::init(SDL_Window* window, void* gl_context, const std::filesystem::path& assets_dir) {
  IMGUI_CHECKVERSION();
  ImGui::CreateContext();
  ImGuiIO& io = ImGui::GetIO();
  io.IniFilename = nullptr;  // nothing of the UI is remembered between runs
  io.LogFilename = nullptr;
  ImGui::StyleColorsDark();
  ImGui::GetStyle().WindowRounding = 6.0f;
  std::filesystem::path font = find_font(assets_dir);
  if (!font.empty()) {
    ImFontConfig cfg;
    cfg.OversampleH = 2;
    // Latin, punctuation, arrows, geometric shapes and the symbols block: the HUD's music button
    // is a note (U+266B), an ad offer's mark a play sign (U+25B6).
    static const ImWchar kRanges[] = {0x0020, 0x00FF, 0x2000, 0x206F, 0x2190, 0x21FF, 0x25A0, 0x25FF, 0x2600, 0x26FF, 0};
    // kRanges is static because ImGui keeps the pointer and reads it when the atlas is built,
    // after init has returned. A character outside these ranges has no glyph of its own, so a new
    // symbol in a caption needs its block added here.
    font_ = io.Fonts->AddFontFromFileTTF(font.string().c_str(), kFontPixels, &cfg, kRanges);
  }
  // Reached both when no file was found and when loading one gave null.
  if (!font_) {
    log::warn("no DejaVu Sans font in {} or the system's fonts; the UI uses ImGui's small built-in font",
              (assets_dir / "fonts").string());
    font_ = io.Fonts->AddFontDefault();
  }
  // Serves the debug window, which names no font. With the 48-pixel font the global scale below is
  // 16 / 48, a third; scene and HUD text is unaffected, as it passes its font and size explicitly.
  io.FontDefault = font_;
  // The debug overlay's text size (a font's own size is known only once the atlas is built).
  io.FontGlobalScale = 16.0f / (font_->ConfigData ? font_->ConfigData->SizePixels : kFontPixels);
  if (!ImGui_ImplSDL2_InitForOpenGL(window, gl_context)) return "ImGui cannot use the SDL window";
#ifdef __EMSCRIPTEN__
  // The back-end puts this line at the head of its shaders: browsers run GLSL ES, the desktop
  // core-profile GLSL.
  const char* glsl = "#version 300 es";
#else
  const char* glsl = "#version 330 core";
#endif
  if (!ImGui_ImplOpenGL3_Init(glsl)) return "ImGui cannot use the OpenGL context";
  // Set only once both back-ends run, since the destructor shuts both down on the strength of it.
  ready_ = true;
  return {};
}

void UiPainter::process_event(const SDL_Event& e) { ImGui_ImplSDL2_ProcessEvent(&e); }

// The record covers one frame, so it must be read before the next call here. The back-ends go
// first because they supply the window size, time step and mouse state that ImGui::NewFrame works
// from.
void UiPainter::begin_frame() {
  record_.clear();
  ImGui_ImplOpenGL3_NewFrame();
  ImGui_ImplSDL2_NewFrame();
  ImGui::NewFrame();
}

// Speaks only for ImGui's own windows. Scene buttons and touch controls are bare shapes to ImGui,
// so their hits are found elsewhere, from the layout. The answer is settled in begin_frame.
bool UiPainter::wants_pointer() const { return ImGui::GetIO().WantCaptureMouse; }

ImDrawList* UiPainter::draw_list() const { return ImGui::GetBackgroundDrawList(); }

// Returns the number of ImGui draw commands. Shapes that share a texture and clip rectangle are
// batched into one, so this is not the number of elements.
int UiPainter::end_frame() {
  ImGui::Render();
  ImDrawData* data = ImGui::GetDrawData();
  int commands = 0;
  for (int i = 0; i < data->CmdListsCount; ++i) commands += data->CmdLists[i]->CmdBuffer.Size;
  ImGui_ImplOpenGL3_RenderDrawData(data);
  return commands;
}

// Wraps the text at a trial size, and if the lines are too tall for the box shrinks the size and
// wraps again, down to half. The block is centred vertically, each line is aligned by itself, and
// the returned rectangle is what callers record. Empty text or a size of zero draws nothing and
// returns an empty rectangle.
Rect draw_text_in(ImDrawList* list, ImFont* font, float size, const Rect& r, const std::string& text,
                  unsigned int color, const std::string& align) {
  if (text.empty() || size <= 0.0f) return {};
  const char* begin = text.c_str();
  const char* end = begin + text.size();
  // Break into lines at words; shrink until the lines fit the height.
  std::vector<std::pair<const char*, const char*>> lines;
  float s = size;
  // Six tries are just enough: the sizes run 1, 0.85, 0.72, 0.61, 0.52 and then 0.5 of the
  // original, where the floor ends the loop. It therefore leaves by the break, with `lines`
  // wrapped for the final `s`.
  for (int attempt = 0; attempt < 6; ++attempt) {
    lines.clear();
    float scale = s / font->FontSize;
    for (const char* p = begin; p < end;) {
      const char* nl = std::find(p, end, '\n');
      const char* stop = font->CalcWordWrapPositionA(scale, p, nl, std::max(r.w, 1.0f));
      // In a box too narrow for one character the wrap stops where it began, and a forced step
      // keeps the loop moving. On a newline it stays put instead, which yields an empty line, so
      // blank lines keep their height.
      if (stop == p) stop = std::min(nl, p + 1);
      const char* line_end = stop;
      while (line_end > p && (line_end[-1] == ' ')) --line_end;
      lines.emplace_back(p, line_end);
      p = stop;
      while (p < end && *p == ' ') ++p;
      if (p < end && *p == '\n') ++p;
    }
    // A box 50 high takes two lines of 24 (48 against 52.5), but three need 72, so they are
    // wrapped again at 20.4.
    if (float(lines.size()) * s <= r.h * 1.05f || s <= size * 0.5f) break;
    s = std::max(size * 0.5f, s * 0.85f);
  }
  float y = r.y + (r.h - float(lines.size()) * s) * 0.5f;
  // Text too big even at half size may spill over the box by one line height on each side; beyond
  // that it is cut off.
  ImVec4 clip(r.x - s, r.y - s, r.x + r.w + s, r.y + r.h + s);
  Rect drawn{r.x + r.w * 0.5f, y, 0.0f, float(lines.size()) * s};
  float right = drawn.x;
  for (auto [a, b] : lines) {
    float w = font->CalcTextSizeA(s, FLT_MAX, 0.0f, a, b).x;
    // Any value other than "left" or "right" centres the line.
    float x = align == "left" ? r.x : align == "right" ? r.x + r.w - w : r.x + (r.w - w) * 0.5f;
    list->AddText(font, s, ImVec2(std::floor(x), std::floor(y)), color, a, b, 0.0f, &clip);
    if (w > 0.0f) {
      right = std::max(right, x + w);
      drawn.x = std::min(drawn.x, x);
    }
    y += s;
  }
  drawn.w = right - drawn.x;
  return drawn;
}

// The whole string becomes one entry in the record, however many lines it was wrapped into.
void UiPainter::text(ImDrawList* list, float size, const Rect& r, const std::string& t, unsigned int color,
                     const std::string& align) {
  Rect drawn = draw_text_in(list, font_, size, r, t, color, align);
  // Invisible ink (a transparent button's caption) is not something the player reads.
  if (!t.empty() && ((color >> IM_COL32_A_SHIFT) & 0xFF) > 0) record_.texts.push_back({t, drawn});
}

// Callers check for Icon::none first: it would draw nothing yet still record an empty word.
void UiPainter::icon(ImDrawList* list, Icon which, float cx, float cy, float size, unsigned int ink) {
  draw_icon(list, which, cx, cy, size, ink);
  // Recorded as the word it stands for, so a scenario reads "Pause" off the pause button.
  if (((ink >> IM_COL32_A_SHIFT) & 0xFF) > 0)
    record_.texts.push_back({icon_word(which), {cx - size * 0.5f, cy - size * 0.5f, size, size}});
}

// `ui_item` is an index into the items given to draw_scene_ui and `overlay_button` one into
// OverlayLayout::buttons, so both hold only for the layouts of this frame.
void UiPainter::element(std::string name, const Rect& r, bool interactive, SlotId object, int ui_item,
                        int overlay_button) {
  record_.elements.push_back({std::move(name), object, r, interactive, ui_item, overlay_button});
}

// Paints the items in list order, which is what puts children over their parents. `scale` turns
// reference sizes such as corner radii and text heights into window pixels; the rectangles are in
// window pixels already.
void UiPainter::draw_scene_ui(const std::vector<UiItem>& items, TextureCache& textures, Handle<UiElement> pressed,
                              float scale) {
  ImDrawList* dl = draw_list();
  for (size_t index = 0; index < items.size(); ++index) {
    const UiItem& item = items[index];
    UiElement* e = item.element.get();
    // An element may have been destroyed since the layout was made. The index still counts it, so
    // the recorded numbers keep matching `items`.
    if (!e) continue;
    const Rect& r = item.screen;
    // The record gets the rectangle as drawn, not the larger one that takes taps, and a disabled
    // button still counts as interactive.
    element(e->object().name(), r, item.kind == UiKind::button || item.kind == UiKind::slider, item.object, int(index));
    ImVec2 a(r.x, r.y), b(r.x + r.w, r.y + r.h);
    // The casts below are unchecked and rely on kind_of in ui_layout.cpp having picked the kind
    // from the element's real type.
    switch (item.kind) {
      case UiKind::image: {
        auto* img = static_cast<Image*>(e);
        if (img->sprite.empty()) {
          dl->AddRectFilled(a, b, to_color(img->color));
        } else {
          // Textures are stored bottom row first for the 3D renderer; flip them back.
          dl->AddImage(texture_id(textures.get(img->sprite)), a, b, ImVec2(0, 1), ImVec2(1, 0), to_color(img->color));
        }
        break;
      }
      case UiKind::fill: {
        auto* f = static_cast<FillImage*>(e);
        float fill = std::clamp(f->fill, 0.0f, 1.0f);
        if (fill > 0.0f) dl->AddRectFilled(a, ImVec2(r.x + r.w * fill, b.y), to_color(f->color), 3.0f * scale);
        break;
      }
      case UiKind::label: {
        auto* l = static_cast<Label*>(e);
        const float size = l->size * scale;
        if (IconText it = parse_icon(l->text); it.icon != Icon::none) {
          icon(dl, it.icon, r.x + r.w * 0.5f, r.y + r.h * 0.5f, std::min(size, std::min(r.w, r.h)), to_color(l->color));
          break;
        }
        // A figure's coin sits just left of its first digit, at the size of the digits; a centred
        // figure moves over by half the coin so the pair stays centred.
        const Icon mark = parse_icon("icon:" + l->icon).icon;
        // A label without an icon asks for "icon:", which names none, so it gets no mark.
        const bool marked = mark != Icon::none && is_figure(l->text);
        const float d = size * 0.82f;
        Rect at = r;
        // Coin and gap together are as wide as the text is high: at size 30 they take 24.6 and
        // 5.4, and the figure moves right by 15.
        if (marked && l->align == "center") at.x += (d + size * 0.18f) * 0.5f;
        Rect drawn = draw_text_in(dl, font_, size, at, l->text, to_color(l->color), l->align);
        // Recorded here and not through text(), which does not hand back the rectangle that the
        // coin is placed by.
        if (!l->text.empty() && l->color.a > 0.0f) record_.texts.push_back({l->text, drawn});
        if (marked) {
          const Rect m{drawn.x - size * 0.18f - d, drawn.y + (drawn.h - d) * 0.5f, d, d};
          // The coin is listed as an element of its own, with the word after the label's name. It
          // goes through draw_icon directly, so no separate "Coin" text is recorded beside the
          // figure.
          element(e->object().name() + "." + icon_word(mark), m, false, item.object);
          draw_icon(dl, mark, m.x + d * 0.5f, m.y + d * 0.5f, d, to_color(l->color));
        }
        break;
      }
      case UiKind::button: {
        auto* btn = static_cast<Button*>(e);
        glm::vec4 c = btn->color;
        // Three fifths of the way to grey, with the button's own alpha kept: a white button drops
        // to 0.7. A disabled button shows no pressed state.
        if (!btn->interactable) c = glm::mix(c, glm::vec4(0.5f, 0.5f, 0.5f, c.a), 0.6f);
        else if (pressed == item.element) c = glm::vec4(glm::vec3(c) * 0.75f, c.a);
        float round = std::min(12.0f * scale, r.h * 0.5f);
        dl->AddRectFilled(a, b, to_color(c), round);
        dl->AddRect(a, b, to_color(glm::vec4(0, 0, 0, 0.25f * c.a)), round, 0, std::max(1.0f, 2.0f * scale));
        // Judged on the colour after the disabled or pressed change, so the caption stays readable
        // on what is really drawn.
        glm::vec4 text = luminance(c) > 0.55f ? glm::vec4(0.08f, 0.08f, 0.1f, 1) : glm::vec4(1.0f);
        float size = std::min(r.h * 0.45f, 30.0f * scale);
        Rect inner{r.x + 6 * scale, r.y, r.w - 12 * scale, r.h};
        // A button that is all but transparent is only a tap area: its caption gets zero alpha,
        // which also keeps it out of the record.
        const ImU32 ink = to_color(text, c.a > 0.05f ? 1.0f : 0.0f);
        if (IconText it = parse_icon(btn->text); it.icon != Icon::none)
          icon(dl, it.icon, r.x + r.w * 0.5f, r.y + r.h * 0.5f, std::min(r.h, r.w) * 0.6f, ink);
        else
          this->text(dl, size, inner, btn->text, ink, "center");
        break;
      }
      case UiKind::slider: {
        auto* s = static_cast<Slider*>(e);
        // An empty or reversed range puts the knob at the left end instead of dividing by zero. A
        // value of 3 in a range of 0 to 4 gives 0.75.
        float t = s->max_value > s->min_value ? std::clamp((s->value - s->min_value) / (s->max_value - s->min_value), 0.0f, 1.0f) : 0.0f;
        float cy = r.y + r.h * 0.5f, th = std::max(6.0f * scale, r.h * 0.25f);
        dl->AddRectFilled(ImVec2(r.x, cy - th * 0.5f), ImVec2(b.x, cy + th * 0.5f), to_color(glm::vec4(0.15f, 0.15f, 0.18f, 0.8f)), th * 0.5f);
        dl->AddRectFilled(ImVec2(r.x, cy - th * 0.5f), ImVec2(r.x + r.w * t, cy + th * 0.5f), to_color(s->color), th * 0.5f);
        // The knob's centre travels the full track, so at either end it sticks out by its radius.
        float knob = std::max(r.h * 0.5f, 14.0f * scale);
        dl->AddCircleFilled(ImVec2(r.x + r.w * t, cy), knob, to_color(glm::vec4(0.95f, 0.95f, 0.97f, 1.0f)), 24);
        dl->AddCircle(ImVec2(r.x + r.w * t, cy), knob, to_color(glm::vec4(0, 0, 0, 0.35f)), 24, 2.0f * scale);
        break;
      }
    }
  }
}

// `fill` is expected within 0 to 1. At 0 only the track is drawn, because even an empty bar would
// show its rounded ends.
void UiPainter::draw_loading_bars(const std::vector<LoadingBar>& bars) {
  ImDrawList* dl = draw_list();
  for (const LoadingBar& b : bars) {
    const Rect& r = b.track;
    element("LoadingBar", r, false);
    float round = r.h * 0.5f;
    dl->AddRectFilled(ImVec2(r.x, r.y), ImVec2(r.x + r.w, r.y + r.h), IM_COL32(255, 255, 255, 60), round);
    if (b.fill > 0.0f)
      dl->AddRectFilled(ImVec2(r.x, r.y), ImVec2(r.x + r.w * b.fill, r.y + r.h), IM_COL32(255, 200, 60, 255), round);
  }
}

void UiPainter::draw_mirror(GLuint texture, float window_w, float window_h) {
  CanvasMap map(window_w, window_h);
  // Top centre, in a dark frame; flipped left to right, as a mirror shows it.
  Rect r = map.place({440, 10, 400, 125}, {440, 10, 400, 125});
  ImDrawList* dl = draw_list();
  float f = 6.0f * map.scale();
  dl->AddRectFilled(ImVec2(r.x - f, r.y - f), ImVec2(r.x + r.w + f, r.y + r.h + f), IM_COL32(20, 20, 22, 255), 3 * f);
  // The top left corner samples (1, 1): reversing v undoes the bottom-up storage, and reversing u
  // gives the mirror image. Dropping one of the two would show the view upside down or unmirrored.
  dl->AddImage(texture_id(texture), ImVec2(r.x, r.y), ImVec2(r.x + r.w, r.y + r.h), ImVec2(1, 1), ImVec2(0, 0));
  element("RearMirror", r, false);
}

namespace {

// The HUD's boxes hang together from the top right corner, whatever the window's shape.
constexpr Rect kHudAnchor{1070, 110, 190, 110};
// The menus' colours (tools/scenegen/palette.py): their plates' navy, their coins' gold.
constexpr ImU32 kHudPlate = IM_COL32(13, 18, 31, 170);
constexpr ImU32 kGold = IM_COL32(255, 217, 77, 255);

// Colours of a control while it is held; at rest they all share one faint white.
ImU32 touch_face(vehicle::Action a) {
  switch (a) {
    case vehicle::Action::throttle: return IM_COL32(70, 200, 100, 255);
    case vehicle::Action::brake: return IM_COL32(225, 80, 70, 255);
    case vehicle::Action::horn: return IM_COL32(250, 200, 70, 255);
    default: return IM_COL32(235, 238, 245, 255);
  }
}

// A label may be an "icon:" name, so the caller must pass it through parse_icon before drawing it
// as text.
const char* touch_label(vehicle::Action a, bool walking) {
  switch (a) {
    case vehicle::Action::throttle: return walking ? "WALK" : "GAS";
    case vehicle::Action::brake: return walking ? "BACK" : "BRAKE";
    case vehicle::Action::horn: return "icon:horn";
    case vehicle::Action::indicator_left: return "icon:left";
    case vehicle::Action::indicator_right: return "icon:right";
    default: return vehicle::action_name(a);
  }
}

}  // namespace

// Lays the boxes out in reference pixels and places each through CanvasMap; texts inside a box are
// then offset from its placed corner in scaled units. Without a bus to show, nothing is drawn or
// recorded.
void UiPainter::draw_hud(const vehicle::BusHud& hud, const std::string& hint, float window_w, float window_h) {
  if (!hud.present) return;
  CanvasMap map(window_w, window_h);
  const float s = map.scale();
  ImDrawList* dl = draw_list();
  auto box_at = [&](const Rect& ref, const Rect& anchor, const char* name) {
    Rect r = map.place(ref, anchor);
    element(name, r, false);
    dl->AddRectFilled(ImVec2(r.x, r.y), ImVec2(r.x + r.w, r.y + r.h), kHudPlate, 10 * s);
    return r;
  };
  Rect box = box_at(kHudAnchor, kHudAnchor, "HUD.Speed");
  char speed[32];
  // The sign is dropped, so reversing at -12.4 km/h reads 12; the gear's colour tells the
  // direction.
  std::snprintf(speed, sizeof speed, "%d", int(std::lround(std::abs(hud.speed_kmh))));
  text(dl, 46 * s, {box.x + 8 * s, box.y + 4 * s, box.w * 0.58f, 56 * s}, speed, IM_COL32_WHITE, "right");
  text(dl, 18 * s, {box.x + box.w * 0.64f, box.y + 20 * s, box.w * 0.34f, 24 * s}, "km/h",
       IM_COL32(200, 205, 215, 255), "left");
  text(dl, 26 * s, {box.x + box.w * 0.22f, box.y + 62 * s, box.w * 0.56f, 40 * s}, hud.gear,
       hud.reversing ? IM_COL32(255, 120, 90, 255) : kGold, "center");
  // Indicator arrows either side of the gear, lit as the lamps blink.
  auto arrow = [&](float cx, float dir, bool lit) {
    // Level with the middle of the gear's text box, which starts at 62 and is 40 high.
    float cy = box.y + 82 * s, w = 14 * s;
    ImU32 c = lit ? IM_COL32(60, 230, 90, 255) : IM_COL32(70, 80, 75, 200);
    dl->AddTriangleFilled(ImVec2(cx - dir * w, cy), ImVec2(cx + dir * w * 0.4f, cy - w), ImVec2(cx + dir * w * 0.4f, cy + w), c);
  };
  // The tip lies at cx - dir * w, so +1 points left and -1 right.
  arrow(box.x + 24 * s, 1.0f, hud.left_lit);
  arrow(box.x + box.w - 24 * s, -1.0f, hud.right_lit);
  // The rows under the speed stack up: where to go, then who is aboard.
  float row_y = 228;
  if (hud.goal) {
    // Anchored to the speed box, not to itself: this row's centre, 250, is past the top third of
    // the canvas (240), so on a tall window it would otherwise drift away from the box above.
    Rect g = box_at({1070, row_y, 190, 44}, kHudAnchor, "HUD.Goal");
    char line[48];
    std::snprintf(line, sizeof line, "%s  %d m", std::string(goal_name(*hud.goal)).c_str(), int(std::lround(hud.goal_m)));
    ImU32 ink = *hud.goal == NextGoal::Kind::finish ? kGold : IM_COL32(120, 190, 255, 255);
    text(dl, 24 * s, g, line, ink, "center");
    // The row's 44 plus a gap of 8. Without a goal the passengers' row moves up into its place.
    row_y += 52;
  }
  if (hud.seats > 0 && !hud.on_foot) {
    Rect p = box_at({1070, row_y, 190, 44}, kHudAnchor, "HUD.Passengers");
    char line[48];
    std::snprintf(line, sizeof line, "Seated %d / %d", hud.seated, hud.seats);
    text(dl, 22 * s, p, line, IM_COL32(225, 230, 240, 255), "center");
  }
  // Below the rear-view mirror's place, so the cockpit keeps its mirror.
  if (!hint.empty()) {
    // The mirror with its frame ends at 10 + 125 + 6 = 141 in reference pixels, just above this
    // box.
    const Rect ref{340, 145, 600, 50};
    Rect h = box_at(ref, ref, "HUD.Hint");
    text(dl, 24 * s, {h.x + 10 * s, h.y, h.w - 20 * s, h.h}, hint, IM_COL32_WHITE, "center");
  }
  // A flash under the hint's place that fades: it says how many the level has had.
  auto flash = [&](const char* name, float top, float strength, unsigned int (*fill)(int alpha), int count,
                   const char* what, unsigned int ink_rgb) {
    // Nothing shows once the flash has run out, or while the player is not in control.
    if (strength <= 0.0f || !hud.player_control) return;
    const Rect ref{490, top, 300, 46};
    Rect c = map.place(ref, ref);
    element(name, c, false);
    // At full strength the plate's alpha is 230 and the ink's is capped at 255; at half they are
    // 145 and 185. The ink stays the stronger, so the words remain readable as the flash fades.
    const int alpha = int(60.0f + 170.0f * strength);
    dl->AddRectFilled(ImVec2(c.x, c.y), ImVec2(c.x + c.w, c.y + c.h), fill(alpha), 10 * s);
    char line[48];
    std::snprintf(line, sizeof line, "%s (%d this level)", what, count);
    // Replaces the alpha byte, which is why the callers below pass their ink with an alpha of 0.
    const unsigned int ink = (ink_rgb & 0x00ffffffu) | (unsigned(std::min(255, alpha + 40)) << IM_COL32_A_SHIFT);
    text(dl, 24 * s, c, line, ink, "center");
  };
  // A hit flashes red; a red light run below it, amber on red, the same way.
  flash("HUD.Collision", 205, hud.collision_flash, [](int a) { return IM_COL32(200, 30, 30, a); }, hud.collisions,
        "Collision!", IM_COL32(255, 255, 255, 0));
  flash("HUD.RedLight", 257, hud.red_light_flash, [](int a) { return IM_COL32(170, 20, 20, a); }, hud.red_lights,
        "Red light!", IM_COL32(255, 210, 90, 0));
}

// Draws the controls the mapper shows for the current scheme, at positions given as fractions of
// the window. They bypass CanvasMap's placement so that they are drawn where those settings put
// them; only line widths, corners and text follow the canvas scale.
void UiPainter::draw_touch_controls(const vehicle::BusHud& hud, const vehicle::ControlMapper& mapper,
                                    const vehicle::ControlOutput& out, bool has_accelerometer, float window_w,
                                    float window_h) {
  // On foot the same controls walk the driver (forward, back, turn), so a touch player sees them too.
  const bool walking = hud.on_foot && !hud.player_control;
  if (!hud.present || !(hud.player_control || walking)) return;
  ImDrawList* dl = draw_list();
  const float s = CanvasMap(window_w, window_h).scale();
  const ControlScheme scheme = control_scheme();
  // The index serves both as the action and as the place in touch_pressed, so the two must keep
  // the same order.
  for (size_t i = 0; i < vehicle::kActionCount; ++i) {
    auto a = vehicle::Action(i);
    const vehicle::TouchRect& t = mapper.settings().touch_for(a);
    if (t.empty() || !mapper.shows(a, scheme, has_accelerometer)) continue;
    // Controls that only make sense at the wheel disappear while the driver walks.
    if (walking && vehicle::drives_only(a)) continue;
    // The rectangle holds left, top, width and height: 0.8, 0.7, 0.15, 0.2 on 1920x1080 covers
    // 1536 to 1824 across and 756 to 972 down.
    ImVec2 p0(t.rect.x * window_w, t.rect.y * window_h), p1((t.rect.x + t.rect.z) * window_w, (t.rect.y + t.rect.w) * window_h);
    const Rect r{p0.x, p0.y, p1.x - p0.x, p1.y - p0.y};
    // Held, a control lights up solid, as a pressed key would: the finger covering it must not hide it.
    const bool down = out.touch_pressed[i];
    element(std::string("Touch.") + vehicle::action_name(a), r, true);
    const float round = std::min(14 * s, std::min(r.w, r.h) * 0.3f);
    dl->AddRectFilled(p0, p1, down ? touch_face(a) : IM_COL32(255, 255, 255, 50), round);
    dl->AddRect(p0, p1, down ? IM_COL32(255, 255, 255, 255) : IM_COL32(255, 255, 255, 140), round, 0,
                (down ? 4 : 2) * s);
    ImVec2 c((p0.x + p1.x) * 0.5f, (p0.y + p1.y) * 0.5f);
    float tri = std::min(r.w, r.h) * 0.25f;
    ImU32 ink = down ? IM_COL32(20, 24, 30, 255) : IM_COL32(255, 255, 255, 230);
    const bool lamp = (a == vehicle::Action::indicator_left && hud.left_lit) ||
                      (a == vehicle::Action::indicator_right && hud.right_lit);
    // Only at rest: a held control has a bright face and needs the dark ink to be seen.
    if (lamp && !down) ink = IM_COL32(60, 230, 90, 255);
    if (a == vehicle::Action::steer_left || a == vehicle::Action::steer_right) {
      // Here -1 points left, the opposite of the sign used for the HUD's arrows.
      float d = a == vehicle::Action::steer_left ? -1.0f : 1.0f;
      dl->AddTriangleFilled(ImVec2(c.x + d * tri, c.y), ImVec2(c.x - d * tri * 0.6f, c.y - tri),
                            ImVec2(c.x - d * tri * 0.6f, c.y + tri), ink);
    } else {
      const char* label = touch_label(a, walking);
      if (IconText it = parse_icon(label); it.icon != Icon::none)
        icon(dl, it.icon, c.x, c.y, std::min(std::min(r.w, r.h) * 0.5f, 48 * s), ink);
      else
        text(dl, std::min(26 * s, r.w * 0.3f), r, label, ink, "center");
    }
  }
  if (scheme == ControlScheme::wheel) {
    const auto& st = mapper.settings();
    ImVec2 c(st.wheel_center.x * window_w, st.wheel_center.y * window_h);
    // The radius is a fraction of the window's height and takes the aspect ratio into account; a
    // window of zero height counts as square, to avoid the division.
    float r = st.wheel_radius_on(window_h > 0 ? window_w / window_h : 1.0f) * window_h;
    element("Touch.wheel", {c.x - r, c.y - r, 2 * r, 2 * r}, true);
    // Judged by the angle alone, so a wheel gripped dead centre looks the same as one at rest.
    const bool held = out.wheel_angle != 0.0f;
    dl->AddCircle(c, r, held ? IM_COL32(255, 255, 255, 255) : IM_COL32(255, 255, 255, 200), 48, 10 * s);
    dl->AddCircleFilled(c, r * 0.18f, IM_COL32(255, 255, 255, 160), 24);
    for (float spoke : {90.0f, 210.0f, 330.0f}) {
      // Screen y runs downwards, so 90 degrees points straight down and a positive wheel angle
      // turns the spokes clockwise.
      float ang = glm::radians(spoke + out.wheel_angle);
      dl->AddLine(c, ImVec2(c.x + std::cos(ang) * r, c.y + std::sin(ang) * r), IM_COL32(255, 255, 255, 180), 8 * s);
    }
  }
}

// Draws the panels first and the buttons after them, so a button is on top of every panel. It uses
// the foreground list, which keeps ads and the consent form above the game's UI and the debug
// window.
void UiPainter::draw_overlays(const OverlayLayout& layout, float scale) {
  ImDrawList* dl = ImGui::GetForegroundDrawList();
  // Indexed by OverlayPanel::Look, so the names must stay in the order of that enum.
  static const char* kPanelNames[] = {"Overlay.BannerAd", "Overlay.FullScreenAd", "Overlay.Shade", "Overlay.ConsentForm"};
  int banners = 0;
  for (const OverlayPanel& p : layout.panels) {
    const Rect& r = p.rect;
    ImVec2 a(r.x, r.y), b(r.x + r.w, r.y + r.h);
    // A banner is one button as a whole; banners come first among the buttons, in this order.
    if (p.look == OverlayPanel::Look::banner) element(kPanelNames[0], r, true, {}, -1, banners++);
    else element(kPanelNames[int(p.look)], r, false);
    switch (p.look) {
      case OverlayPanel::Look::banner: {
        dl->AddRectFilled(a, b, IM_COL32(250, 250, 245, 255));
        dl->AddRect(a, b, IM_COL32(40, 110, 200, 255), 0, 0, 2.0f * scale);
        // A banner needs at least one line, as the first is read without a check.
        std::string text = p.lines.size() > 1 ? p.lines[0] + " - " + p.lines[1] : p.lines[0];
        this->text(dl, std::min(r.h * 0.45f, 22.0f * scale), {r.x + 8 * scale, r.y, r.w - 16 * scale, r.h}, text,
                   IM_COL32(30, 40, 60, 255), "center");
        break;
      }
      case OverlayPanel::Look::full_screen_ad: {
        // The colours go clockwise from the top left corner.
        dl->AddRectFilledMultiColor(a, b, IM_COL32(25, 60, 120, 255), IM_COL32(60, 30, 110, 255),
                                    IM_COL32(20, 20, 40, 255), IM_COL32(15, 35, 70, 255));
        float y = r.y + r.h * 0.3f;
        // Sizes for the first four lines; later ones reuse the last. On a panel 720 high at scale
        // 1 the lines start at 216, 331.2, 388.8 and 424, each 1.6 times the previous size further
        // down.
        const float sizes[] = {72, 36, 22, 40};
        for (size_t i = 0; i < p.lines.size(); ++i) {
          float s = sizes[std::min(i, size_t(3))] * scale;
          text(dl, s, {r.x, y, r.w, s * 1.3f}, p.lines[i], i == 3 ? IM_COL32(255, 215, 90, 255) : IM_COL32_WHITE,
               "center");
          y += s * 1.6f;
        }
        break;
      }
      case OverlayPanel::Look::dim:
        dl->AddRectFilled(a, b, IM_COL32(0, 0, 0, 150));
        break;
      case OverlayPanel::Look::form: {
        dl->AddRectFilled(a, b, IM_COL32(248, 248, 250, 255), 16 * scale);
        // Both lines are optional. The title's box ends 80 below the top edge and the body starts
        // at 96, so a long title shrinks and does not run into the body.
        if (!p.lines.empty())
          text(dl, 38 * scale, {r.x + 30 * scale, r.y + 24 * scale, r.w - 60 * scale, 56 * scale}, p.lines[0],
               IM_COL32(20, 24, 32, 255), "left");
        if (p.lines.size() > 1)
          text(dl, 24 * scale, {r.x + 30 * scale, r.y + 96 * scale, r.w - 60 * scale, 110 * scale}, p.lines[1],
               IM_COL32(50, 55, 65, 255), "left");
        break;
      }
    }
  }
  // The index counts banner buttons too, although they are skipped, so the recorded number is the
  // button's place in layout.buttons.
  for (size_t i = 0; i < layout.buttons.size(); ++i) {
    const OverlayButton& btn = layout.buttons[i];
    if (btn.label.empty()) continue;  // a banner: the whole bar is the button, drawn above
    element("Overlay." + btn.label, btn.rect, true, {}, -1, int(i));
    const Rect& r = btn.rect;
    ImU32 fill = btn.primary ? IM_COL32(40, 110, 220, 255) : IM_COL32(225, 228, 235, 255);
    ImU32 text = btn.primary ? IM_COL32_WHITE : IM_COL32(25, 30, 40, 255);
    dl->AddRectFilled(ImVec2(r.x, r.y), ImVec2(r.x + r.w, r.y + r.h), fill, 12 * scale);
    this->text(dl, std::min(r.h * 0.45f, 28 * scale), r, btn.label, text, "center");
  }
}

// Places itself by what the record already holds this frame. Its own entry is added only at the
// end and begin_frame clears the record, so the panel does not try to avoid itself.
void UiPainter::draw_debug_overlay(const RenderStats& st, float frame_ms, const std::string& scene, int ui_items) {
  // Read, never tapped: it lies where no control is and lets every tap through.
  const ImVec2 display = ImGui::GetIO().DisplaySize;
  std::vector<Rect> controls, others;
  // An interactive element counts whatever its size. Others count only below half the window's
  // area, which is 460800 pixels at 1280x720; otherwise a full background would leave no free
  // spot.
  for (const DrawnElement& e : record_.elements) {
    if (e.interactive) controls.push_back(e.rect);
    else if (e.rect.w * e.rect.h < 0.5f * display.x * display.y) others.push_back(e.rect);  // not a backdrop
  }
  const Rect at = clear_spot({debug_size_.x, debug_size_.y}, {display.x, display.y}, controls, others);
  ImGui::SetNextWindowPos(ImVec2(at.x, at.y), ImGuiCond_Always);
  ImGui::SetNextWindowBgAlpha(0.7f);
  // NoInputs lets taps through and keeps the window from claiming the pointer in wants_pointer.
  // The leading ## makes the name an identifier that is not shown.
  ImGui::Begin("##debug", nullptr,
               ImGuiWindowFlags_NoDecoration | ImGuiWindowFlags_AlwaysAutoResize | ImGuiWindowFlags_NoSavedSettings |
                   ImGuiWindowFlags_NoFocusOnAppearing | ImGuiWindowFlags_NoNav | ImGuiWindowFlags_NoInputs);
  // Each line is recorded like every other text on screen.
  auto line = [&](const char* format, auto... values) {
    // A line longer than 159 characters is cut off. The values go straight to snprintf, so their
    // types must match the format.
    char buffer[160];
    std::snprintf(buffer, sizeof buffer, format, values...);
    ImGui::TextUnformatted(buffer);
    // These report the item added last, so they must directly follow the text.
    const ImVec2 a = ImGui::GetItemRectMin(), b = ImGui::GetItemRectMax();
    record_.texts.push_back({buffer, {a.x, a.y, b.x - a.x, b.y - a.y}});
  };
  line("scene %s", scene.c_str());
  // A frame time of 0 shows 0 fps instead of dividing by zero; 20 ms shows 50.
  line("%.1f ms  (%.0f fps)", frame_ms, frame_ms > 0 ? 1000.0f / frame_ms : 0.0f);
  line("draw calls %d  (views %d)", st.draw_calls, st.views);
  line("triangles %d  instances %d", st.triangles, st.instances);
  line("static batches %d  lights %d", st.static_batches, st.lights);
  line("characters %d  UI elements %d", st.characters, ui_items);
  // Position and size belong to the current window, so they must be read before ImGui::End.
  ImVec2 pos = ImGui::GetWindowPos(), size = ImGui::GetWindowSize();
  // The spot is chosen before the window knows its size: next frame's uses this one's.
  debug_size_ = {size.x, size.y};
  element("DebugOverlay", {pos.x, pos.y, size.x, size.y}, false);
  ImGui::End();
}

}  // namespace bl::render
