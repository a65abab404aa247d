#include "render/ui/ui_icon.h"

#include <imgui.h>

#include <algorithm>
#include <cctype>
#include <cmath>

namespace bl::render {
namespace {

constexpr std::string_view kPrefix = "icon:";

struct Named {
  std::string_view name;
  Icon icon;
  const char* word;
};
constexpr Named kIcons[] = {{"pause", Icon::pause, "Pause"}, {"camera", Icon::camera, "Camera"},
                            {"music", Icon::music, "Music"}, {"coin", Icon::coin, "Coin"},
                            {"horn", Icon::horn, "Horn"},    {"left", Icon::left, "Left"},
                            {"right", Icon::right, "Right"}};

// A note's head: a tilted ellipse (this ImGui has no ellipse of its own).
void ellipse(ImDrawList* dl, ImVec2 c, float rx, float ry, float tilt, ImU32 ink) {
  const float ct = std::cos(tilt), st = std::sin(tilt);
  for (int i = 0; i < 20; ++i) {
    const float a = float(i) * 6.2831853f / 20.0f, x = std::cos(a) * rx, y = std::sin(a) * ry;
    dl->PathLineTo(ImVec2(c.x + x * ct - y * st, c.y + x * st + y * ct));
  }
  dl->PathFillConvex(ink);
}

}  // namespace

IconText parse_icon(std::string_view text) {
  if (text.substr(0, kPrefix.size()) != kPrefix) return {Icon::none, std::string(text)};
  std::string_view name = text.substr(kPrefix.size());
  std::string_view rest;
  if (size_t space = name.find(' '); space != std::string_view::npos) {
    rest = name.substr(space + 1);
    name = name.substr(0, space);
  }
  for (const Named& n : kIcons)
    if (n.name == name) return {n.icon, std::string(rest)};
  return {Icon::none, std::string(text)};
}

const char* icon_word(Icon icon) {
  for (const Named& n : kIcons)
    if (n.icon == icon) return n.word;
  return "";
}

bool is_figure(std::string_view text) {
  if (!text.empty() && (text[0] == '+' || text[0] == '-')) text.remove_prefix(1);
  return !text.empty() && std::isdigit(static_cast<unsigned char>(text[0]));
}

void draw_icon(ImDrawList* dl, Icon icon, float cx, float cy, float size, unsigned int ink) {
  const float u = size / 24.0f;  // shapes are laid out on a 24-unit square
  auto p = [&](float x, float y) { return ImVec2(cx + (x - 12.0f) * u, cy + (y - 12.0f) * u); };
  switch (icon) {
    case Icon::none: break;
    case Icon::pause:
      dl->AddRectFilled(p(5, 3), p(10, 21), ink, 1.2f * u);
      dl->AddRectFilled(p(14, 3), p(19, 21), ink, 1.2f * u);
      break;
    case Icon::camera:
      // A body with a bump on top for the viewfinder, and the lens as a ring cut out of it.
      dl->AddRectFilled(p(7, 4), p(14, 8), ink, 1.0f * u);
      dl->AddRectFilled(p(1, 6.5f), p(23, 20), ink, 3.0f * u);
      dl->AddCircleFilled(p(12, 13.25f), 5.0f * u, IM_COL32(0, 0, 0, 110), 24);
      dl->AddCircle(p(12, 13.25f), 5.0f * u, ink, 24, 1.8f * u);
      dl->AddCircleFilled(p(19.5f, 9.5f), 1.1f * u, IM_COL32(0, 0, 0, 110), 10);
      break;
    case Icon::music:
      // Two beamed quavers.
      ellipse(dl, p(6.5f, 18.5f), 3.6f * u, 2.7f * u, -0.45f, ink);
      ellipse(dl, p(17.5f, 16.5f), 3.6f * u, 2.7f * u, -0.45f, ink);
      dl->AddRectFilled(p(8.6f, 5), p(10.4f, 18), ink);
      dl->AddRectFilled(p(19.6f, 3), p(21.4f, 16), ink);
      dl->AddQuadFilled(p(8.6f, 4.5f), p(21.4f, 2.0f), p(21.4f, 6.0f), p(8.6f, 8.5f), ink);
      break;
    case Icon::coin: {
      // A gold disc: a darker rim, a lit face and a raised mark, the same on every screen.
      const ImVec2 c = p(12, 12);
      dl->AddCircleFilled(c, 11.5f * u, IM_COL32(176, 112, 20, 255), 32);
      dl->AddCircleFilled(c, 9.2f * u, IM_COL32(250, 196, 52, 255), 32);
      dl->AddCircle(c, 9.2f * u, IM_COL32(255, 232, 140, 255), 32, 1.0f * u);
      dl->AddRectFilled(p(10.4f, 6.5f), p(13.6f, 17.5f), IM_COL32(196, 132, 28, 255), 1.2f * u);
      dl->AddRectFilled(p(10.4f, 6.5f), p(11.6f, 17.5f), IM_COL32(255, 236, 160, 255), 0.6f * u);
      break;
    }
    case Icon::horn:
      // A trumpet's mouthpiece and flare, with two sound arcs ahead of it.
      dl->AddRectFilled(p(2, 9.5f), p(7, 14.5f), ink, 1.0f * u);
      dl->AddQuadFilled(p(7, 9.5f), p(15, 4), p(15, 20), p(7, 14.5f), ink);
      for (float r : {4.0f, 7.5f}) {
        dl->PathArcTo(p(15, 12), r * u, -0.9f, 0.9f, 12);
        dl->PathStroke(ink, 0, 1.8f * u);
      }
      break;
    case Icon::left:
    case Icon::right: {
      // An indicator's arrow: a head and a shaft, pointing the way the bus will turn.
      const float d = icon == Icon::left ? -1.0f : 1.0f;
      auto q = [&](float x, float y) { return p(12 + d * (x - 12), y); };
      dl->AddTriangleFilled(q(22, 12), q(12, 2.5f), q(12, 21.5f), ink);
      const ImVec2 a = q(2, 8), b = q(12.5f, 16);
      dl->AddRectFilled(ImVec2(std::min(a.x, b.x), a.y), ImVec2(std::max(a.x, b.x), b.y), ink);
      break;
    }
  }
}

}  // namespace bl::render
