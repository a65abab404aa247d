/*
 * Lets a scenario script play the game in an SDL window and read back what was drawn. Steps such
 * as taps and keys become SDL events queued by frame, and frame() delivers one batch, steps the
 * game and draws. The finished picture stays unswapped in the back buffer, which is where
 * screenshots and pixel paths read it. Paths starting with `view` or `ui` are split into a
 * property, an element and indices, then answered from the renderer's or painter's last record.
 * The factory at the end starts SDL before it opens the window and ties their lifetimes together.
 */
#include "render/scenario/scenario_window.h"

#include <SDL.h>

#include <cmath>
#include <cstdio>
#include <deque>
#include <iostream>

#include "platform/runtime/runtime.h"
#include "platform/runtime/scene_object.h"
#include "platform/scenario/path.h"
#include "platform/scenario/window.h"
#include "render/gfx/gl.h"
#include "render/scene/view_probe.h"
#include "render/scenario/frame_facts.h"
#include "render/window/game_session.h"
#include "render/window/screenshot.h"

namespace bl::render {
namespace {

using scenario::PathError;
using scenario::PathEvaluator;
using scenario::ValueError;

// Reports a malformed step. Well-formed requests that cannot be met, such as a tap on an element
// that is not drawn, throw ValueError instead.
[[noreturn]] void bad(const std::string& what) { throw std::invalid_argument(what); }

json rect_json(const Rect& r) { return json::array({r.x, r.y, r.w, r.h}); }

// `view.REST` / `ui.REST`: the property, what follows its colon (an element), and any indices
// after a plain property (`ui.text[0]`).
struct WindowPath {
  std::string property, element, indices;
};

WindowPath split(const std::string& rest) {
  WindowPath p;
  // The colon is looked for first, so brackets after it stay with the element: `rect:Cars[0]`
  // gives element `Cars[0]` and no indices, while `text[0]` gives property `text` and indices
  // `[0]`.
  size_t colon = rest.find(':');
  if (colon != std::string::npos) {
    p.property = rest.substr(0, colon);
    p.element = rest.substr(colon + 1);
    return p;
  }
  size_t bracket = rest.find('[');
  p.property = rest.substr(0, bracket);
  if (bracket != std::string::npos) p.indices = rest.substr(bracket);
  return p;
}

// Applies the indices from left to right, so `[2][0]` on a list of pairs gives the first entry of
// the third pair. With no indices the value comes back unchanged.
json pick(json v, const std::string& indices, const std::string& path) {
  for (size_t i = 0; i < indices.size();) {
    size_t close = indices.find(']', i);
    if (indices[i] != '[' || close == std::string::npos) throw PathError("'" + path + "': expected [N] after the name");
    size_t n = std::stoul(indices.substr(i + 1, close - i - 1));
    if (!v.is_array()) throw ValueError(path + ": not a list");
    if (n >= v.size()) throw ValueError(path + ": index " + std::to_string(n) + " is outside a list of " + std::to_string(v.size()));
    // The entry is copied out before v, the list that owns it, is replaced.
    v = json(v[n]);
    i = close + 1;
  }
  return v;
}

// The mouse of the scenario's taps. The display's own pointer stays where it is, and once a resize
// leaves it on the window's edge the display reports it crossing in and out; those reports moved
// the game's pointer between a tap's press and its release, so the tap missed. Only the
// scenario's mouse reaches the game.
constexpr Uint32 kScenarioMouse = 0x5CE7;

// SDL drops an event when its filter returns 0. The filter also runs on events added with
// SDL_PushEvent, so the scenario's own mouse events need kScenarioMouse in `which` to get through.
// Keys, window events and the rest pass.
int only_the_scenario_mouse(void*, SDL_Event* e) {
  switch (e->type) {
    case SDL_MOUSEMOTION: return e->motion.which == kScenarioMouse;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP: return e->button.which == kScenarioMouse;
    case SDL_MOUSEWHEEL: return e->wheel.which == kScenarioMouse;
    default: return 1;
  }
}

class ScenarioWindow final : public scenario::WindowDriver {
 public:
  explicit ScenarioWindow(std::filesystem::path shots) : session_(read_window_settings(), {}), shots_(std::move(shots)) {}
  // The event filter belongs to SDL as a whole, not to this window, so it has to be taken out when
  // the window goes.
  ~ScenarioWindow() override { SDL_SetEventFilter(nullptr, nullptr); }

