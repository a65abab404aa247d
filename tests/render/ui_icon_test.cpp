/*
 * Checks how a text splits into an icon and the text left over, which word stands for each icon,
 * and which strings count as figures.
 */
#include "render/ui/ui_icon.h"

#include <gtest/gtest.h>

namespace bl::render {
namespace {

TEST(UiIcon, TextsNameIconsOnlyInTheReservedForm) {
  struct Case {
    const char* text;
    Icon icon;
    const char* rest;
  };
  // The space after the icon's name is dropped, so "icon:coin 500" leaves "500". The prefix must
  // be lower case and start at the first character.
  const Case cases[] = {
      {"icon:pause", Icon::pause, ""},      {"icon:camera", Icon::camera, ""}, {"icon:music", Icon::music, ""},
      {"icon:coin 500", Icon::coin, "500"}, {"icon:left", Icon::left, ""},     {"icon:right", Icon::right, ""},
      {"icon:horn", Icon::horn, ""},
      // Not an icon: the text stays as written, so a typo shows rather than vanishing.
      {"icon:paws", Icon::none, "icon:paws"}, {"icon:", Icon::none, "icon:"}, {"Pause", Icon::none, "Pause"},
      {"ICON:pause", Icon::none, "ICON:pause"}, {" icon:pause", Icon::none, " icon:pause"}, {"", Icon::none, ""},
  };
  for (const Case& c : cases) {
    IconText it = parse_icon(c.text);
    EXPECT_EQ(it.icon, c.icon) << c.text;
    EXPECT_EQ(it.rest, c.rest) << c.text;
  }
}

TEST(UiIcon, EveryIconReadsAsAWord) {
  // This list is kept by hand: a new icon is covered only once added here. Icon::none stays out
  // because its word is empty.
  for (Icon i : {Icon::pause, Icon::camera, Icon::music, Icon::coin, Icon::horn, Icon::left, Icon::right})
    EXPECT_STRNE(icon_word(i), "");
  EXPECT_STREQ(icon_word(Icon::pause), "Pause");
  EXPECT_STREQ(icon_word(Icon::none), "");
}

TEST(UiIcon, OnlyFiguresGetTheCoin) {
  // A sign may lead, but digits must follow it: "+400" passes and "+" does not.
  for (const char* figure : {"0", "1200", "+400", "-50"}) EXPECT_TRUE(is_figure(figure)) << figure;
  for (const char* word : {"", "Owned", "+", "coins", " 12"}) EXPECT_FALSE(is_figure(word)) << word;
}

}  // namespace
}  // namespace bl::render
