#pragma once
// Expectation forms: a plain value, or {"approx"}, {"same"}, {"not"}, {"lt"}, {"le"}, {"gt"},
// {"ge"}, {"contains"}, {"len"}.
#include <functional>
#include <string>

#include <nlohmann/json.hpp>

namespace bl::scenario {

using json = nlohmann::json;

// Reads another path's value (for "same").
using PathReader = std::function<json(const std::string& path)>;

// Whether `actual` matches the form; throws std::invalid_argument for a malformed form.
bool matches(const json& actual, const json& form, const PathReader& read);

}  // namespace bl::scenario
