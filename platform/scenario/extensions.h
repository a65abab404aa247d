#pragma once
// Subsystems add their own scenario steps and path roots here (ads, consent, UI, vehicles...),
// so the runner itself knows only the runtime.
#include <functional>
#include <map>
#include <string>

#include "platform/runtime/cursor.h"
#include "platform/scenario/path.h"

namespace bl::scenario {

// Runs a step; throws PathError / std::invalid_argument (exit 2) or ValueError (exit 1).
using StepHandler = std::function<void(const json& arg, const PathEvaluator& paths)>;
// Resolves `ROOT.rest` for a root keyword such as `ads`; `rest` is what follows the dot (may be empty).
using RootResolver = std::function<Cursor(const std::string& rest)>;

void add_step(const std::string& name, StepHandler handler);
void add_root(const std::string& name, RootResolver resolver);
const StepHandler* find_step(const std::string& name);
const RootResolver* find_root(const std::string& name);

}  // namespace bl::scenario
