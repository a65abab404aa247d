// The traffic waypoint network: which paths follow a path's end, how waypoints are turned, the
// shared index of entry waypoints, and the fast link search against the literal one.
#include <gtest/gtest.h>

#include <random>

#include "platform/log/log.h"
#include "tests/traffic/literal_links.h"
#include "tests/traffic/traffic_world.h"
#include "traffic/link_rule.h"
#include "traffic/traffic_index.h"

namespace bl::testing {
namespace {

glm::vec3 forward_of(const ObjectRef& node) { return node->forward(); }

void expect_near(glm::vec3 a, glm::vec3 b, float tol = 1e-4f) {
  EXPECT_NEAR(a.x, b.x, tol);
  EXPECT_NEAR(a.y, b.y, tol);
  EXPECT_NEAR(a.z, b.z, tol);
}

// ---------------------------------------------------------------- which entries link

struct LinkCase {
  bool keeps_left;
  float bearing;   // degrees clockwise from the end's heading
  float distance;  // from the end waypoint
  bool accepted;
};

// The band edges and both road sides' windows, as one table.
const LinkCase kLinkCases[] = {
    // keeps right: band edges, straight ahead
    {false, 0, 8.0f, false}, {false, 0, 8.5f, true}, {false, 0, 34.5f, true}, {false, 0, 35.0f, false},
    // keeps right: window from 20 left to 80 right
    {false, 341, 20, true}, {false, 79, 20, true}, {false, 340, 20, false}, {false, 80, 20, false},
    {false, 90, 20, false}, {false, 300, 20, false},
    // keeps left: band edges, straight ahead
    {true, 0, 8.0f, false}, {true, 0, 8.5f, true}, {true, 0, 34.5f, true}, {true, 0, 35.0f, false},
    // keeps left: window from 80 left to 20 right
    {true, 281, 20, true}, {true, 340, 20, true}, {true, 19, 20, true}, {true, 280, 20, false},
    {true, 20, 20, false}, {true, 90, 20, false},
};

bool on_window_edge(float bearing) { return bearing == 340 || bearing == 80 || bearing == 280 || bearing == 20; }

TEST(TrafficLinks, WindowRuleAtItsExactBounds) {
  for (const LinkCase& c : kLinkCases) {
    SCOPED_TRACE(::testing::Message() << (c.keeps_left ? "left " : "right ") << c.bearing << " at " << c.distance);
    EXPECT_EQ(link_bearing_fits(c.bearing, c.keeps_left) && link_distance_fits(c.distance), c.accepted);
  }
}

TEST(TrafficLinks, EntriesInTheBandAndWindowOpenTheirPaths) {
  for (const LinkCase& c : kLinkCases) {
    SCOPED_TRACE(::testing::Message() << (c.keeps_left ? "left " : "right ") << c.bearing << " at " << c.distance);
    Runtime r;
    if (c.keeps_left) r.create_object("RoadMarkRev");
    // Straight-ahead cases run along +z so that the distance is exact in floats; the others
    // from an end turned 30 degrees, at a bearing just outside a bound when the case sits on it.
    const bool ahead = c.bearing == 0;
    const float yaw = ahead ? 0.0f : 30.0f;
    const glm::vec3 end(100.0f, 0.0f, -50.0f);
    float outward = 0.0f;
    if (on_window_edge(c.bearing)) outward = (c.bearing == 340 || c.bearing == 280) ? -0.01f : 0.01f;
    glm::vec3 entry = at_bearing(end, yaw, c.bearing + outward, c.distance);
    if (ahead) entry = end + glm::vec3(0, 0, c.distance);
    SceneObject& from = make_path(r, "From", {at_bearing(end, yaw, 180, 10), end});
    SceneObject& to = make_path(r, "To", {entry, at_bearing(entry, yaw + c.bearing, 0, 10)});
    open_paths({&from, &to});

    Traffic_Waypoint_container& links = container_of(from);
    EXPECT_EQ(links.keeps_left(), c.keeps_left);
    float bearing = links.GetAngulo(*links.waypoints.back(), *container_of(to).waypoints.front());
    EXPECT_NEAR(std::remainder(bearing - (c.bearing + outward), 360.0f), 0.0f, 1e-3);
    EXPECT_EQ(names_of(links.nextWay), c.accepted ? std::vector<std::string>{"To"} : std::vector<std::string>{});
  }
}

TEST(TrafficLinks, BearingIsClockwiseFromTheHeadingSeenFromAbove) {
  Runtime r;
  SceneObject& origin = r.create_object("End");
  origin.set_rotation(euler_to_quat({0, 90, 0}));  // facing +x
  SceneObject& target = r.create_object("Target");
  struct { glm::vec3 at; float bearing; } cases[] = {
      {{10, 0, 0}, 0}, {{0, 0, -10}, 90}, {{-10, 0, 0}, 180}, {{0, 0, 10}, 270}, {{10, 3, 0}, 0}};
  for (auto& c : cases) {
    target.set_position(c.at);
    EXPECT_NEAR(std::remainder(bearing_degrees(origin, target.position()) - c.bearing, 360.0f), 0.0f, 1e-3) << c.bearing;
  }
  EXPECT_EQ(bearing_degrees(origin, origin.position()), 0.0f);  // nothing to face
}

// ---------------------------------------------------------------- orientation and loops

TEST(TrafficPaths, TwoWaypointPathFacesAlongItsOneSegment) {
  Runtime r;
  const glm::vec3 p0(0, 0, 0), p1(10, 5, 10);
  SceneObject& path = make_path(r, "Short", {p0, p1});
  open_paths({&path});
  const auto& w = container_of(path).waypoints;
  const glm::vec3 along = glm::normalize(p1 - p0);
  expect_near(forward_of(w[0]), along);  // the first faces the second, pitch included
  expect_near(forward_of(w[1]), along);  // the last faces on, away from its predecessor
  EXPECT_GT(w[1]->up().y, 0.0f);  // world up stays up
  EXPECT_NEAR(w[1]->right().y, 0.0f, 1e-5);  // no roll
}

TEST(TrafficPaths, InnerWaypointsFaceTheirSuccessor) {
  Runtime r;
  SceneObject& path = make_path(r, "Bend", {{0, 0, 0}, {0, 0, 20}, {20, 0, 20}, {20, 0, 40}});
  open_paths({&path});
  const auto& w = container_of(path).waypoints;
  expect_near(forward_of(w[0]), {0, 0, 1});
  expect_near(forward_of(w[1]), {1, 0, 0});
  expect_near(forward_of(w[2]), {0, 0, 1});
  expect_near(forward_of(w[3]), {0, 0, 1});
}

TEST(TrafficPaths, ShortLoopWhoseEntryLiesAheadListsItself) {
  Runtime r;
  // The end at (15, 0, -5) heads west-south-west; the entry 15.8 away lies about 30 degrees right.
  SceneObject& loop = make_path(r, "Loop", {{0, 0, 0}, {0, 0, 40}, {40, 0, 40}, {40, 0, 0}, {15, 0, -5}});
  open_paths({&loop});
  EXPECT_EQ(names_of(container_of(loop).nextWay), std::vector<std::string>{"Loop"});
  EXPECT_EQ(names_of(container_of(loop).accepted_entries()), std::vector<std::string>{"TF-01"});
}

TEST(TrafficPaths, InvertingFiveWaypointsSwapsTheirPositionsOnly) {
  Runtime r;
  std::vector<glm::vec3> p = {{0, 0, 0}, {0, 0, 10}, {5, 1, 20}, {15, 0, 25}, {30, 0, 25}};
  SceneObject& path = make_path(r, "Road", p);
  open_paths({&path});
  Traffic_Waypoint_container& c = container_of(path);
  std::vector<ObjectRef> before = c.waypoints;
  std::vector<glm::quat> turns;
  for (auto& w : before) turns.push_back(w->rotation());
  c.InvertNodesDirection();
  ASSERT_EQ(c.waypoints, before);  // same nodes, same order
  for (size_t k = 0; k < 5; ++k) {
    expect_near(c.waypoints[k]->position(), p[4 - k]);
    EXPECT_TRUE(glm::all(glm::equal(c.waypoints[k]->rotation(), turns[k], 1e-6f)));
  }
}

// ---------------------------------------------------------------- the index

TEST(TrafficIndexShared, PathsShareTheOneIndexTheFirstCreated) {
  Runtime r;
  SceneObject& a = make_path(r, "A", {{0, 0, 0}, {0, 0, 10}});
  SceneObject& b = make_path(r, "B", {{50, 0, 0}, {50, 0, 10}});
  SceneObject& c = make_path(r, "C", {{100, 0, 0}, {100, 0, 10}});
  open_paths({&a, &b, &c});
  int holders = 0;
  r.walk_objects([&](SceneObject& o) { holders += o.name() == "traffic-idx"; });
  EXPECT_EQ(holders, 1);
  ObjectRef index = container_of(a).index_object();
  ASSERT_TRUE(index);
  EXPECT_TRUE(index->get_component<TrafficIndex>());
  EXPECT_EQ(container_of(b).index_object(), index);
  EXPECT_EQ(container_of(c).index_object(), index);
  EXPECT_EQ(names_of(container_of(c).tf01()), (std::vector<std::string>{"TF-01", "TF-01", "TF-01"}));
  EXPECT_EQ(&container_of(a).tf01(), &container_of(c).tf01());  // one array, not one per path

  // Gathered once: an entry waypoint made later is not in the answer.
  r.create_object("TF-01");
  EXPECT_EQ(index->get_component<TrafficIndex>()->entry_waypoints()->nodes().size(), 3u);
}

TEST(TrafficIndexShared, AnIndexObjectInTheSceneIsUsedNotDuplicated) {
  Runtime r;
  SceneObject& placed = r.create_object("traffic-idx");  // named so, without the index yet
  SceneObject& a = make_path(r, "A", {{0, 0, 0}, {0, 0, 10}});
  open_paths({&a});
  EXPECT_EQ(container_of(a).index_object(), placed.ref());
  EXPECT_TRUE(placed.get_component<TrafficIndex>());
}

TEST(TrafficIndexShared, EntryNamesAreComparedExactly) {
  Runtime r;
  r.create_object("tf-01");
  r.create_object("TF-01 ");
  SceneObject& a = make_path(r, "A", {{0, 0, 0}, {0, 0, 10}});
  open_paths({&a});
  EXPECT_EQ(container_of(a).tf01().size(), 1u);
}

TEST(TrafficIndexShared, NoEntryWaypointsKeepsTheScenesNextWay) {
  Runtime r;
  SceneObject& keep = r.create_object("Kept");
  SceneObject& path = make_path(r, "Odd", {{0, 0, 0}, {0, 0, 10}});
  // An entry waypoint that is not called "TF-01" is not an entry: the scene has none.
  container_of(path).waypoints.front()->set_name("Start");
  container_of(path).nextWay = {keep.ref()};
  open_paths({&path});
  EXPECT_EQ(names_of(container_of(path).nextWay), std::vector<std::string>{"Kept"});
}

// ---------------------------------------------------------------- paths too short to drive

TEST(TrafficPaths, PathWithOneWaypointIsWarnedAboutAndLeftOut) {
  log::clear();
  Runtime r;
  SceneObject& before = make_path(r, "Before", {{0, 0, -10}, {0, 0, 0}});
  SceneObject& stub = make_path(r, "Stub", {{0, 0, 15}});
  SceneObject& after = make_path(r, "After", {{3, 0, 20}, {3, 0, 30}});
  container_of(stub).nextWay = {after.ref()};
  const glm::quat stub_turn = container_of(stub).waypoints[0]->rotation();
  open_paths({&before, &stub, &after});
  EXPECT_TRUE(log::contains("Traffic path 'Stub' has 1 usable waypoints"));
  EXPECT_TRUE(container_of(stub).nextWay.empty());
  EXPECT_EQ(container_of(stub).waypoints[0]->rotation(), stub_turn);
  // Its entry lies in the band ahead of "Before", yet no car is sent onto it.
  EXPECT_EQ(names_of(container_of(before).nextWay), std::vector<std::string>{"After"});
  EXPECT_EQ(container_of(before).accepted_entries().size(), 2u);
}

TEST(TrafficPaths, PathWithAnUnsetWaypointIsLeftOut) {
  log::clear();
  Runtime r;
  SceneObject& broken = make_path(r, "Broken", {{0, 0, 0}, {0, 0, 10}});
  container_of(broken).waypoints.push_back(ObjectRef());
  open_paths({&broken});
  EXPECT_TRUE(log::contains("Traffic path 'Broken' has 2 usable waypoints"));
  EXPECT_FALSE(container_of(broken).drivable());
}

TEST(TrafficPaths, AddNewWaysTakesTheEntriesPathsUnfiltered) {
  Runtime r;
  SceneObject& a = make_path(r, "A", {{0, 0, 0}, {0, 0, 10}});
  SceneObject& b = make_path(r, "B", {{90, 0, 0}, {90, 0, 10}});
  open_paths({&a, &b});
  Traffic_Waypoint_container& c = container_of(a);
  c.AddNewWays({container_of(b).waypoints[0], container_of(a).waypoints[0], container_of(b).waypoints[0]});
  EXPECT_EQ(names_of(c.nextWay), (std::vector<std::string>{"B", "A", "B"}));
}

// ---------------------------------------------------------------- fast search = literal search

// A random tangle of paths, dense enough that most ends see several entries, with a share of
// entries placed exactly on the band's edges.
std::vector<SceneObject*> random_network(Runtime& r, int paths, unsigned seed) {
  std::mt19937 rng(seed);
  std::uniform_real_distribution<float> pos(-150.0f, 150.0f), yaw(0.0f, 360.0f), len(5.0f, 30.0f), hgt(0.0f, 2.0f);
  std::vector<SceneObject*> made;
  for (int i = 0; i < paths; ++i) {
    glm::vec3 start(pos(rng), hgt(rng), pos(rng));
    if (i % 7 == 3 && !made.empty()) {
      // Exactly 8 or 35 ahead along +z of an earlier path's end.
      glm::vec3 end = container_of(*made.back()).waypoints.back()->position();
      start = end + glm::vec3(0, 0, (i % 2) ? 8.0f : 35.0f);
    }
    float heading = yaw(rng);
    std::vector<glm::vec3> points = {start};
    int n = 2 + int(rng() % 4);
    for (int k = 1; k < n; ++k) {
      heading += std::uniform_real_distribution<float>(-40.0f, 40.0f)(rng);
      points.push_back(at_bearing(points.back(), heading, 0, len(rng)));
    }
    made.push_back(&make_path(r, "P" + std::to_string(i), points));
  }
  return made;
}

TEST(TrafficLinksSearch, GridSearchGivesTheLiteralAnswerElementForElement) {
  for (bool keeps_left : {false, true}) {
    Runtime r;
    if (keeps_left) r.create_object("RoadMarkRev");
    std::vector<SceneObject*> paths = random_network(r, 600, keeps_left ? 7u : 3u);
    open_paths(paths);
    size_t links = 0;
    for (SceneObject* p : paths) {
      Traffic_Waypoint_container& c = container_of(*p);
      ASSERT_EQ(c.nextWay, literal_next_ways(c, *c.waypoints.back())) << p->name();
      links += c.nextWay.size();
    }
    EXPECT_GT(links, 300u);  // the network is linked, not trivially empty
  }
}

TEST(TrafficLinksSearch, SearchFollowsEntriesThatMoved) {
  Runtime r;
  std::vector<SceneObject*> paths = random_network(r, 200, 11u);
  open_paths(paths);
  for (size_t i = 0; i < paths.size(); i += 3) container_of(*paths[i]).InvertNodesDirection();
  for (SceneObject* p : paths) {
    Traffic_Waypoint_container& c = container_of(*p);
    c.NextWays(*c.waypoints.back());
    ASSERT_EQ(c.nextWay, literal_next_ways(c, *c.waypoints.back())) << p->name();
  }
}

}  // namespace
}  // namespace bl::testing
