#pragma once
// Arguments of calls through a method table (delayed calls, UI button bindings, scenario calls).
#include <string>
#include <variant>
#include <vector>

namespace bl {

using Arg = std::variant<int, float, std::string>;
using Args = std::vector<Arg>;

// Conversions a method table applies: ints widen to floats; nothing else converts.
bool arg_to(const Arg& a, int& out);
bool arg_to(const Arg& a, float& out);
bool arg_to(const Arg& a, std::string& out);
std::string arg_text(const Arg& a);

}  // namespace bl