  // Returns an empty string on success and the error text otherwise. It must succeed before any
  // frame, step or path is asked for.
  std::string open(Runtime& rt, glm::ivec2 size) {
    WindowOptions wo;
    wo.width = size.x;
    wo.height = size.y;
    wo.vsync = 0;  // a scenario's frames never wait for the display
    if (std::string e = session_.open(wo); !e.empty()) return e;
    // Game time only: another window taking the focus must not pause the scenario.
    session_.set_pause_on_focus_loss(false);
    SDL_SetEventFilter(only_the_scenario_mouse, nullptr);
    session_.attach(rt);
    // The hook keeps `this`, so the object must stay at one address while the session lives; its
    // owner holds it by pointer.
    session_.before_frame = [this](Input& in) { lay_scripted_input(in); };
    return {};
  }

  void frame(double dt) override {
    // The last frame stays in the back buffer until the next one begins, so screenshots and the
    // pixel paths read exactly what it drew.
    if (drawn_) session_.swap();
    // One batch is delivered per frame, and before polling, so this frame already sees it. Pushing
    // the whole queue at once would put a tap's press and release into the same frame.
    if (!queued_.empty()) {
      for (SDL_Event& e : queued_.front()) SDL_PushEvent(&e);
      queued_.pop_front();
    }
    session_.poll_events();
    session_.step(dt);
    // The scripted pointer is laid over the input in every frame, so leaving it at "down" would
    // start a new press each time. Reading back the state the input moved on to lets the press
    // age, and once it reaches none the override ends and mouse events drive the pointer again.
    if (scripted_.pointer) {
      scripted_.pointer = session_.runtime().input().pointer();  // down turns into held, up into none
      if (*scripted_.pointer == PointerState::none) scripted_.pointer.reset();
    }
    // Drawing comes after the step, so the picture and the records show the state just simulated.
    session_.draw(float(dt));
    drawn_ = true;
  }

  // A screenshot is taken and a resize requested at once, while taps, presses, releases and keys
  // only join the queue and take effect in later frames.
  void step(const std::string& kind, const json& a, const PathEvaluator& paths) override {
    if (kind == "screenshot") screenshot(a);
    else if (kind == "tap") tap(a, paths);
    else if (kind == "press") press(a, paths);
    else if (kind == "release") release(a);
    else if (kind == "key") key(a);
    else if (kind == "resize") resize(a);
    else bad("'" + kind + "' is not a step of the window");
  }

  Cursor path(const std::string& root, const std::string& rest, const PathEvaluator& paths) override {
    const std::string full = root + "." + rest;
    WindowPath p = split(rest);
    // Any root other than `view` is answered as a UI path.
    json v = root == "view" ? view_value(p, paths, full) : ui_value(p, paths, full);
    return Cursor::of(pick(std::move(v), p.indices, full));
  }

  scenario::ScriptedInput& scripted() override { return scripted_; }

  // Gives the path of the saved picture, or an empty string if saving failed, so a failed save
  // does not raise a second error on top of the scenario's own.
  std::string keep_failed_frame(const std::string& stem) override {
    ensure_drawn();
    std::filesystem::path file = shots_ / (stem + ".png");
    glm::ivec2 px = session_.window().drawable_size();
    return save_screenshot(file, px.x, px.y).empty() ? file.string() : std::string();
  }

 private:
  // A screenshot or a pixel path before the first frame reads the scene as it stands.
  void ensure_drawn() {
    // Marking the frame as drawn also makes the next frame() swap it out before it draws.
    if (drawn_) return;
    session_.draw(0.0f);
    drawn_ = true;
  }

  // Only what the scenario has set replaces the input. Everything else keeps the values that came
  // from events.
  void lay_scripted_input(Input& in) {
    if (scripted_.pointer) in.set_pointer(*scripted_.pointer);
    for (const auto& [name, value] : scripted_.axes) in.set_axis(name, value);
    if (scripted_.ui_selected) in.set_ui_selected(*scripted_.ui_selected);
    if (scripted_.drive) in.drive = *scripted_.drive;
  }

  // --- steps -------------------------------------------------------------------------------

