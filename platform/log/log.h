#pragma once
// The game's log: debug, warning and error lines through spdlog, plus an in-memory record of
// every line so that tests and scenarios can ask what was logged.
#include <spdlog/spdlog.h>

#include <string>
#include <string_view>
#include <vector>

namespace bl::log {

enum class Level { debug, info, warning, error };

struct Line {
  Level level;
  std::string text;
};

// Writes one line. The text is used exactly as given (the game's diagnostic lines are fixed).
void write(Level level, std::string_view text);

template <typename... Args>
void debug(fmt::format_string<Args...> f, Args&&... args) {
  write(Level::debug, fmt::format(f, std::forward<Args>(args)...));
}
template <typename... Args>
void info(fmt::format_string<Args...> f, Args&&... args) {
  write(Level::info, fmt::format(f, std::forward<Args>(args)...));
}
template <typename... Args>
void warn(fmt::format_string<Args...> f, Args&&... args) {
  write(Level::warning, fmt::format(f, std::forward<Args>(args)...));
}
template <typename... Args>
void error(fmt::format_string<Args...> f, Args&&... args) {
  write(Level::error, fmt::format(f, std::forward<Args>(args)...));
}

// Every line written since the last clear(), oldest first.
const std::vector<Line>& lines();
// Forgets the recorded lines (a scenario starts with an empty record).
void clear();
// Whether some recorded line contains the text.
bool contains(std::string_view text);
// Lines at or above this level are printed to stderr; all lines are always recorded.
void set_print_level(Level level);

const char* level_name(Level level);

}  // namespace bl::log
