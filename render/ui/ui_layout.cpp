/*
 * Turns a scene's UI tree into a flat list of placed rectangles and finds which of them a pointer
 * hits. collect_ui joins the roots of the persistent and the active scene, and Collector walks
 * them depth first, so a parent comes before its children in the list and is drawn beneath them.
 * On the way down it carries the anchor that places a subtree and the control its parts operate.
 * CanvasMap turns reference rectangles into window pixels, and hit_test reads the finished list
 * from the back.
 */
#include "render/ui/ui_layout.h"

#include <algorithm>

#include "platform/runtime/runtime.h"
#include "platform/runtime/scene_object.h"
#include "platform/ui/ui.h"

namespace bl::render {
namespace {

Rect to_rect(const glm::vec4& v) { return {v.x, v.y, v.z, v.w}; }

bool spans_width(const Rect& r) { return r.x <= 0.5f && r.x + r.w >= kReferenceWidth - 0.5f; }
bool spans_height(const Rect& r) { return r.y <= 0.5f && r.y + r.h >= kReferenceHeight - 0.5f; }

// The painter casts an element by this kind without a check, and whatever matches no test counts
// as an image, so a new element type needs its own test here.
UiKind kind_of(const UiElement& e) {
  if (dynamic_cast<const Button*>(&e)) return UiKind::button;
  if (dynamic_cast<const Slider*>(&e)) return UiKind::slider;
  if (dynamic_cast<const FillImage*>(&e)) return UiKind::fill;
  if (dynamic_cast<const Label*>(&e)) return UiKind::label;
  return UiKind::image;
}

int order_of(const SceneObject& o) {
  const UiElement* e = o.get_component<UiElement>();
  return e ? e->order : 0;
}

struct Collector {
  const CanvasMap& map;
  std::vector<UiItem> items;

  // `anchor`: the rectangle of the top-level element that places this subtree (if any yet).
  // `control`: the nearest button or slider above.
  void visit(const SceneObject& o, const Rect* anchor, Handle<UiElement> control) {
    if (!o.active_in_hierarchy()) return;
    Rect own_anchor;
    const Rect* child_anchor = anchor;
    for (auto& c : o.components()) {
      auto* e = dynamic_cast<UiElement*>(c.get());
      if (!e) continue;
      UiItem item;
      item.kind = kind_of(*e);
      item.element = Handle<UiElement>(e);
      item.object = o.id();
      item.reference = to_rect(e->rect);
      // An element that fills the canvas stretches and leaves its children to anchor themselves.
      bool full = spans_width(item.reference) && spans_height(item.reference);
      // Only the first element that does not fill the canvas sets the anchor; everything below it
      // moves with it as one group. own_anchor is local to this call, which outlasts the walk
      // through the children that point to it.
      if (!anchor && !full && child_anchor == anchor) {
        own_anchor = item.reference;
        child_anchor = &own_anchor;
      }
      item.screen = map.place(item.reference, child_anchor ? *child_anchor : item.reference);
      // From here down, parts belong to this control: a hit on an image inside a button operates
      // the button.
      if (item.kind == UiKind::button || item.kind == UiKind::slider) control = Handle<UiElement>(e);
      item.control = control;
      item.blocks = item.kind != UiKind::label;
      item.hit = item.kind == UiKind::button || item.kind == UiKind::slider
                     ? grow_to(item.screen, map.px(kMinTouchTarget))
                     : item.screen;
      items.push_back(item);
    }
    visit_children(o.children(), child_anchor, control);
  }

  void visit_children(const std::vector<std::unique_ptr<SceneObject>>& children, const Rect* anchor,
                      Handle<UiElement> control) {
    std::vector<const SceneObject*> sorted;
    for (auto& c : children) sorted.push_back(c.get());
    std::stable_sort(sorted.begin(), sorted.end(),
                     [](const SceneObject* a, const SceneObject* b) { return order_of(*a) < order_of(*b); });
    for (const SceneObject* c : sorted) visit(*c, anchor, control);
  }
};

}  // namespace

CanvasMap::CanvasMap(float window_w, float window_h)
    : w_(window_w), h_(window_h), scale_(std::min(window_w / kReferenceWidth, window_h / kReferenceHeight)) {}

Rect CanvasMap::place(const Rect& r, const Rect& anchor) const {
  // Placement along one axis: stretch with the window, or keep the scaled size and move with
  // the side of the window that the anchor is nearest.
  auto axis = [&](float pos, float size, float a_pos, float a_size, float ref, float window, float& out_pos,
                  float& out_size) {
    bool stretch = a_pos <= 0.5f && a_pos + a_size >= ref - 0.5f;
    if (stretch) {
      float k = window / ref;
      // An element 200 wide centred at 640, on a 2400x1080 window: k is 1.875 and scale_ 1.5, so
      // it becomes 300 wide about 1200.
      bool self_stretches = pos <= 0.5f && pos + size >= ref - 0.5f;
      out_pos = pos * k;
      out_size = self_stretches ? size * k : size * scale_;
      if (!self_stretches) out_pos = (pos + size * 0.5f) * k - out_size * 0.5f;  // keep its centre
      return;
    }
    // Thirds of the canvas decide the side. With a 2400x1080 window, an anchor centred at 1165
    // lies past 853.3, so shift is 2400 - 1920 = 480 and its margin to the right edge only scales.
    float centre = a_pos + a_size * 0.5f;
    float shift;  // where the anchor's reference origin lands on the window
    if (centre < ref / 3.0f) shift = 0.0f;
    else if (centre > ref * 2.0f / 3.0f) shift = window - ref * scale_;
    else shift = (window - ref * scale_) * 0.5f;
    out_pos = shift + pos * scale_;
    out_size = size * scale_;
  };
  Rect s;
  axis(r.x, r.w, anchor.x, anchor.w, kReferenceWidth, w_, s.x, s.w);
  axis(r.y, r.h, anchor.y, anchor.h, kReferenceHeight, h_, s.y, s.h);
  return s;
}

// A width of 40 grown to 64 moves the left edge out by 12 and leaves 12 more on the right.
Rect grow_to(const Rect& r, float min_size) {
  Rect g = r;
  if (g.w < min_size) {
    g.x -= (min_size - g.w) * 0.5f;
    g.w = min_size;
  }
  if (g.h < min_size) {
    g.y -= (min_size - g.h) * 0.5f;
    g.h = min_size;
  }
  return g;
}

std::vector<UiItem> collect_ui(Runtime& runtime, float window_w, float window_h) {
  CanvasMap map(window_w, window_h);
  Collector c{map, {}};
  // Survivors of earlier loads and the current scene are one canvas: roots sort by `order` too.
  std::vector<const SceneObject*> roots;
  for (auto& r : runtime.persistent_scene().roots()) roots.push_back(r.get());
  if (Scene* s = runtime.active_scene())
    for (auto& r : s->roots()) roots.push_back(r.get());
  // Stable, so at equal `order` the active scene stays above the survivors.
  std::stable_sort(roots.begin(), roots.end(),
                   [](const SceneObject* a, const SceneObject* b) { return order_of(*a) < order_of(*b); });
  for (const SceneObject* r : roots) c.visit(*r, nullptr, {});
  return c.items;
}

int hit_test(const std::vector<UiItem>& items, glm::vec2 p) {
  for (int i = int(items.size()) - 1; i >= 0; --i)
    if (items[size_t(i)].blocks && items[size_t(i)].hit.contains(p)) return i;
  return -1;
}

}  // namespace bl::render
