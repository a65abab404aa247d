/*
 * Turns a key into a button press by running the same hit test as a tap at the button's centre,
 * after asking the overlays, and presses only if that button is hit and interactable.
 */
#include "render/ui/key_press.h"

#include "platform/ui/ui.h"

namespace bl::render {

bool press_like_a_tap(const std::vector<UiItem>& items, const OverlayLayout& overlays, SlotId object) {
  for (const UiItem& item : items) {
    if (item.object != object || item.kind != UiKind::button) continue;
    const glm::vec2 centre(item.screen.x + item.screen.w * 0.5f, item.screen.y + item.screen.h * 0.5f);
    if (overlays.covers(centre)) return false;
    const int hit = hit_test(items, centre);
    if (hit < 0 || items[size_t(hit)].control != item.element) return false;
    auto* button = dynamic_cast<Button*>(item.element.get());
    if (!button || !button->interactable) return false;
    button->press();
    return true;
  }
  return false;
}

}  // namespace bl::render