  void screenshot(const json& a) {
    if (!a.is_string()) bad("expects a file name, \"NAME.png\"");
    // The extension check is case-sensitive, so "shot.PNG" is refused. A bare ".png" is too,
    // because std::filesystem reads it as a name without an extension.
    std::filesystem::path name(a.get<std::string>());
    // A name, not a path: the shots folder is the only place a scenario writes to.
    if (name.extension() != ".png" || name.has_parent_path() || name.filename() != name)
      bad("expects a file name ending in .png, without folders: " + a.dump());
    ensure_drawn();
    std::filesystem::path file = shots_ / name;
    glm::ivec2 px = session_.window().drawable_size();
    if (std::string e = save_screenshot(file, px.x, px.y); !e.empty()) bad(e);
    std::cout << "screenshot: " << file.string() << std::endl;
  }

  // Where a tap or press lands: [x, y], or the centre of a UI element as drawn now.
  glm::vec2 pointer_target(const char* step, const json& a, const PathEvaluator& paths) {
    // Numbers are taken as window coordinates, with y running down from the top.
    if (a.is_array() && a.size() == 2 && a[0].is_number() && a[1].is_number()) return {a[0].get<float>(), a[1].get<float>()};
    if (!a.is_string()) bad("expects [x, y] or a UI element");
    // The place is fixed when the step runs. If the element moves before the queued frame arrives,
    // the tap still lands where it was.
    const DrawnElement* e = find_element(a.get<std::string>(), paths);
    if (!e) throw ValueError(std::string(step) + ": '" + a.get<std::string>() + "' is not drawn");
    return {e->rect.x + e->rect.w * 0.5f, e->rect.y + e->rect.h * 0.5f};
  }

  // The first queued frame that has no pointer event yet, so presses, releases and taps keep the
  // order the scenario gave them.
  size_t next_pointer_frame() {
    // A tap on an empty queue gets frame 0 and fills frames 0 and 1, so a second tap starts at
    // frame 2. A frame that holds only keys counts as free. The loop below creates the frame if
    // needed, so the returned index is valid.
    size_t first = 0;
    while (first < queued_.size() && has_pointer_events(queued_[first])) ++first;
    while (queued_.size() < first + 1) queued_.emplace_back();
    return first;
  }

  void tap(const json& a, const PathEvaluator& paths) {
    const glm::vec2 at = pointer_target("tap", a, paths);
    // The press in one frame and the release in the next, after any tap queued before it.
    const size_t first = next_pointer_frame();
    while (queued_.size() < first + 2) queued_.emplace_back();
    // The motion comes first so that the pointer is already over the target when the button goes
    // down. It also sets last_mouse_, which a later release uses.
    queued_[first].push_back(mouse_event(SDL_MOUSEMOTION, at));
    queued_[first].push_back(mouse_event(SDL_MOUSEBUTTONDOWN, at));
    queued_[first + 1].push_back(mouse_event(SDL_MOUSEBUTTONUP, at));
  }

  // A finger put down and held, as a tap's first half: it stays down until `release`.
  void press(const json& a, const PathEvaluator& paths) {
    const glm::vec2 at = pointer_target("press", a, paths);
    const size_t first = next_pointer_frame();
    // No release is queued here. The next pointer step goes into a later frame, because this one
    // now holds pointer events.
    queued_[first].push_back(mouse_event(SDL_MOUSEMOTION, at));
    queued_[first].push_back(mouse_event(SDL_MOUSEBUTTONDOWN, at));
  }

  void release(const json& a) {
    if (a != true) bad("expects true");
    // The finger lifts at the position of the last queued motion. That is the right spot even if
    // the motion has not been delivered yet, since the release is queued behind it.
    queued_[next_pointer_frame()].push_back(mouse_event(SDL_MOUSEBUTTONUP, glm::vec2(last_mouse_)));
  }

  void key(const json& a) {
    if (!a.is_object() || a.empty()) bad("expects {\"KEY\": true} (down) or false (up), with SDL key names");
    // Keys join the very next frame and do not wait behind queued taps. All the keys of one step
    // arrive together, and front() needs at least one batch to exist.
    if (queued_.empty()) queued_.emplace_back();
    for (auto it = a.begin(); it != a.end(); ++it) {
      if (!it.value().is_boolean()) bad("key '" + it.key() + "': expects true (down) or false (up)");
      SDL_Keycode code = SDL_GetKeyFromName(it.key().c_str());
      if (code == SDLK_UNKNOWN) bad("'" + it.key() + "' is not an SDL key name");
      SDL_Event e{};
      e.type = it.value().get<bool>() ? SDL_KEYDOWN : SDL_KEYUP;
      e.key.windowID = SDL_GetWindowID(session_.window().sdl());
      e.key.state = it.value().get<bool>() ? SDL_PRESSED : SDL_RELEASED;
      e.key.keysym.sym = code;
      // Both the key code and the scancode are filled in, so code that looks at either one
      // recognises the key.
      e.key.keysym.scancode = SDL_GetScancodeFromKey(code);
      queued_.front().push_back(e);
    }
  }

