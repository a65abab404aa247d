#pragma once
// Icons a UI text can name instead of words: "icon:pause" on a button draws a pause sign, sharp at
// any window size because it is drawn as shapes, not a picture. What the player would call it
// ("Pause") is what the frame's record reads, so a scenario still finds and reads the control.
#include <string>
#include <string_view>

struct ImDrawList;

namespace bl::render {

enum class Icon { none, pause, camera, music, coin, horn, left, right };

struct IconText {
  Icon icon = Icon::none;
  std::string rest;  // any words after the icon's name ("icon:coin 500" -> "500")
};

// "icon:NAME" or "icon:NAME rest"; anything else (and an unknown name) is plain text.
IconText parse_icon(std::string_view text);

// The word the record keeps for an icon ("Pause"); empty for none.
const char* icon_word(Icon icon);

// A coin icon marks a coin figure: it shows beside a label's text only when that text is a figure
// ("1200", "+400"), not when a word stands in its place ("Owned").
bool is_figure(std::string_view text);

// The icon filling a square of `size` pixels about (cx, cy) in one ink; the coin keeps its gold.
void draw_icon(ImDrawList* list, Icon icon, float cx, float cy, float size, unsigned int ink);

}  // namespace bl::render
