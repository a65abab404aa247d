// The expectation forms that compare with another path's value: `same`, with and without a
// tolerance and an offset, on numbers, lists and records.
#include <gtest/gtest.h>

#include <map>

#include "platform/scenario/expect.h"

namespace bl::scenario {
namespace {

// One comparison: `actual` is held against `form`, and `holds` is the verdict wanted. `what`
// becomes part of the test's name, so it must be unique and use only letters, digits and
// underscores.
struct SameCase {
  const char* what;
  json actual;
  json form;
  bool holds;
};
// GoogleTest finds this by argument type and prints the case's name instead of its raw bytes.
void PrintTo(const SameCase& c, std::ostream* os) { *os << c.what; }

// The other paths the forms name, as the runner would read them.
json read_other(const std::string& path) {
  // at() throws on a path that is not listed, so a mistyped path in a case cannot pass as a null
  // value.
  static const std::map<std::string, json> values{
      {"pos", json::array({1.0, 2.0, 3.0})},
      {"grid", json::array({json::array({0.0, 1.0}), json::array({2.0, 3.0})})},
      {"record", json{{"speed", 4.0}, {"name", "Bus"}}},
      {"names", json::array({"Stop1", "Stop2"})},
      {"n", 5.0},
  };
  return values.at(path);
}

class SameForm : public ::testing::TestWithParam<SameCase> {};

TEST_P(SameForm, ComparesElementByElement) {
  const SameCase& c = GetParam();
  EXPECT_EQ(matches(c.actual, c.form, read_other), c.holds) << c.actual.dump() << " against " << c.form.dump();
}

// "plus" is added to the other value before comparing: pos + 2 is [3, 4, 5], so 5.01 passes with a
// tolerance of 0.02 but not with the default, which still lets 0.0005 through. The cases with a
// tolerance of 1 fail on shape alone: [5.0] against 5.0 has no difference in value. Texts must be
// equal whatever the tolerance. In the last case 1.5 is 0.5 away from 1.0, so `same` fails and
// `not` holds.
INSTANTIATE_TEST_SUITE_P(
    Expect, SameForm,
    ::testing::Values(
        SameCase{"list_within_tol", json::array({1.04, 1.97, 3.0}), json{{"same", "pos"}, {"tol", 0.05}}, true},
        SameCase{"list_one_element_beyond_tol", json::array({1.04, 1.9, 3.0}), json{{"same", "pos"}, {"tol", 0.05}}, false},
        SameCase{"list_plus_each_element", json::array({3.0, 4.0, 5.01}), json{{"same", "pos"}, {"plus", 2}, {"tol", 0.02}}, true},
        SameCase{"list_plus_default_tol", json::array({3.0, 4.0, 5.01}), json{{"same", "pos"}, {"plus", 2}}, false},
        SameCase{"list_plus_exact", json::array({3.0, 4.0, 5.0}), json{{"same", "pos"}, {"plus", 2}}, true},
        SameCase{"list_shorter", json::array({1.0, 2.0}), json{{"same", "pos"}, {"tol", 1}}, false},
        SameCase{"list_against_number", json::array({5.0}), json{{"same", "n"}, {"tol", 1}}, false},
        SameCase{"number_against_list", json(1.0), json{{"same", "pos"}, {"tol", 1}}, false},
        SameCase{"nested_lists", json::array({json::array({0.1, 1.0}), json::array({2.0, 2.9})}),
                 json{{"same", "grid"}, {"tol", 0.11}}, true},
        SameCase{"record_fields", json{{"speed", 4.3}, {"name", "Bus"}}, json{{"same", "record"}, {"tol", 0.5}}, true},
        SameCase{"record_text_differs", json{{"speed", 4.0}, {"name", "Car"}}, json{{"same", "record"}, {"tol", 0.5}}, false},
        SameCase{"texts_equal_with_tol", json::array({"Stop1", "Stop2"}), json{{"same", "names"}, {"tol", 0.1}}, true},
        SameCase{"texts_differ_with_tol", json::array({"Stop1", "Stop3"}), json{{"same", "names"}, {"tol", 0.1}}, false},
        SameCase{"number_plus", json(7.5), json{{"same", "n"}, {"plus", 2.5}}, true},
        SameCase{"number_plus_beyond_tol", json(7.7), json{{"same", "n"}, {"plus", 2.5}, {"tol", 0.1}}, false},
        SameCase{"plain_same_list", json::array({1.0005, 2.0, 3.0}), json{{"same", "pos"}}, true},
        SameCase{"not_same_with_tol", json::array({1.5, 2.0, 3.0}), json{{"not", {{"same", "pos"}, {"tol", 0.1}}}}, true}),
    [](const auto& info) { return std::string(info.param.what); });

}  // namespace
}  // namespace bl::scenario