  // The request goes straight to SDL and not through the queue; the resulting window events are
  // picked up when a later frame polls.
  void resize(const json& a) {
    if (!a.is_array() || a.size() != 2 || !a[0].is_number_integer() || !a[1].is_number_integer() || a[0].get<int>() < 64 ||
        a[1].get<int>() < 64)
      bad("expects [width, height] in pixels, each at least 64");
    SDL_SetWindowSize(session_.window().sdl(), a[0].get<int>(), a[1].get<int>());
  }

  // A lone motion counts too, so a frame that moves the pointer is not shared with another tap.
  static bool has_pointer_events(const std::vector<SDL_Event>& frame) {
    for (const SDL_Event& e : frame)
      if (e.type == SDL_MOUSEBUTTONDOWN || e.type == SDL_MOUSEBUTTONUP || e.type == SDL_MOUSEMOTION) return true;
    return false;
  }

  // Motions must be built in the order they will be delivered, because each one measures its
  // relative movement from last_mouse_ and then updates it. From (0, 0) to (100.4, 50.5) gives
  // position and movement (100, 51); a following motion to (90, 51) then moves by (-10, 0).
  SDL_Event mouse_event(Uint32 type, glm::vec2 at) {
    SDL_Event e{};
    e.type = type;
    const Uint32 window = SDL_GetWindowID(session_.window().sdl());
    const int x = int(std::lround(at.x)), y = int(std::lround(at.y));
    if (type == SDL_MOUSEMOTION) {
      e.motion.windowID = window;
      e.motion.which = kScenarioMouse;
      e.motion.x = x;
      e.motion.y = y;
      e.motion.xrel = x - last_mouse_.x;
      e.motion.yrel = y - last_mouse_.y;
      last_mouse_ = {x, y};
    } else {
      e.button.windowID = window;
      e.button.which = kScenarioMouse;
      e.button.button = SDL_BUTTON_LEFT;
      e.button.state = type == SDL_MOUSEBUTTONDOWN ? SDL_PRESSED : SDL_RELEASED;
      e.button.clicks = 1;
      e.button.x = x;
      e.button.y = y;
    }
    return e;
  }

  // --- what the last frame drew -------------------------------------------------------------

  // The UI element a scenario names: an object (by any object path) as drawn, or else one of the
  // painter's own pieces by its name (`Touch.throttle`, `Overlay.Agree`).
  const DrawnElement* find_element(const std::string& ref, const PathEvaluator& paths) const {
    // The pointer returned below refers into the painter's record, so it should be used at once
    // and not kept across a draw.
    const UiRecord& rec = session_.painter().record();
    // Object paths win over painted names. A reference that is not an object path throws, and that
    // is swallowed on purpose so the name search below can try it. An object that exists but was
    // not drawn falls through to the names as well.
    try {
      ObjectRef o = paths.object(ref);
      for (const DrawnElement& e : rec.elements)
        if (e.object == o.id()) return &e;
    } catch (const PathError&) {
    } catch (const ValueError&) {
    }
    for (const DrawnElement& e : rec.elements)
      if (e.name == ref) return &e;
    return nullptr;
  }

  // An id that no longer leads to an object gives a JSON null.
  json object_name(SlotId id) const {
    SceneObject* o = ObjectRef(id).get();
    return o ? json(o->name()) : json(nullptr);
  }

