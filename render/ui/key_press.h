#pragma once
// A key that stands for an on-screen button (Enter for START) presses it only where a tap would:
// the button is drawn and a tap at its centre would reach it, not the pause panel or an ad drawn
// over it.
#include <vector>

#include "render/ui/sdk_overlays.h"
#include "render/ui/ui_layout.h"

namespace bl::render {

// Presses the button on `object` if a tap at its centre would; returns whether it did.
bool press_like_a_tap(const std::vector<UiItem>& items, const OverlayLayout& overlays, SlotId object);

}  // namespace bl::render
