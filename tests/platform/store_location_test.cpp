/*
 * Checks which directory is chosen for the stored data and that asking for it also creates it.
 * Each test gets a fresh temporary root and points environment variables into it. EnvVar objects
 * put the old values back when they go out of scope, so the cases do not affect each other.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>

#include "platform/store/progress_store.h"

namespace {
namespace fs = std::filesystem;

// Sets or clears an environment variable for one test and puts the old value back.
class EnvVar {
 public:
  EnvVar(const char* name, const char* value) : name_(name) {
    // Copied, because a later setenv may invalidate the pointer from getenv. An old_ without a
    // value means the variable was unset, which is not the same as set to an empty string.
    if (const char* old = std::getenv(name)) old_ = old;
    value ? setenv(name, value, 1) : unsetenv(name);
  }
  ~EnvVar() { old_ ? setenv(name_, old_->c_str(), 1) : unsetenv(name_); }

 private:
  const char* name_;
  std::optional<std::string> old_;
};

class DataDirectory : public testing::Test {
 protected:
  void SetUp() override {
    std::string pattern = (fs::temp_directory_path() / "buslane-dirs-XXXXXX").string();
    root = mkdtemp(pattern.data());
  }
  void TearDown() override { fs::remove_all(root); }
  fs::path root;
};

TEST_F(DataDirectory, FollowsXdgDataHomeThenHome) {
  struct Case {
    const char* name;
    std::optional<std::string> xdg;  // nothing: unset
    fs::path expected;
  };
  const std::string home = (root / "home").string();
  const Case cases[] = {
      {"xdg set", (root / "xdg").string(), root / "xdg" / "buslane"},
      {"xdg unset", std::nullopt, root / "home" / ".local" / "share" / "buslane"},
      {"xdg empty", std::string(), root / "home" / ".local" / "share" / "buslane"},
      {"xdg relative is ignored", std::string("relative/dir"), root / "home" / ".local" / "share" / "buslane"},
  };
  EnvVar home_var("HOME", home.c_str());
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A null pointer unsets the variable, while an empty string sets it to nothing, so those two
    // cases stay distinct.
    EnvVar xdg_var("XDG_DATA_HOME", c.xdg ? c.xdg->c_str() : nullptr);
    EXPECT_EQ(bl::data_directory(), c.expected);
    EXPECT_TRUE(fs::is_directory(c.expected));
  }
}

TEST_F(DataDirectory, OverrideIsUsedAsGivenAndCreated) {
  // This directory does not exist yet, so the last check can show that an override leaves it
  // uncreated.
  EnvVar xdg_var("XDG_DATA_HOME", (root / "xdg").c_str());
  const fs::path chosen = root / "saves" / "slot";
  EXPECT_EQ(bl::data_directory(chosen), chosen);
  EXPECT_TRUE(fs::is_directory(chosen));
  EXPECT_FALSE(fs::exists(root / "xdg"));
}

}  // namespace