  // Takes a rectangle in window coordinates and returns its RGBA pixels from the drawn frame. Rows
  // come bottom up, as OpenGL delivers them, which does not matter to callers that count or
  // average whole columns. `width`, if given, receives the row length in framebuffer pixels.
  std::vector<uint8_t> read_pixels(const Rect& window_rect, int* width = nullptr) {
    ensure_drawn();
    glm::ivec2 px = session_.window().drawable_size();
    glm::ivec2 win = session_.window_size();
    // On a high-density display the framebuffer is larger than the window. With a 1280x720 window
    // on 2560x1440 pixels the factor is 2, so {10, 20, 5, 5} covers x 20..30 and y 40..50.
    const glm::vec2 k(win.x > 0 ? float(px.x) / float(win.x) : 1.0f, win.y > 0 ? float(px.y) / float(win.y) : 1.0f);
    // Rounding outwards includes pixels the rectangle only partly covers, and clamping cuts off
    // what lies outside the picture.
    int x0 = std::clamp(int(std::floor(window_rect.x * k.x)), 0, px.x);
    int x1 = std::clamp(int(std::ceil((window_rect.x + window_rect.w) * k.x)), 0, px.x);
    int y0 = std::clamp(int(std::floor(window_rect.y * k.y)), 0, px.y);
    int y1 = std::clamp(int(std::ceil((window_rect.y + window_rect.h) * k.y)), 0, px.y);
    // Set before the early return, so a rectangle that lies wholly outside reports a width of 0.
    if (width) *width = std::max(0, x1 - x0);
    std::vector<uint8_t> rgba(size_t(std::max(0, x1 - x0)) * size_t(std::max(0, y1 - y0)) * 4);
    if (rgba.empty()) return rgba;
    glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);
    // The last frame has not been swapped yet, so the back buffer is the one that holds it.
    glReadBuffer(GL_BACK);
    // Rows must follow each other without padding, because the vector has room for exactly four
    // bytes a pixel.
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    // OpenGL counts y from the bottom. In the 1440-pixel example, rows 40..50 from the top start
    // at 1440 - 50 = 1390.
    glReadPixels(x0, px.y - y1, x1 - x0, y1 - y0, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
    return rgba;
  }

  // How much brighter the middle of the sun's disc is than the sky 60 pixels around it (0..1); null
  // when the last frame had no sun or it was outside the picture.
  json sun_contrast(const DrawnView& drawn) {
    std::optional<glm::vec3> sun = session_.renderer().last_sun_direction();
    if (!drawn.view || !sun) return nullptr;
    const View& v = *drawn.view;
    // The direction is subtracted because the disc lies opposite to where the light travels. In a
    // perspective view the distance of 100 makes no difference: every point on that ray from the
    // eye projects to the same place.
    glm::vec4 clip = v.projection(drawn.aspect()) * v.view_matrix() * glm::vec4(v.eye - *sun * 100.0f, 1.0f);
    // A point behind the camera has w of zero or less, and dividing by it would put a mirrored sun
    // on the screen.
    if (clip.w <= 0.0f) return nullptr;
    glm::vec2 ndc = glm::vec2(clip) / clip.w;
    if (std::abs(ndc.x) > 1.0f || std::abs(ndc.y) > 1.0f) return nullptr;
    glm::vec2 win(session_.window_size());
    // Normalized coordinates run from -1 to 1 with y up, window coordinates from the top left with
    // y down. In a 1280x720 window (0, 0.5) becomes (640, 180).
    glm::vec2 at((ndc.x * 0.5f + 0.5f) * win.x, (0.5f - ndc.y * 0.5f) * win.y);
    // Averaging a patch of 5 by 5 window units keeps one odd pixel from deciding the result.
    auto around = [&](glm::vec2 c) { return mean_brightness(read_pixels({c.x - 2.0f, c.y - 2.0f, 5.0f, 5.0f})); };
    float ring = 0.0f;
    int seen = 0;
    for (int i = 0; i < 8; ++i) {
      // Eight steps of an eighth of a turn make a full ring.
      float a = float(i) * 0.785398f;
      glm::vec2 c = at + 60.0f * glm::vec2(std::cos(a), std::sin(a));
      // A patch beyond the edge would read no pixels and count as black, pulling the sky's mean
      // down. Such points are skipped and the mean is taken over the ones left.
      if (c.x < 2.0f || c.y < 2.0f || c.x > win.x - 3.0f || c.y > win.y - 3.0f) continue;
      ring += around(c);
      ++seen;
    }
    if (seen == 0) return nullptr;
    // The result is negative when something darker than the surrounding sky covers the disc.
    return around(at) - ring / float(seen);
  }

