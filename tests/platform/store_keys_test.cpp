/*
 * Checks the rules for the keys and flag values that progress is stored under: which integers
 * count as a set flag, how a bus index becomes a paint key, and that the key list holds no empty
 * or repeated text.
 */
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "core/progress_keys.h"

namespace {

TEST(ProgressKeys, OnlyExactlyOneCountsAsSet) {
  struct Case {
    int value;
    bool set;
  };
  for (Case c : {Case{1, true}, Case{0, false}, Case{2, false}, Case{-1, false}})
    EXPECT_EQ(bl::keys::is_set(c.value), c.set) << "flag value " << c.value;
}

TEST(ProgressKeys, PaintKeyIsColorAndPlainDecimalIndex) {
  struct Case {
    int bus;
    const char* key;
  };
  for (Case c : {Case{0, "color0"}, Case{7, "color7"}, Case{10, "color10"}, Case{123, "color123"}})
    EXPECT_EQ(bl::keys::paint_key(c.bus), c.key);
}

// Two constants with one text would silently share a stored value.
TEST(ProgressKeys, EveryKeyTextIsDistinct) {
  // A set drops repeats, so two equal texts would leave it smaller than all_keys.
  std::set<std::string_view> texts(bl::keys::all_keys.begin(), bl::keys::all_keys.end());
  EXPECT_EQ(texts.size(), bl::keys::all_keys.size());
  for (std::string_view key : bl::keys::all_keys) EXPECT_FALSE(key.empty());
}

}  // namespace
