/*
 * Decides whether a JSON value meets an expectation, which is either a literal or a form such as
 * {"lt": 5}. matches() sends literals to a tolerant deep comparison and handles forms itself,
 * calling itself again for "not" and "len". A value that misses the expectation gives false, while
 * a form operand of the wrong type can throw std::invalid_argument.
 */
#include "platform/scenario/expect.h"

#include <cmath>
#include <stdexcept>

namespace bl::scenario {
namespace {

constexpr double kTolerance = 0.001;

// One head key is enough, so a record that happens to have a key such as "len" is read as a form
// too. {"tol": 1} has no head and counts as a literal.
bool is_form(const json& f) {
  if (!f.is_object() || f.empty()) return false;
  static const char* heads[] = {"approx", "same", "not", "lt", "le", "gt", "ge", "contains", "len"};
  for (const char* h : heads)
    if (f.contains(h)) return true;
  return false;
}

// Numbers match within the tolerance at any depth, so 3 equals 3.0005. For records, equal sizes
// plus the presence of every expected key rule out extra keys in the actual one.
bool plain_equal(const json& a, const json& e) {
  if (a.is_number() && e.is_number()) return std::abs(a.get<double>() - e.get<double>()) <= kTolerance + 1e-12;
  if (a.is_array() && e.is_array()) {
    if (a.size() != e.size()) return false;
    for (size_t i = 0; i < a.size(); ++i)
      if (!plain_equal(a[i], e[i])) return false;
    return true;
  }
  if (a.is_object() && e.is_object()) {
    if (a.size() != e.size()) return false;
    for (auto it = e.begin(); it != e.end(); ++it)
      if (!a.contains(it.key()) || !plain_equal(a[it.key()], it.value())) return false;
    return true;
  }
  return a == e;
}

double number(const json& v, const char* form) {
  if (!v.is_number()) throw std::invalid_argument(std::string("\"") + form + "\" needs a number");
  return v.get<double>();
}

// `actual` is `other` plus `plus` within `tol`: lists (positions, rotations) and records element
// by element; what is not a number must be equal.
bool near_plus(const json& actual, const json& other, double plus, double tol) {
  if (actual.is_number() && other.is_number())
    return std::abs(actual.get<double>() - (other.get<double>() + plus)) <= tol + 1e-12;
  if (actual.is_array() && other.is_array()) {
    if (actual.size() != other.size()) return false;
    for (size_t i = 0; i < actual.size(); ++i)
      if (!near_plus(actual[i], other[i], plus, tol)) return false;
    return true;
  }
  if (actual.is_object() && other.is_object()) {
    if (actual.size() != other.size()) return false;
    for (auto it = other.begin(); it != other.end(); ++it)
      if (!actual.contains(it.key()) || !near_plus(actual[it.key()], it.value(), plus, tol)) return false;
    return true;
  }
  return actual == other;
}

}  // namespace

bool matches(const json& actual, const json& form, const PathReader& read) {
  if (!is_form(form)) return plain_equal(actual, form);
  if (form.contains("approx")) {
    double tol = form.contains("tol") ? number(form["tol"], "tol") : kTolerance;
    return actual.is_number() && std::abs(actual.get<double>() - number(form["approx"], "approx")) <= tol + 1e-12;
  }
  if (form.contains("same")) {
    if (!form["same"].is_string()) throw std::invalid_argument("\"same\" needs a path");
    json other = read(form["same"].get<std::string>());
    // "plus" shifts every number: with 5 at the path and "plus": 2, an actual 7.0005 passes, and a
    // list [1, 2] there asks for [3, 4].
    if (form.contains("plus") || form.contains("tol")) {
      double plus = form.contains("plus") ? number(form["plus"], "plus") : 0.0;
      double tol = form.contains("tol") ? number(form["tol"], "tol") : kTolerance;
      return near_plus(actual, other, plus, tol);
    }
    return plain_equal(actual, other);
  }
  if (form.contains("not")) return !matches(actual, form["not"], read);
  // An actual value that is not a number gives false instead of throwing, so {"not": {"lt": 5}}
  // holds for a string.
  auto compare = [&](const char* key, auto op) {
    double bound = number(form[key], key);
    return actual.is_number() && op(actual.get<double>(), bound);
  };
  if (form.contains("lt")) return compare("lt", [](double a, double b) { return a < b; });
  if (form.contains("le")) return compare("le", [](double a, double b) { return a <= b; });
  if (form.contains("gt")) return compare("gt", [](double a, double b) { return a > b; });
  if (form.contains("ge")) return compare("ge", [](double a, double b) { return a >= b; });
  if (form.contains("contains")) {
    const json& want = form["contains"];
    if (actual.is_string()) return want.is_string() && actual.get<std::string>().find(want.get<std::string>()) != std::string::npos;
    if (actual.is_array()) {
      // Elements are compared as literals, with the number tolerance; a form inside "contains" is
      // not evaluated.
      for (auto& e : actual)
        if (plain_equal(e, want)) return true;
    }
    return false;
  }
  // The size goes back through matches(), so {"len": {"ge": 2}} works as well as {"len": 2}.
  if (form.contains("len")) {
    if (actual.is_string()) return matches(json(actual.get<std::string>().size()), form["len"], read);
    if (actual.is_array()) return matches(json(actual.size()), form["len"], read);
    return false;
  }
  // Reached only if is_form() knows a head that has no branch above.
  throw std::invalid_argument("unknown expectation form " + form.dump());
}

}  // namespace bl::scenario
