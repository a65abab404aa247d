#pragma once
// What must hold for any scenario file text: the runner either accepts it as a list of known
// steps or refuses it with one message (exit 2), and the paths and expectation forms in its
// steps fail only with the errors the runner reports (exit 1 or 2), never with anything that
// would escape it and kill the process. Needs a current Runtime.
#include <nlohmann/json.hpp>

#include <exception>
#include <string>
#include <typeinfo>

#include "platform/scenario/expect.h"
#include "platform/scenario/path.h"
#include "platform/scenario/runner.h"

namespace bl::fuzz {

namespace scenario_detail {

using nlohmann::json;

// Runs `f`; the text of an exception the runner would not catch, or empty.
template <typename F>
std::string escapes(F&& f) {
  try {
    f();
  } catch (const scenario::PathError&) {
  } catch (const scenario::ValueError&) {
  } catch (const std::invalid_argument&) {
  } catch (const json::exception&) {
  } catch (const std::exception& e) {
    return std::string(typeid(e).name()) + ": " + e.what();
  } catch (...) {
    return "an exception that is not a std::exception";
  }
  return {};
}

// The paths (and expectation forms) one step hands to the path evaluator, evaluated the way the
// runner evaluates them, without changing the game.
inline std::string evaluate_paths(const scenario::Step& step, scenario::PathEvaluator& paths) {
  const json& a = step.body[step.kind];
  std::string problem;
  auto each_key = [&](auto&& f) {
    if (!a.is_object()) return;
    for (auto it = a.begin(); it != a.end() && problem.empty(); ++it) problem = escapes([&] { f(it.key(), it.value()); });
  };
  if (step.kind == "expect") {
    each_key([&](const std::string& path, const json& form) {
      json actual;
      try {
        actual = paths.value(path);
      } catch (const scenario::ValueError&) {
        return;  // the runner reports this as a failed expectation
      }
      scenario::matches(actual, form, [&paths](const std::string& p) { return paths.value(p); });
    });
  } else if (step.kind == "print" && a.is_array()) {
    for (const json& p : a)
      if (problem.empty()) problem = escapes([&] { (void)paths.value(p.get<std::string>()); });
  } else if (step.kind == "keep") {
    each_key([&](const std::string&, const json& p) { (void)paths.resolve(p.get<std::string>()); });
  } else if (step.kind == "move" || step.kind == "activate") {
    each_key([&](const std::string& path, const json&) { (void)paths.object(path); });
  } else if (step.kind == "show") {
    problem = escapes([&] { (void)paths.object(a.get<std::string>()); });
  } else if (step.kind == "enter") {
    problem = escapes([&] {
      if (a.is_object() && a.contains("body")) (void)paths.object(a["body"].get<std::string>());
      if (a.is_object() && a.contains("volume")) (void)paths.object(a["volume"].get<std::string>());
    });
  } else if (step.kind == "call" && a.is_string()) {
    const std::string target = a.get<std::string>();
    if (auto dot = target.rfind('.'); dot != std::string::npos)
      problem = escapes([&] { (void)paths.component(target.substr(0, dot)); });
  }
  return problem.empty() ? problem : "step " + std::to_string(step.number) + " (" + step.kind + "): " + problem;
}

}  // namespace scenario_detail

// What the runner would do wrong with `text`; empty when it behaves.
inline std::string check_scenario_text(const std::string& text) {
  const std::string label = "fuzz/scenario.json";
  scenario::ParsedSteps parsed = scenario::parse_steps(text, label);
  if (!parsed.error.empty()) {
    if (!parsed.steps.empty()) return "steps came back together with an error: " + parsed.error;
    if (parsed.error.rfind(label + ": ", 0) != 0 && parsed.error.rfind("step ", 0) != 0)
      return "the error names neither the file nor a step: " + parsed.error;
    return {};
  }
  scenario::PathEvaluator paths;
  for (size_t i = 0; i < parsed.steps.size(); ++i) {
    const scenario::Step& step = parsed.steps[i];
    if (step.number != i + 1) return "step " + std::to_string(i + 1) + " is numbered " + std::to_string(step.number);
    if (step.kind.empty()) continue;
    if (!step.body.is_object() || !step.body.contains(step.kind))
      return "step " + std::to_string(step.number) + " has no '" + step.kind + "'";
    if (std::string problem = scenario_detail::evaluate_paths(step, paths); !problem.empty()) return problem;
  }
  return {};
}

}  // namespace bl::fuzz