  // Answers one property of the last drawn view. A property without a value right now gives null,
  // while an unknown property or a malformed element throws PathError.
  json view_value(const WindowPath& p, const PathEvaluator& paths, const std::string& full) {
    const DrawnView& drawn = session_.renderer().last_view();
    const RenderStats& stats = session_.renderer().stats();
    if (p.property == "camera") return drawn.view ? object_name(drawn.view->camera) : json(nullptr);
    if (p.property == "follows") return drawn.view ? object_name(drawn.view->follows) : json(nullptr);
    if (p.property == "drawCalls") return stats.draw_calls;
    if (p.property == "triangles") return stats.triangles;
    if (p.property == "particles") return stats.particles;
    if (p.property == "oneColour") {
      // The whole picture, or view.oneColour:X,Y,W,H that rectangle of it.
      glm::ivec2 win = session_.window_size();
      Rect r{0, 0, float(win.x), float(win.y)};
      // sscanf writes straight into r, which starts as the whole window. All four numbers must be
      // read and the size must be positive, or the path is refused.
      if (!p.element.empty() &&
          (std::sscanf(p.element.c_str(), "%f,%f,%f,%f", &r.x, &r.y, &r.w, &r.h) != 4 || r.w <= 0 || r.h <= 0))
        throw PathError("'" + full + "': expected view.oneColour or view.oneColour:X,Y,W,H");
      return one_colour_share(read_pixels(r));
    }
    if (p.property == "brightness" || p.property == "saturation") {
      // view.brightness:X,Y,W,H (view.saturation:...): the mean brightness (colourfulness) of that
      // rectangle of the window.
      Rect r;
      if (std::sscanf(p.element.c_str(), "%f,%f,%f,%f", &r.x, &r.y, &r.w, &r.h) != 4 || r.w <= 0 || r.h <= 0)
        throw PathError("'" + full + "': expected view." + p.property + ":X,Y,W,H");
      std::vector<uint8_t> pixels = read_pixels(r);
      // A rectangle wholly outside the picture has no pixels and reads as 0, the same as black or
      // grey.
      return p.property == "brightness" ? mean_brightness(pixels) : mean_saturation(pixels);
    }
    if (p.property == "sunContrast") return sun_contrast(drawn);
    if (p.property == "stepWidth") {
      // view.stepWidth:X,Y,W,H: how many pixels wide the brightness changes across that rectangle.
      Rect r;
      if (std::sscanf(p.element.c_str(), "%f,%f,%f,%f", &r.x, &r.y, &r.w, &r.h) != 4 || r.w <= 0 || r.h <= 0)
        throw PathError("'" + full + "': expected view.stepWidth:X,Y,W,H");
      int width = 0;
      const std::vector<uint8_t> rgba = read_pixels(r, &width);
      // The count is in framebuffer pixels, so the same edge can read wider on a high-density
      // display. Null means the columns differ too little for there to be an edge.
      const std::optional<int> w = step_width(rgba, width);
      return w ? json(*w) : json(nullptr);
    }
    if (p.property == "onScreen") {
      if (p.element.empty()) throw PathError("'" + full + "': expected view.onScreen:OBJECT");
      ObjectRef o = paths.object(p.element);
      glm::vec3 lo, hi;
      // An object that was not drawn counts as 0 and not as null, so a scenario can compare the
      // result as a number either way.
      if (!drawn.view || !session_.renderer().drawn_bounds(*o, lo, hi)) return 0.0;
      return on_screen_fraction(*drawn.view, drawn.aspect(), lo, hi);
    }
    throw PathError("'" + full + "' is not a path of the view");
  }

