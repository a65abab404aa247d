// The local ad network on its own: latency and fill, readable errors, show failures, rewards
// only for an ad watched to the end, every callback between frames, and ads personalised only
// with the player's consent.
#include "platform/runtime/runtime.h"
#include "tests/ads/ads_test_support.h"

namespace bl::testing {
namespace {

using ads::AdFormat;

class LocalAdNetworkTest : public AdsTest {
 protected:
  // The scene is registered but not loaded, so no game component touches the network and each test
  // drives it directly.
  void SetUp() override { make_runtime({{"Empty", R"({"objects": []})"}}); }

  // Loads an ad of the format and records what the callback gave.
  void load(AdFormat f, const std::string& unit = "u/1") {
    // The callback gives an ad handle and a null error on success, or handle 0 and an error on
    // failure. It captures the fixture, which outlives the frames that deliver the answer.
    net().load(f, unit, {}, ads::ScreenOrientation::unspecified, [this](uint64_t ad, const ads::AdError* e) {
      loaded_ = ad;
      error_ = e ? e->message : "";
      answered_ = true;
    });
  }
  uint64_t loaded_ = 0;
  std::string error_;
  // Kept apart from loaded_, because 0 there means both "no answer yet" and "the load failed".
  bool answered_ = false;
};

TEST_F(LocalAdNetworkTest, ALoadAnswersBetweenFramesOnceItsLatencyHasPassed) {
  net().config().latency[AdFormat::rewarded] = 0.5;
  load(AdFormat::rewarded);
  // 0.48 s is short of the 0.5 s latency; the next 0.04 s brings the total to 0.52 s and the
  // answer is due.
  advance(0.48);
  EXPECT_FALSE(answered_);
  advance(0.04);
  EXPECT_TRUE(answered_);
  EXPECT_NE(loaded_, 0u);
  EXPECT_TRUE(net().can_show(loaded_));
}

TEST_F(LocalAdNetworkTest, FailedLoadsSayWhyInReadableText) {
  // Each cause is brought about in its own way: the format's fill switched off, the device's
  // network cut, or an empty unit passed to load().
  enum class Cause { no_fill, network_down, empty_unit };
  struct Case {
    Cause cause;
    const char* message_part;
  };
  const Case cases[] = {{Cause::no_fill, "No fill"},
                        {Cause::network_down, "Network error"},
                        {Cause::empty_unit, "ad unit identifier is empty"}};
  for (const Case& c : cases) {
    // The fill setting and the cut network belong to the runtime of one pass. A new runtime keeps
    // one cause from hiding the next, such as the missing fill still answering when the network is
    // down.
    TearDown();
    SetUp();
    if (c.cause == Cause::no_fill) net().config().fill[AdFormat::appOpen] = false;
    if (c.cause == Cause::network_down) runtime_->app().set_network_reachable(false);
    // SetUp makes a new runtime but leaves the fixture's members alone, so without this reset the
    // second pass would see the first pass's answer. loaded_ and error_ need none, as the callback
    // overwrites both.
    answered_ = false;
    load(AdFormat::appOpen, c.cause == Cause::empty_unit ? "" : "u/1");
    advance(0.6);
    EXPECT_TRUE(answered_) << c.message_part;
    EXPECT_EQ(loaded_, 0u) << c.message_part;
    EXPECT_NE(error_.find(c.message_part), std::string::npos) << error_;
  }
}

TEST_F(LocalAdNetworkTest, ARewardedAdPaysOnlyWhenWatchedToTheEnd) {
  load(AdFormat::rewarded);
  advance(0.6);
  int rewards = 0;
  double amount = 0;
  // The comma expression counts the reward and keeps its amount in one statement.
  net().show(loaded_, [&](const ads::AdReward& r) { ++rewards, amount = r.amount; });
  ASSERT_TRUE(net().showing());
  EXPECT_FALSE(net().showing()->close_offered);
  // Stops half a second before the end. The frame that follows gives a reward the chance to
  // arrive, so a count of 0 means that none was due and not that it was still waiting.
  net().watch(net().config().rewarded_seconds - 0.5);
  frames(1);
  EXPECT_EQ(rewards, 0);
  EXPECT_GT(net().showing()->countdown_remaining, 0);
  // These last 0.5 s complete the full length: the reward comes once, and only now is closing
  // offered.
  net().watch(0.5);
  frames(1);
  EXPECT_EQ(rewards, 1);
  EXPECT_DOUBLE_EQ(amount, net().config().reward.amount);
  EXPECT_TRUE(net().showing()->close_offered);
  net().earn();  // already paid: no second reward
  net().close();
  frames(1);
  EXPECT_EQ(rewards, 1);
}

TEST_F(LocalAdNetworkTest, EventsArriveBetweenFramesAndAShownAdCannotShowAgain) {
  load(AdFormat::nonVideoInterstitial);
  advance(0.6);
  std::vector<std::string> events;
  ads::FullScreenEvents ev;
  ev.opened = [&] { events.push_back("opened"); };
  ev.closed = [&] { events.push_back("closed"); };
  ev.failed_to_show = [&](const ads::AdError& e) { events.push_back("failed: " + e.message); };
  // The handlers are tied to the ad's handle, so they must be set after the load has given one and
  // before the show.
  net().set_events(loaded_, ev);
  net().show(loaded_, {});
  // show() only queues the event; "opened" arrives with the next frame.
  EXPECT_TRUE(events.empty());
  frames(1);
  EXPECT_EQ(events, std::vector<std::string>{"opened"});
  // The ad is spent as soon as it has been shown, even while it is still on screen.
  EXPECT_FALSE(net().can_show(loaded_));
  net().close();
  frames(1);
  // The second show of the same handle reports through failed_to_show, which makes the third event
  // after "opened" and "closed".
  net().show(loaded_, {});
  frames(1);
  // An ASSERT, because the next lines index events 1 and 2.
  ASSERT_EQ(events.size(), 3u);
  EXPECT_EQ(events[1], "closed");
  EXPECT_NE(events[2].find("already been shown"), std::string::npos);
}

TEST_F(LocalAdNetworkTest, AFailedShowKeepsTheAdShowable) {
  load(AdFormat::rewardedInterstitial);
  advance(0.6);
  std::string failure;
  ads::FullScreenEvents ev;
  ev.failed_to_show = [&](const ads::AdError& e) { failure = e.message; };
  net().set_events(loaded_, ev);
  // Set after the load, so the ad itself is good and only its show fails.
  net().config().show_fails[AdFormat::rewardedInterstitial] = true;
  net().show(loaded_, {});
  frames(1);
  EXPECT_FALSE(net().showing());
  EXPECT_NE(failure.find("failed to show"), std::string::npos);
  // Unlike an ad that was shown, one whose show failed is not spent: the same handle can be tried
  // again without another load.
  EXPECT_TRUE(net().can_show(loaded_));
}

TEST_F(LocalAdNetworkTest, ABannerViewReportsItsStateAndClicksOnlyWhenVisible) {
  uint64_t view = net().create_banner("u/b", ads::AdSize::banner(), ads::AdPosition::bottomRight);
  int clicks = 0;
  ads::BannerEvents ev;
  ev.clicked = [&] { ++clicks; };
  net().set_banner_events(view, ev);
  net().load_banner(view, {});
  // Hidden while the load is still on its way. The load's completion must not bring the view back,
  // so the state after 0.6 s is "hidden".
  net().hide_banner(view);
  advance(0.6);
  EXPECT_EQ(net().banner_state(AdFormat::banner), "hidden");
  // A click on a hidden banner is dropped, not kept: after the view is shown, the count goes to 1
  // and not 2.
  net().click_banner(view);
  frames(1);
  EXPECT_EQ(clicks, 0);
  net().show_banner(view);
  net().click_banner(view);
  frames(1);
  EXPECT_EQ(clicks, 1);
  // The state is asked for by format and not by view, so once the only banner is destroyed the
  // answer is "none".
  EXPECT_EQ(net().banner_state(AdFormat::banner), "shown");
  net().destroy_banner(view);
  EXPECT_EQ(net().banner_state(AdFormat::banner), "none");
}

// The network reads the consent decision at each load, as an ads SDK reads the consent record:
// personalised ads only where consent is not required or the player agreed.
TEST_F(LocalAdNetworkTest, AdsArePersonalisedOnlyWithConsent) {
  using consent::ConsentStatus;
  // `none` means that no form is loaded or shown, so the status set by hand is all the network has
  // to go on.
  enum class Answer { none, agree, decline };
  struct Case {
    const char* what;
    ConsentStatus status;
    Answer answer;
    bool personalised;
  };
  // The status alone does not settle it. Required gives three different rows: undecided and
  // declined are not personalised, agreed is. Obtained with no recorded choice counts as no
  // consent.
  const Case cases[] = {{"not_required", ConsentStatus::not_required, Answer::none, true},
                        {"required_undecided", ConsentStatus::required, Answer::none, false},
                        {"unknown", ConsentStatus::unknown, Answer::none, false},
                        {"obtained_without_a_decision", ConsentStatus::obtained, Answer::none, false},
                        {"agreed", ConsentStatus::required, Answer::agree, true},
                        {"declined", ConsentStatus::required, Answer::decline, false}};
  for (const Case& c : cases) {
    // A new runtime drops the last pass's shown ad and banner, which the single-banner check below
    // relies on, and also its consent status.
    TearDown();
    SetUp();
    consent_svc().set_status(c.status);
    if (c.answer != Answer::none) {
      consent::ConsentForm form;
      consent_svc().load_form([&](consent::ConsentForm f, std::optional<consent::ConsentError>) { form = f; });
      // The form is answered during frames, so it is still empty straight after load_form.
      frames(2);
      ASSERT_TRUE(form) << c.what;
      consent_svc().show(form, {});
      // The answer must be given before the loads below, since a later one would not change ads
      // already loaded.
      ASSERT_TRUE(c.answer == Answer::agree ? consent_svc().complete_form() : consent_svc().decline_form()) << c.what;
    }
    // With no latency on either format, the single frame below is enough for both loads to finish.
    net().config().latency[AdFormat::nonVideoInterstitial] = 0.0;
    net().config().latency[AdFormat::banner] = 0.0;
    load(AdFormat::nonVideoInterstitial);
    uint64_t view = net().create_banner("u/b", ads::AdSize::banner(), ads::AdPosition::bottom);
    net().load_banner(view, {});
    frames(1);
    ASSERT_NE(loaded_, 0u) << c.what;
    net().show(loaded_, {});
    ASSERT_TRUE(net().showing()) << c.what;
    // The full-screen ad and the banner are loaded by separate calls, so the decision is checked
    // on both.
    EXPECT_EQ(net().showing()->personalised, c.personalised) << c.what;
    ASSERT_EQ(net().banners().size(), 1u) << c.what;
    EXPECT_EQ(net().banners()[0].personalised, c.personalised) << c.what;
  }
}

}  // namespace
}  // namespace bl::testing
