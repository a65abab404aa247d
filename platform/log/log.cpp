/*
 * Records each line in memory and passes those at or above the print level to an spdlog logger on
 * stderr. Writing, searching and clearing work on one shared State, built on first use, so code
 * running before main can log too. The record grows until clear() is called.
 */
#include "platform/log/log.h"

#include <spdlog/sinks/stdout_color_sinks.h>

namespace bl::log {
namespace {

struct State {
  std::vector<Line> lines;
  Level print_level = Level::warning;
  std::shared_ptr<spdlog::logger> printer = spdlog::stderr_color_mt("buslane");
  // The logger itself lets everything through, which leaves print_level as the one filter;
  // spdlog's default level would drop debug lines.
  State() { printer->set_pattern("[%l] %v"); printer->set_level(spdlog::level::trace); }
};

State& state() {
  static State s;
  return s;
}

spdlog::level::level_enum to_spdlog(Level level) {
  switch (level) {
    case Level::debug: return spdlog::level::debug;
    case Level::info: return spdlog::level::info;
    case Level::warning: return spdlog::level::warn;
    case Level::error: return spdlog::level::err;
  }
  return spdlog::level::info;
}

}  // namespace

void write(Level level, std::string_view text) {
  State& s = state();
  s.lines.push_back({level, std::string(text)});
  // The text goes in as an argument, so braces in it are not read as a format.
  if (level >= s.print_level) s.printer->log(to_spdlog(level), "{}", text);
}

const std::vector<Line>& lines() { return state().lines; }
void clear() { state().lines.clear(); }

bool contains(std::string_view text) {
  for (const Line& l : state().lines)
    if (l.text.find(text) != std::string::npos) return true;
  return false;
}

void set_print_level(Level level) { state().print_level = level; }

const char* level_name(Level level) {
  switch (level) {
    case Level::debug: return "debug";
    case Level::info: return "info";
    case Level::warning: return "warning";
    case Level::error: return "error";
  }
  return "?";
}

}  // namespace bl::log