  json ui_value(const WindowPath& p, const PathEvaluator& paths, const std::string& full) {
    const UiRecord& rec = session_.painter().record();
    // Properties about one element share this lookup. A missing name is an error in the path, but
    // an element that is not drawn comes back as null and the caller decides: `rect` answers null,
    // the others throw ValueError.
    auto element = [&]() -> const DrawnElement* {
      if (p.element.empty()) throw PathError("'" + full + "': expected ui." + p.property + ":ELEMENT");
      return find_element(p.element, paths);
    };
    if (p.property == "drawn") {
      json names = json::array();
      for (const DrawnElement& e : rec.elements) names.push_back(e.name);
      return names;
    }
    if (p.property == "text") {
      json texts = json::array();
      for (const DrawnText& t : rec.texts) texts.push_back(t.text);
      return texts;
    }
    if (p.property == "overlaps") {
      json pairs = json::array();
      // Each pair becomes a list of its own, so `ui.overlaps[0][1]` names the later drawn element
      // of the first pair.
      for (auto& [a, b] : overlapping_controls(rec)) pairs.push_back(json::array({a, b}));
      return pairs;
    }
    if (p.property == "textOutside") {
      glm::ivec2 win = session_.window_size();
      return texts_outside(rec, glm::vec2(win));
    }
    if (p.property == "rect") {
      const DrawnElement* e = element();
      return e ? rect_json(e->rect) : json(nullptr);
    }
    if (p.property == "covered") {
      const DrawnElement* e = element();
      if (!e) throw ValueError(full + ": '" + p.element + "' is not drawn");
      return is_covered(*e, session_.ui_items(), session_.overlays());
    }
    if (p.property == "textIn" || p.property == "numberIn") {
      const DrawnElement* e = element();
      if (!e) throw ValueError(full + ": '" + p.element + "' is not drawn");
      std::vector<std::string> inside = texts_inside(rec, e->rect);
      if (p.property == "textIn") return inside;
      // The first text in drawing order that is a number as a whole wins. An element showing
      // "Speed" and "27" gives 27, and one without such a text gives null.
      for (const std::string& t : inside)
        if (auto n = render::read_number(t)) return *n;
      return nullptr;
    }
    if (p.property == "oneColour") {
      const DrawnElement* e = element();
      if (!e) throw ValueError(full + ": '" + p.element + "' is not drawn");
      return one_colour_share(read_pixels(e->rect));
    }
    throw PathError("'" + full + "' is not a path of the UI");
  }

  GameSession session_;
  std::filesystem::path shots_;
  // Kept here and handed out by reference, so what the scenario sets stays in force from frame to
  // frame until it is changed.
  scenario::ScriptedInput scripted_;
  std::deque<std::vector<SDL_Event>> queued_;  // events for the coming frames, the next first
  // Where the last queued motion ends, which can be ahead of where the game sees the pointer.
  glm::ivec2 last_mouse_{0, 0};
  // True once the back buffer holds a picture. frame() then swaps before drawing again, and
  // ensure_drawn has nothing to do.
  bool drawn_ = false;
};

// SDL's video for as long as a scenario's window lives.
class SdlVideo {
 public:
  std::string start() {
    if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) return std::string("cannot start the window system: ") + SDL_GetError();
    // Remembered so that the destructor calls SDL_Quit only after a successful start.
    started_ = true;
    return {};
  }
  ~SdlVideo() {
    if (started_) SDL_Quit();
  }

 private:
  bool started_ = false;
};

// The window and the SDL it stands on, torn down in that order.
class OwningScenarioWindow final : public scenario::WindowDriver {
 public:
  OwningScenarioWindow(std::unique_ptr<SdlVideo> video, std::unique_ptr<ScenarioWindow> window)
      : video_(std::move(video)), window_(std::move(window)) {}
  void frame(double dt) override { window_->frame(dt); }
  void step(const std::string& k, const json& a, const PathEvaluator& p) override { window_->step(k, a, p); }
  Cursor path(const std::string& r, const std::string& rest, const PathEvaluator& p) override {
    return window_->path(r, rest, p);
  }
  scenario::ScriptedInput& scripted() override { return window_->scripted(); }
  std::string keep_failed_frame(const std::string& stem) override { return window_->keep_failed_frame(stem); }

 private:
  // Members are destroyed in reverse order of declaration, so the window goes while SDL is still
  // running. Swapping these two lines would shut SDL down underneath it.
  std::unique_ptr<SdlVideo> video_;
  std::unique_ptr<ScenarioWindow> window_;
};

}  // namespace

// The options are captured by copy because the returned function can be called after this one has
// ended. Each call makes a new window, or returns null with the reason in `error`.
scenario::WindowFactory scenario_window(ScenarioWindowOptions options) {
  return [options](Runtime& rt, std::string& error) -> std::unique_ptr<scenario::WindowDriver> {
    auto video = std::make_unique<SdlVideo>();
    if ((error = video->start()); !error.empty()) return nullptr;
    auto window = std::make_unique<ScenarioWindow>(options.shots_dir.empty() ? std::filesystem::path(".") : options.shots_dir);
    // On failure the two locals are also destroyed in reverse, the window before SDL. `error` is
    // assigned at both stages, so it is empty after a success.
    if ((error = window->open(rt, options.size.value_or(glm::ivec2(1280, 720)))); !error.empty()) return nullptr;
    return std::make_unique<OwningScenarioWindow>(std::move(video), std::move(window));
  };
}

}  // namespace bl::render
