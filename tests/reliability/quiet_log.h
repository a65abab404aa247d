#pragma once
// Keeps the game's log off the terminal for a scope (its record, which tests read, still fills):
// for tests and fuzzers that provoke thousands of expected errors.
#include <spdlog/spdlog.h>

#include "platform/log/log.h"

namespace bl::testing {

class QuietLog {
 public:
  QuietLog() {
    log::lines();  // makes the log's printer, so that there is one to turn off
    printer_ = spdlog::get("buslane");
    if (printer_) {
      level_ = printer_->level();
      printer_->set_level(spdlog::level::off);
    }
  }
  ~QuietLog() {
    if (printer_) printer_->set_level(level_);
  }
  QuietLog(const QuietLog&) = delete;
  QuietLog& operator=(const QuietLog&) = delete;

 private:
  std::shared_ptr<spdlog::logger> printer_;
  spdlog::level::level_enum level_ = spdlog::level::trace;
};

}  // namespace bl::testing
