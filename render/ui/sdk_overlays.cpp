#include "render/ui/sdk_overlays.h"

#include <cmath>
#include <optional>
#include <utility>

#include "platform/ads/ads_sdk.h"
#include "platform/sim/local_ad_network.h"
#include "platform/sim/local_consent_service.h"

namespace bl::render {
namespace {

Rect banner_rect(const ads::LocalAdNetwork::Banner& b) {
  float w = float(b.size.width), h = float(b.size.height);
  float left = 0.0f, cx = (kReferenceWidth - w) * 0.5f, right = kReferenceWidth - w;
  float top = 0.0f, cy = (kReferenceHeight - h) * 0.5f, bottom = kReferenceHeight - h;
  switch (b.position) {
    case ads::AdPosition::top: return {cx, top, w, h};
    case ads::AdPosition::bottom: return {cx, bottom, w, h};
    case ads::AdPosition::topLeft: return {left, top, w, h};
    case ads::AdPosition::topRight: return {right, top, w, h};
    case ads::AdPosition::bottomLeft: return {left, bottom, w, h};
    case ads::AdPosition::bottomRight: return {right, bottom, w, h};
    case ads::AdPosition::center: return {cx, cy, w, h};
  }
  return {cx, bottom, w, h};
}

}  // namespace

int OverlayLayout::hit(glm::vec2 p) const {
  for (int i = int(buttons.size()) - 1; i >= 0; --i)
    if (buttons[size_t(i)].hit.contains(p)) return i;
  return -1;
}

bool OverlayLayout::covers(glm::vec2 p) const {
  if (modal || hit(p) >= 0) return true;
  for (const OverlayPanel& panel : panels)
    if (panel.rect.contains(p)) return true;
  return false;
}

OverlayLayout layout_sdk_overlays(float window_w, float window_h) {
  OverlayLayout out;
  CanvasMap map(window_w, window_h);
  const Rect full{0, 0, window_w, window_h};
  auto place = [&](const Rect& r) { return map.place(r, r); };
  // A button keeps to what it lies on: the window (anchor: itself) or a panel.
  auto button = [&](const Rect& ref, std::string label, std::function<void()> action, bool primary,
                    std::optional<Rect> on = std::nullopt) {
    Rect r = map.place(ref, on.value_or(ref));
    out.buttons.push_back({r, grow_to(r, map.px(kMinTouchTarget)), std::move(label), std::move(action), primary});
  };

  ads::LocalAdNetwork& net = ads::LocalAdNetwork::current();
  for (const auto& b : net.banners()) {
    if (!b.visible || !b.loaded) continue;
    Rect r = place(banner_rect(b));
    out.panels.push_back({OverlayPanel::Look::banner, r, {"Test ad", ads::format_name(b.format)}});
    uint64_t view = b.view;
    out.buttons.push_back({r, r, "", [view] { ads::LocalAdNetwork::current().click_banner(view); }, false});
  }

  if (auto s = net.showing()) {
    out.modal = true;
    std::vector<std::string> lines{"Test ad", ads::format_name(s->format), s->unit_id};
    if (s->rewarded) {
      if (s->reward_earned) lines.push_back("Reward earned");
      else lines.push_back("Reward in " + std::to_string(int(std::ceil(std::max(0.0, s->countdown_remaining)))) + " s");
    }
    out.panels.push_back({OverlayPanel::Look::full_screen_ad, full, lines});
    if (s->close_offered) button({1110, 24, 146, 64}, "Close", [] { ads::LocalAdNetwork::current().close(); }, false);
  }

  consent::LocalConsentService& consent = consent::LocalConsentService::current();
  if (consent.form_on_screen()) {
    out.modal = true;
    out.panels.push_back({OverlayPanel::Look::dim, full, {}});
    const Rect form{290, 150, 700, 420};
    out.panels.push_back({OverlayPanel::Look::form, place(form),
                          {"Your privacy", "This game shows test ads from a local ad network. May it use data about "
                                           "how you play to choose the ads you see? If you do not agree, you still "
                                           "see ads, just not ones chosen for you."}});
    // Either answer is a decision the service keeps; the two look alike so neither is the easy way out.
    button({330, 470, 290, 72}, "Do not agree", [] { consent::LocalConsentService::current().decline_form(); }, true, form);
    button({660, 470, 290, 72}, "Agree", [] { consent::LocalConsentService::current().complete_form(); }, true, form);
    // Closing decides nothing: while consent is still required the form comes back.
    button({856, 166, 118, 56}, "Close", [] { consent::LocalConsentService::current().dismiss_form(); }, false, form);
  }
  return out;
}

bool escape_overlay() {
  consent::LocalConsentService& consent = consent::LocalConsentService::current();
  if (!consent.form_on_screen()) return false;
  consent.dismiss_form();
  return true;
}

void watch_full_screen_ad(double seconds) {
  ads::LocalAdNetwork& net = ads::LocalAdNetwork::current();
  if (auto s = net.showing(); s && s->rewarded) net.watch(seconds);
}

bool OverlayPointer::update(const OverlayLayout& layout, glm::vec2 at, PointerState state) {
  int hit = layout.hit(at);
  bool covers = layout.covers(at);
  switch (state) {
    case PointerState::down:
      captured_ = covers;
      pressed_ = hit;
      break;
    case PointerState::up: {
      int was = std::exchange(pressed_, -1);
      bool took = captured_;
      captured_ = false;
      // Run it last: the action may close the overlay it belongs to.
      if (was >= 0 && was == hit) {
        auto action = layout.buttons[size_t(hit)].action;
        action();
      }
      return took || covers;
    }
    case PointerState::held:
      break;
    case PointerState::none:
      captured_ = false;
      pressed_ = -1;
      break;
  }
  return captured_ || covers;
}

}  // namespace bl::render
