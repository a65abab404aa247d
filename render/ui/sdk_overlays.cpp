/*
 * Lays out the ad and consent overlays in window pixels and routes the pointer to them. The layout
 * is built from what the services report at that moment, and its buttons carry actions that look
 * the service up again when run. OverlayPointer then matches presses with releases against a
 * layout and tells the caller whether the overlays took the pointer. Ads are added before the
 * consent form, so the form's buttons win where they overlap.
 */
#include "render/ui/sdk_overlays.h"

#include <cmath>
#include <optional>
#include <utility>

#include "platform/ads/ads_sdk.h"
#include "platform/ads/consent_service.h"

namespace bl::render {
namespace {

// Works in reference canvas units; the caller maps the result to the window.
Rect banner_rect(const ads::ScreenBanner& b) {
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
  // Reached only by a position value outside the enumerators, which is treated as bottom.
  return {cx, bottom, w, h};
}

}  // namespace

// Searches from the last button added, so the topmost of two overlapping hit areas answers.
int OverlayLayout::hit(glm::vec2 p) const {
  for (int i = int(buttons.size()) - 1; i >= 0; --i)
    if (buttons[size_t(i)].hit.contains(p)) return i;
  return -1;
}

// A modal overlay covers every point, even where it has no panel or button.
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
    // The drawn rect keeps its size while the hit area grows to the minimum touch target.
    out.buttons.push_back({r, grow_to(r, map.px(kMinTouchTarget)), std::move(label), std::move(action), primary});
  };

  if (ads::AdsSdk* sdk = ads::ads_sdk()) {
    for (const ads::ScreenBanner& b : sdk->screen_banners()) {
      Rect r = place(banner_rect(b));
      out.panels.push_back({OverlayPanel::Look::banner, r, {b.title, ads::format_name(b.format)}});
      // The id is copied because the action outlives this loop and its reference to the banner.
      uint64_t view = b.view;
      out.buttons.push_back({r, r, "", [view] { if (ads::AdsSdk* s = ads::ads_sdk()) s->click_banner(view); }, false});
    }

    if (auto s = sdk->screen_ad()) {
      out.modal = true;
      std::vector<std::string> lines{s->title, ads::format_name(s->format), s->unit_id};
      if (s->rewarded) {
        // Rounds up, so 4.2 s left reads as 5 and 0 appears only once the countdown has run out.
        if (s->reward_earned) lines.push_back("Reward earned");
        else lines.push_back("Reward in " + std::to_string(int(std::ceil(std::max(0.0, s->countdown_remaining)))) + " s");
      }
      out.panels.push_back({OverlayPanel::Look::full_screen_ad, full, lines});
      if (s->close_offered)
        button({1110, 24, 146, 64}, "Close", [] { if (ads::AdsSdk* s = ads::ads_sdk()) s->close(); }, false);
    }
  }

  consent::ConsentService* consent = consent::consent_service();
  if (auto form = consent ? consent->screen_form() : std::nullopt) {
    out.modal = true;
    out.panels.push_back({OverlayPanel::Look::dim, full, {}});
    const Rect card{290, 150, 700, 420};
    out.panels.push_back({OverlayPanel::Look::form, place(card), {form->title, form->text}});
    auto answer = [](consent::FormAnswer a) {
      return [a] { if (consent::ConsentService* c = consent::consent_service()) c->answer_form(a); };
    };
    // Either answer is a decision the service keeps; the two look alike so neither is the easy way out.
    button({330, 470, 290, 72}, "Do not agree", answer(consent::FormAnswer::decline), true, card);
    button({660, 470, 290, 72}, "Agree", answer(consent::FormAnswer::agree), true, card);
    // Closing decides nothing: while consent is still required the form comes back.
    button({856, 166, 118, 56}, "Close", answer(consent::FormAnswer::close), false, card);
  }
  return out;
}

// True only if a consent form was showing and the service accepted the close; a full-screen ad is
// left alone.
bool escape_overlay() {
  consent::ConsentService* consent = consent::consent_service();
  return consent && consent->screen_form() && consent->answer_form(consent::FormAnswer::close);
}

void watch_full_screen_ad(double seconds) {
  if (ads::AdsSdk* sdk = ads::ads_sdk()) sdk->watch(seconds);
}

// A press belongs to whatever lay under it when it went down, and a button acts only if the
// release lands on it too. The result is true while the overlays own the pointer, so the caller
// should keep it from the controls beneath.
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
        // Copied so that the callable survives even if running it replaces the layout.
        auto action = layout.buttons[size_t(hit)].action;
        action();
      }
      // Covers both a drag that began on an overlay and ended off it, and one that ended on an
      // overlay.
      return took || covers;
    }
    case PointerState::held:
      break;
    case PointerState::none:
      // With no pointer there will be no release, so a half-finished press is dropped.
      captured_ = false;
      pressed_ = -1;
      break;
  }
  return captured_ || covers;
}

}  // namespace bl::render
