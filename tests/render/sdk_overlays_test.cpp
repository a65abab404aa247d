// Ads and the consent form on screen: what the local services show is laid out over the game,
// and taps on it run the services' actions (close, earn by watching, agree, do not agree, close
// the consent form).
#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

#include "platform/sim/local_ad_network.h"
#include "platform/sim/local_consent_service.h"
#include "render/ui/sdk_overlays.h"
#include "tests/platform/runtime_fixture.h"

namespace bl::render {
namespace {

// Drives the local ad network and consent service through their own calls, then checks the overlay
// layout made from their state and the effect of taps on it. Each test gets a fresh runtime with
// an empty scene, and frames are run after a load or show request so that its result can arrive. A
// layout is a snapshot: after a tap or a change of state it must be built again with
// layout_sdk_overlays to see the result. The helpers put a full-screen ad up and press and release
// a point through OverlayPointer.
class SdkOverlays : public bl::testing::RuntimeTest {
 protected:
  void SetUp() override {
    make_runtime({{"Empty", R"({"objects": []})"}});
    load("Empty");
  }
  // Loads an ad of the format and puts it on screen; returns whether it got there.
  bool show(ads::AdFormat format, bool* rewarded = nullptr) {
    ads::LocalAdNetwork& net = ads::LocalAdNetwork::current();
    // Zero latency lets the two frames below finish the load; id 0 stands for no ad loaded, which
    // also covers a load error.
    net.config().latency[format] = 0.0;
    uint64_t loaded = 0;
    net.load(format, "local-test-unit/x", {}, ads::ScreenOrientation::unspecified,
             [&](uint64_t ad, const ads::AdError* e) { if (!e) loaded = ad; });
    frames(2);
    if (!loaded) return false;
    // The callback keeps the caller's pointer and may run long after this helper returns, so the
    // bool must outlive the ad; null means the caller does not ask about the reward.
    net.show(loaded, [rewarded](const ads::AdReward&) { if (rewarded) *rewarded = true; });
    frames(1);
    return net.showing().has_value();
  }
  void tap(const OverlayLayout& l, glm::vec2 at) {
    // A new pointer for every tap carries no press over from the last one; down and up at the same
    // spot make one click.
    OverlayPointer p;
    p.update(l, at, PointerState::down);
    p.update(l, at, PointerState::up);
  }
  glm::vec2 centre_of(const OverlayButton& b) { return {b.rect.x + b.rect.w / 2, b.rect.y + b.rect.h / 2}; }
};

TEST_F(SdkOverlays, AnInterstitialCoversTheScreenUntilItsCloseButton) {
  ASSERT_TRUE(show(ads::AdFormat::nonVideoInterstitial));
  OverlayLayout l = layout_sdk_overlays(1280, 720);
  EXPECT_TRUE(l.modal);
  EXPECT_TRUE(l.covers({10, 700}));
  ASSERT_EQ(l.panels.size(), 1u);
  EXPECT_EQ(l.panels[0].lines[0], "Test ad");
  EXPECT_EQ(l.panels[0].lines[1], "nonVideoInterstitial");
  ASSERT_EQ(l.buttons.size(), 1u);
  tap(l, {640, 360});  // anywhere else does nothing
  EXPECT_TRUE(ads::LocalAdNetwork::current().showing());
  tap(l, centre_of(l.buttons[0]));
  EXPECT_FALSE(ads::LocalAdNetwork::current().showing());
  // The old layout would still say modal; a new one is built from what is on screen now.
  EXPECT_FALSE(layout_sdk_overlays(1280, 720).modal);
}

TEST_F(SdkOverlays, ARewardedAdCountsDownWhileWatchedThenOffersClose) {
  bool paid = false;
  ASSERT_TRUE(show(ads::AdFormat::rewarded, &paid));
  OverlayLayout l = layout_sdk_overlays(1280, 720);
  EXPECT_TRUE(l.buttons.empty());  // no way out before the reward
  // rfind with position 0 can match only at the start, so this tests the prefix and leaves the
  // changing rest of the line out.
  EXPECT_EQ(l.panels[0].lines.back().rfind("Reward in ", 0), 0u);
  double total = ads::LocalAdNetwork::current().config().rewarded_seconds;
  // The extra half second takes the watched time past the total in spite of rounding in the 0.1
  // steps, and a frame runs before the reward is checked.
  for (double t = 0; t < total + 0.5; t += 0.1) watch_full_screen_ad(0.1);
  frames(1);
  EXPECT_TRUE(paid);
  l = layout_sdk_overlays(1280, 720);
  EXPECT_EQ(l.panels[0].lines.back(), "Reward earned");
  ASSERT_EQ(l.buttons.size(), 1u);
  tap(l, centre_of(l.buttons[0]));
  EXPECT_FALSE(ads::LocalAdNetwork::current().showing());
}

TEST_F(SdkOverlays, BannersSitAtTheirPositionAndSizeOnceLoaded) {
  ads::LocalAdNetwork& net = ads::LocalAdNetwork::current();
  net.config().latency[ads::AdFormat::banner] = 0.0;
  uint64_t view = net.create_banner("local-test-unit/banner", ads::AdSize::banner(), ads::AdPosition::bottom);
  EXPECT_TRUE(layout_sdk_overlays(1280, 720).panels.empty());  // nothing until an ad fills it
  net.load_banner(view, {});
  frames(2);
  OverlayLayout l = layout_sdk_overlays(2560, 1440);
  ASSERT_EQ(l.panels.size(), 1u);
  EXPECT_FALSE(l.modal);
  // The banner is centred at x = (2560 - 640) / 2 = 960 and its top is 1440 - 100 = 1340.
  EXPECT_EQ(l.panels[0].rect, (Rect{960, 1340, 640, 100}));  // 320 x 50 at the bottom, twice the size
  EXPECT_TRUE(l.covers({1280, 1400}));
  EXPECT_FALSE(l.covers({1280, 700}));
  net.hide_banner(view);
  EXPECT_TRUE(layout_sdk_overlays(1280, 720).panels.empty());
}

TEST_F(SdkOverlays, TheConsentFormIsAModalPanelWithTwoAnswersAndAClose) {
  struct Case {
    const char* label;
    consent::ConsentStatus status;
    // Empty when the form was closed without an answer; the status then stays required.
    std::optional<consent::ConsentChoice> choice;
  };
  // Esc is the keyboard's close button.
  const Case cases[] = {{"Do not agree", consent::ConsentStatus::obtained, consent::ConsentChoice::declined},
                        {"Agree", consent::ConsentStatus::obtained, consent::ConsentChoice::agreed},
                        {"Close", consent::ConsentStatus::required, std::nullopt},
                        {"Esc", consent::ConsentStatus::required, std::nullopt}};
  for (const Case& c : cases) {
    // gtest runs SetUp and TearDown once around the whole test, so each case tears down and sets
    // up by hand to start without the last one's answer; the service is looked up again for the
    // same reason.
    TearDown();
    SetUp();
    consent::LocalConsentService& svc = consent::LocalConsentService::current();
    EXPECT_FALSE(escape_overlay()) << "no form: Esc closes nothing";
    svc.set_form_available(true);
    svc.set_status(consent::ConsentStatus::required);
    std::optional<consent::ConsentForm> form;
    svc.load_form([&](consent::ConsentForm f, std::optional<consent::ConsentError> e) { if (!e) form = f; });
    frames(2);
    ASSERT_TRUE(form);
    bool dismissed = false;
    svc.show(*form, [&](std::optional<consent::ConsentError>) { dismissed = true; });
    frames(1);
    ASSERT_TRUE(svc.form_on_screen());
    OverlayLayout l = layout_sdk_overlays(1920, 1080);
    EXPECT_TRUE(l.modal);
    std::vector<std::string> labels;
    for (const OverlayButton& b : l.buttons) labels.push_back(b.label);
    EXPECT_EQ(labels, (std::vector<std::string>{"Do not agree", "Agree", "Close"}));
    // The answers stay on the form's card on every window shape (they were anchored each to its
    // own side of the window, and fell off the card on a 4:3 window).
    for (glm::vec2 size : {glm::vec2(1920, 1080), glm::vec2(800, 600), glm::vec2(2340, 1080), glm::vec2(600, 800)}) {
      OverlayLayout at = layout_sdk_overlays(size.x, size.y);
      auto card = std::find_if(at.panels.begin(), at.panels.end(),
                               [](const OverlayPanel& p) { return p.look == OverlayPanel::Look::form; });
      // Stops the test before card is dereferenced if no panel has the form look.
      ASSERT_NE(card, at.panels.end());
      for (const OverlayButton& b : at.buttons) {
        EXPECT_GE(b.rect.x, card->rect.x) << b.label << " at " << size.x << "x" << size.y;
        EXPECT_GE(b.rect.y, card->rect.y) << b.label << " at " << size.x << "x" << size.y;
        EXPECT_LE(b.rect.x + b.rect.w, card->rect.x + card->rect.w) << b.label << " at " << size.x << "x" << size.y;
        EXPECT_LE(b.rect.y + b.rect.h, card->rect.y + card->rect.h) << b.label << " at " << size.x << "x" << size.y;
      }
    }
    if (std::string(c.label) == "Esc") {
      EXPECT_TRUE(escape_overlay());
    } else {
      auto it = std::find(labels.begin(), labels.end(), c.label);
      ASSERT_NE(it, labels.end());
      // labels was filled in button order, so an index into it is also the index of the button to
      // tap.
      tap(l, centre_of(l.buttons[size_t(it - labels.begin())]));
    }
    frames(1);
    EXPECT_FALSE(svc.form_on_screen()) << c.label;
    EXPECT_TRUE(dismissed) << c.label;
    EXPECT_EQ(svc.status(), c.status) << c.label;
    EXPECT_EQ(svc.choice(), c.choice) << c.label;
  }
}

}  // namespace
}  // namespace bl::render
