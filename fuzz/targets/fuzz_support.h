#pragma once
// What every fuzz target shares: a quiet log (its record is cleared for each input, its printing
// is off, so a million inputs neither fill memory nor the terminal), a runtime for the game code
// to reach, and turning a broken promise into a crash that libFuzzer keeps.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "platform/log/log.h"
#include "platform/runtime/runtime.h"
#include "tests/reliability/quiet_log.h"

namespace bl::fuzz {

inline void quiet_log() { static testing::QuietLog quiet; }

// The one runtime the game code under test sees, for the whole run.
inline Runtime& fuzz_runtime() {
  static Runtime runtime;
  return runtime;
}

inline void report(const std::string& problem) {
  if (problem.empty()) return;
  std::fprintf(stderr, "broken promise: %s\n", problem.c_str());
  std::abort();
}

inline std::string as_text(const uint8_t* data, size_t size) { return std::string(reinterpret_cast<const char*>(data), size); }

}  // namespace bl::fuzz
