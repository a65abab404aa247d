/*
 * Carries the failure reason as a plain int in the runtime, and turns it back into a Reason and
 * then into the panel's text.
 */
#include "level/fail_reason.h"

#include "platform/runtime/runtime.h"

namespace bl::fail_reason {
namespace {
constexpr const char* kKey = "fail_reason";
}

void record(Reason reason) { rt().carry_int(kKey, int(reason)); }

Reason last() {
  // A missing value reads as 0, and an unknown one, such as 7, falls to none as well.
  switch (rt().carried_int(kKey, 0)) {
    case int(Reason::wrong_turn): return Reason::wrong_turn;
    case int(Reason::hazard): return Reason::hazard;
    default: return Reason::none;
  }
}

std::string text(Reason reason) {
  switch (reason) {
    case Reason::wrong_turn: return "Wrong turn: that street is not on your route. Follow the turn signs.";
    case Reason::hazard: return "The bus left the road and hit a hazard. Keep to the road.";
    case Reason::none: break;
  }
  return "The level was not finished.";
}

}  // namespace bl::fail_reason
