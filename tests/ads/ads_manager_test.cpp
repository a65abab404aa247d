// The ad service against the local ad network: unit identifiers, banner views, suppression by a
// banner tap, load races, a second service, ownership of SDK objects, and no SDK at all.
#include "ads/ads_manager.h"

#include "ads/ad_placements.h"
#include "platform/runtime/scene_object.h"
#include "tests/ads/ads_test_support.h"

namespace bl::testing {
namespace {

using ads::AdFormat;

// The scene holds nothing but the service, so the requests the network records come from it alone.
class AdsManagerTest : public AdsTest {
 protected:
  void start_with(bool test_ads) {
    make_runtime({{"Ads", scene_of({ads_manager_object("Ads", test_ads)})}});
    load("Ads");
  }
  // Dereferences the live instance, so a scene with the service must have been loaded first.
  AdsManager& service() { return *AdsManager::Instance.get(); }
};

// The app-open request goes out with the load, before the test moves the clock; the others have
// followed by 2.1 seconds. Comparing whole lists also catches a scene identifier sent before the
// switch took effect.
TEST_F(AdsManagerTest, TestSwitchPutsTheSdkTestIdentifierOnEveryRequestFromTheFirstOn) {
  start_with(true);
  ads::TestUnitIds t = net().test_unit_ids();
  ASSERT_EQ(net().requested_units(AdFormat::appOpen), std::vector<std::string>{t.appOpen});  // the start-up request
  advance(2.1);
  // Seven formats share five test identifiers: both banners use one, and so do the two plain
  // interstitials.
  const std::pair<AdFormat, std::string> expected[] = {
      {AdFormat::banner, t.banner},
      {AdFormat::rectBanner, t.banner},
      {AdFormat::nonVideoInterstitial, t.interstitial},
      {AdFormat::videoInterstitial, t.interstitial},
      {AdFormat::rewarded, t.rewarded},
      {AdFormat::rewardedInterstitial, t.rewardedInterstitial},
      {AdFormat::appOpen, t.appOpen},
  };
  for (const auto& [format, unit] : expected)
    EXPECT_EQ(net().requested_units(format), std::vector<std::string>{unit}) << ads::format_name(format);
}

// The expected texts are the ones ads_manager_object writes into the scene.
TEST_F(AdsManagerTest, WithoutTheTestSwitchTheSceneIdentifiersAreUsed) {
  start_with(false);
  advance(2.1);
  EXPECT_EQ(net().requested_units(AdFormat::appOpen), std::vector<std::string>{"t/app-open"});
  EXPECT_EQ(net().requested_units(AdFormat::rectBanner), std::vector<std::string>{"t/rect"});
  EXPECT_EQ(net().requested_units(AdFormat::videoInterstitial), std::vector<std::string>{"t/video"});
}

TEST_F(AdsManagerTest, StartUpAsksForMainThreadDeliveryAndInitialises) {
  start_with(false);
  EXPECT_TRUE(net().events_on_main_thread());
  // Initialisation completes a frame after the load, so the flag is checked on both sides of that
  // frame.
  EXPECT_FALSE(service()._isInitialized);
  frames(1);
  EXPECT_TRUE(service()._isInitialized);
  EXPECT_EQ(net().last_orientation(AdFormat::appOpen), ads::ScreenOrientation::landscapeLeft);
}

TEST_F(AdsManagerTest, BannerViewsHaveTheirSizeAndPositionAndStartHidden) {
  start_with(false);
  advance(2.6);
  auto banners = net().banners();
  ASSERT_EQ(banners.size(), 2u);
  EXPECT_EQ(banners[0].format, AdFormat::banner);
  EXPECT_EQ(banners[0].size, ads::AdSize::banner());
  EXPECT_EQ(banners[0].position, ads::AdPosition::top);
  EXPECT_EQ(banners[1].format, AdFormat::rectBanner);
  // The extra parentheses keep the comma inside the braces from splitting the macro's arguments.
  EXPECT_EQ(banners[1].size, (ads::AdSize{300, 250}));
  EXPECT_EQ(banners[1].position, ads::AdPosition::center);
  // Loaded but not visible: a finished load alone must not put a banner on the screen.
  for (const auto& b : banners) {
    EXPECT_FALSE(b.visible);
    EXPECT_TRUE(b.loaded);
  }
}

// The tap raises NotShowAppOpenAd, the next attempt uses it up without showing an ad, and the
// attempt after that shows one.
TEST_F(AdsManagerTest, TappingABannerSuppressesTheNextAppOpenAttemptOnly) {
  start_with(false);
  advance(2.6);
  service().ShowBannerAd();
  net().click_banner(service()._bannerView.id);
  frames(1);
  EXPECT_TRUE(service().NotShowAppOpenAd);
  service().ShowOpenAppNew();
  advance(0.15);
  EXPECT_FALSE(net().showing());
  // The cleared flag proves that the attempt did run, so the missing ad above is not just one that
  // is still to come.
  EXPECT_FALSE(service().NotShowAppOpenAd);
  service().ShowOpenAppNew();
  advance(0.15);
  // ASSERT stops the test here, because the next line dereferences showing().
  ASSERT_TRUE(net().showing());
  EXPECT_EQ(net().showing()->format, AdFormat::appOpen);
}

TEST_F(AdsManagerTest, OfTwoLoadsInFlightTheLaterStaysHeldAndTheEarlierIsGivenBack) {
  start_with(false);
  advance(1.5);
  service().ShowRewardedAd();  // nothing held yet: a load starts; DelayAds starts another at 2 s
  // The clock is at 2.05 s: the load begun at 1.5 s has arrived, the one begun at 2 s has not.
  advance(0.55);
  uint64_t first = service()._rewardedAd.id;
  ASSERT_NE(first, 0u);
  EXPECT_TRUE(net().can_show(first));
  // At 2.55 s the second load has arrived too and replaced the first, whose ad can then no longer
  // be shown.
  advance(0.5);
  uint64_t second = service()._rewardedAd.id;
  EXPECT_NE(second, first);
  EXPECT_TRUE(net().can_show(second));
  EXPECT_FALSE(net().can_show(first));
}

// The second service differs in object name and test switch, so the checks can tell which of the
// two survived and which one's identifiers are in use.
TEST_F(AdsManagerTest, ASecondServiceDestroysItsOwnObjectAndTheFirstKeepsServing) {
  make_runtime({{"One", scene_of({ads_manager_object("Ads", false)})},
                {"Two", scene_of({ads_manager_object("Ads2", true)})}});
  load("One");
  advance(2.6);
  AdsManager* first = AdsManager::Instance.get();
  load("Two");
  frames(1);
  EXPECT_EQ(find("Ads2"), nullptr);
  ASSERT_NE(find("Ads"), nullptr);
  EXPECT_EQ(AdsManager::Instance.get(), first);
  EXPECT_EQ(net().requested_units(AdFormat::appOpen).size(), 1u);  // the second one asked for nothing
  first->ShowRewardedAd();
  ASSERT_TRUE(net().showing());
  // The identifier from scene One; a service that had taken over from scene Two would show the
  // SDK's test identifier.
  EXPECT_EQ(net().showing()->unit_id, "t/rewarded");
}

TEST_F(AdsManagerTest, DestroyingTheServiceGivesEverySdkObjectBack) {
  start_with(false);
  advance(2.6);
  // The id is copied first, since the service that holds _rewardedAd is gone after the destroy.
  uint64_t rewarded = service()._rewardedAd.id;
  // Shows the ad was usable before, so that the false at the end comes from the destruction.
  ASSERT_TRUE(net().can_show(rewarded));
  runtime_->destroy(*find("Ads"));
  frames(1);
  EXPECT_TRUE(net().banners().empty());
  EXPECT_FALSE(net().can_show(rewarded));
}

// A platform without an ads SDK: the service and its callers act as if no ad were ever available.
class NoSdkTest : public AdsManagerTest {
 protected:
  // Set before the test makes its runtime, so the service meets a null SDK from its start-up on.
  void SetUp() override { ads::set_ads_sdk_provider([]() -> ads::AdsSdk* { return nullptr; }); }
  void TearDown() override {
    AdsManagerTest::TearDown();
    // The provider outlives the fixture: without putting one back, later tests in the same process
    // would run without an SDK too.
    ads::set_ads_sdk_provider(
        []() -> ads::AdsSdk* { return Runtime::current() ? &ads::LocalAdNetwork::current() : nullptr; });
  }
};

// Spot adds four components that use ads, so callers of the service run without an SDK as well,
// not only the service.
TEST_F(NoSdkTest, NothingIsEverAvailableAndNothingBreaks) {
  make_runtime({{"Ads", scene_of({ads_manager_object("Ads", true),
                                  R"({"name": "Spot", "components": [{"type": "Interstitial"}, {"type": "Banner"},
                                       {"type": "Reac_Banner"}, {"type": "App_open"}]})"})}});
  load("Ads");
  advance(3);
  AdsManager& m = service();
  EXPECT_FALSE(m.IsAppOpenAdAvailable());
  EXPECT_FALSE(m.isRewardedAdLoaded());
  m.ShowRewardedAd();
  m.ShowNonVideoInterstitialAd();
  m.ShowBannerAd();
  m.ShowOpenAppNew();
  // Gives work that the calls put off time to run, so that a failure there still falls inside the
  // test.
  advance(0.2);
  EXPECT_FALSE(m._rewardedAd);
  EXPECT_FALSE(m._bannerView);
  EXPECT_FALSE(m.NotShowAppOpenAd);
}

}  // namespace
}  // namespace bl::testing
