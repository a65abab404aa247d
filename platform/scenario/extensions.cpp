/*
 * Holds two name-keyed tables, one of steps and one of path roots, filled through the add
 * functions and searched through the find functions, which give null for an unknown name.
 */
#include "platform/scenario/extensions.h"

namespace bl::scenario {
namespace {
// Built on first use, so a registration made during another file's static initialization finds the
// map ready.
std::map<std::string, StepHandler>& steps() {
  static std::map<std::string, StepHandler> s;
  return s;
}
std::map<std::string, RootResolver>& roots() {
  static std::map<std::string, RootResolver> r;
  return r;
}
}  // namespace

void add_step(const std::string& name, StepHandler handler) { steps()[name] = std::move(handler); }
void add_root(const std::string& name, RootResolver resolver) { roots()[name] = std::move(resolver); }

const StepHandler* find_step(const std::string& name) {
  auto it = steps().find(name);
  return it == steps().end() ? nullptr : &it->second;
}
const RootResolver* find_root(const std::string& name) {
  auto it = roots().find(name);
  return it == roots().end() ? nullptr : &it->second;
}

}  // namespace bl::scenario
