/*
 * Keeps the game time at which each loading overlay was first seen and turns its age into a bar.
 * The times are rebuilt on every update from the overlays present, so update() has to run each
 * frame with that frame's items.
 */
#include "render/ui/loading_bars.h"

#include <algorithm>
#include <cmath>

#include "platform/runtime/scene_object.h"

namespace bl::render {

float loading_fill(double seconds) {
  // Gives about 0.48 after 2 s and 0.94 after 10 s; a negative age counts as 0.
  return float(std::clamp(0.97 * (1.0 - std::exp(-std::max(seconds, 0.0) / 2.9)), 0.0, 0.97));
}

std::vector<LoadingBar> LoadingBars::update(const std::vector<UiItem>& items, double game_time) {
  std::vector<LoadingBar> bars;
  std::map<uint64_t, double> still_up;
  for (const UiItem& i : items) {
    if (i.kind != UiKind::image) continue;
    if (i.reference.w * i.reference.h < 0.8f * kReferenceWidth * kReferenceHeight) continue;
    SceneObject* o = object_registry().get(i.object);
    if (!o || o->name().find("Loading") == std::string::npos) continue;
    uint64_t id = i.object.packed();
    auto it = shown_at_.find(id);
    double since = it != shown_at_.end() ? it->second : game_time;
    still_up[id] = since;
    const Rect& s = i.screen;
    Rect track{s.x + s.w * 0.2f, s.y + s.h * 0.8f, s.w * 0.6f, std::max(6.0f, s.h * 0.02f)};
    bars.push_back({track, loading_fill(game_time - since)});
  }
  // An overlay that went away starts from empty when it comes back.
  shown_at_ = std::move(still_up);
  return bars;
}

}  // namespace bl::render
