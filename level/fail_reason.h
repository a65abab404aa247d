#pragma once
// Why the last drive was failed, kept beside the level result so that the level-complete
// screen can tell the player: a wrong turn (a failure trigger on a street off the route) or a
// hazard met by the bus. It outlives the driving scene as the result does.
#include <string>

namespace bl::fail_reason {

enum class Reason { none = 0, wrong_turn = 1, hazard = 2 };

void record(Reason reason);
Reason last();

// What the failure panel says for a reason.
std::string text(Reason reason);

}  // namespace bl::fail_reason
