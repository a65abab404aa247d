/*
 * Reads a call argument as a requested type: an overload writes its output and returns true on a
 * match, else leaves it untouched.
 */
#include "platform/runtime/args.h"

#include <fmt/format.h>

namespace bl {

bool arg_to(const Arg& a, int& out) {
  if (auto* i = std::get_if<int>(&a)) { out = *i; return true; }
  return false;
}
bool arg_to(const Arg& a, float& out) {
  if (auto* f = std::get_if<float>(&a)) { out = *f; return true; }
  if (auto* i = std::get_if<int>(&a)) { out = float(*i); return true; }
  return false;
}
bool arg_to(const Arg& a, std::string& out) {
  if (auto* s = std::get_if<std::string>(&a)) { out = *s; return true; }
  return false;
}
std::string arg_text(const Arg& a) {
  if (auto* i = std::get_if<int>(&a)) return std::to_string(*i);
  if (auto* f = std::get_if<float>(&a)) return fmt::format("{}", *f);
  // Only a string is left here, so std::get cannot throw bad_variant_access.
  return "\"" + std::get<std::string>(a) + "\"";
}

}  // namespace bl
