#pragma once
// The game's one ad service. It initialises the ads SDK, holds at most one ad per format for
// the seven formats, and offers request / show / hide / is-loaded operations to the placements,
// the rewarded offers and the start-up flow. It survives scene loads; a second one destroys
// its own object when it starts.
//
// Callers decide when ads appear. The service's own rules: the order and timing of the first
// requests, the reload after every closed full-screen ad, show-or-request, and the app-open
// rules (the suppression flag `NotShowAppOpenAd` and the single-showing guard `isShowingAd`).
#include <string>

#include "platform/ads/ads_sdk.h"
#include "platform/runtime/component.h"
#include "platform/runtime/handle.h"
#include "platform/runtime/reflect.h"
#include "platform/runtime/sequence.h"

namespace bl {

class AdsManager : public Component {
  BL_COMPONENT(AdsManager)
 public:
  static void describe(auto& c) {
    c.static_field("Instance", &AdsManager::Instance)
        .field("isShowTestAds", &AdsManager::isShowTestAds)
        .field("AdsAppId", &AdsManager::AdsAppId)
        .field("bannerAdUnitId", &AdsManager::bannerAdUnitId)
        .field("bannerAdPosition", &AdsManager::bannerAdPosition)
        .field("_bannerView", &AdsManager::_bannerView)
        .field("rectBannerAdUnitId", &AdsManager::rectBannerAdUnitId)
        .field("rectBannerAdPosition", &AdsManager::rectBannerAdPosition)
        .field("_rectBannerView", &AdsManager::_rectBannerView)
        .field("nonVideoInterstitialAdUnitId", &AdsManager::nonVideoInterstitialAdUnitId)
        .field("_nonVideoInterstitialAd", &AdsManager::_nonVideoInterstitialAd)
        .field("videoInterstitialAdUnitId", &AdsManager::videoInterstitialAdUnitId)
        .field("_videoInterstitialAd", &AdsManager::_videoInterstitialAd)
        .field("rewardedAdUnitId", &AdsManager::rewardedAdUnitId)
        .field("_rewardedAd", &AdsManager::_rewardedAd)
        .field("rewardedInterstitialAdUnitId", &AdsManager::rewardedInterstitialAdUnitId)
        .field("_rewardedInterstitialAd", &AdsManager::_rewardedInterstitialAd)
        .field("appOpenAdUnitId", &AdsManager::appOpenAdUnitId)
        .field("_appOpenAd", &AdsManager::_appOpenAd)
        .field("_isInitialized", &AdsManager::_isInitialized)
        .field("NotShowAppOpenAd", &AdsManager::NotShowAppOpenAd)
        .field("isShowingAd", &AdsManager::isShowingAd)
        .property("IsAppOpenAdAvailable", [](const AdsManager& m) { return m.IsAppOpenAdAvailable(); })
        .property("isNonVideoInterstitialAdLoaded", [](const AdsManager& m) { return m.isNonVideoInterstitialAdLoaded(); })
        .property("isVideoInterstitialAdLoaded", [](const AdsManager& m) { return m.isVideoInterstitialAdLoaded(); })
        .property("isRewardedAdLoaded", [](const AdsManager& m) { return m.isRewardedAdLoaded(); })
        .property("isRewardedInterstitialAdLoaded", [](const AdsManager& m) { return m.isRewardedInterstitialAdLoaded(); })
        .method("RequestBannerAd", &AdsManager::RequestBannerAd)
        .method("RequestRectBannerAd", &AdsManager::RequestRectBannerAd)
        .method("ShowBannerAd", &AdsManager::ShowBannerAd)
        .method("HideBannerAd", &AdsManager::HideBannerAd)
        .method("ShowRectBannerAd", &AdsManager::ShowRectBannerAd)
        .method("HideRectBannerAd", &AdsManager::HideRectBannerAd)
        .method("RequestNonVideoInterstitialAd", &AdsManager::RequestNonVideoInterstitialAd)
        .method("RequestVideoInterstitialAd", &AdsManager::RequestVideoInterstitialAd)
        .method("RequestRewardedAd", &AdsManager::RequestRewardedAd)
        .method("RequestRewardedInterstitialAd", &AdsManager::RequestRewardedInterstitialAd)
        .method("RequestAppOpenAd", &AdsManager::RequestAppOpenAd)
        .method("ShowNonVideoInterstitialAd", &AdsManager::ShowNonVideoInterstitialAd)
        .method("ShowVideoInterstitialAd", &AdsManager::ShowVideoInterstitialAd)
        .method("ShowRewardedAd", &AdsManager::ShowRewardedAd)
        .method("ShowRewardedInterstitialAd", &AdsManager::ShowRewardedInterstitialAd)
        .method("ShowOpenAppNew", &AdsManager::ShowOpenAppNew)
        .method("ShowAppOpenAd", &AdsManager::ShowAppOpenAd)
        .method("DelayAds", &AdsManager::DelayAds)
        .method("GrantReward", &AdsManager::GrantReward);
  }

  // The one live service: set by the first instance when it starts, never cleared.
  static inline Handle<AdsManager> Instance;

  // Settings: scene values, over the defaults of the "ads" section of assets/settings.json.
  bool isShowTestAds = false;
  std::string AdsAppId;  // the app's identifier with the ad network; nothing here reads it
  std::string bannerAdUnitId;
  ads::AdPosition bannerAdPosition = ads::AdPosition::bottom;
  ads::BannerView _bannerView;
  std::string rectBannerAdUnitId;
  ads::AdPosition rectBannerAdPosition = ads::AdPosition::bottomLeft;
  ads::BannerView _rectBannerView;
  std::string nonVideoInterstitialAdUnitId;
  ads::InterstitialAd _nonVideoInterstitialAd;
  std::string videoInterstitialAdUnitId;
  ads::InterstitialAd _videoInterstitialAd;
  std::string rewardedAdUnitId;
  ads::RewardedAd _rewardedAd;
  std::string rewardedInterstitialAdUnitId;
  ads::RewardedInterstitialAd _rewardedInterstitialAd;
  std::string appOpenAdUnitId;
  ads::AppOpenAd _appOpenAd;
  bool _isInitialized = false;    // set by the SDK's initialisation callback; no decision reads it
  bool NotShowAppOpenAd = false;  // while set, the next app-open attempt shows nothing (and clears it)
  bool isShowingAd = false;       // an app-open ad is on screen

  AdsManager();  // fills the settings from assets/settings.json; the scene may override them
  void started() override;
  void destroyed() override;

  // ---- Banners: one hidden view per format, shown and hidden by callers.
  void RequestBannerAd();
  void RequestRectBannerAd();
  void ShowBannerAd();
  void HideBannerAd();
  void ShowRectBannerAd();
  void HideRectBannerAd();

  // ---- Full-screen requests: discard the held ad of the format and load a new one.
  void RequestNonVideoInterstitialAd();
  void RequestVideoInterstitialAd();
  void RequestRewardedAd();
  void RequestRewardedInterstitialAd();
  void RequestAppOpenAd();

  // ---- Shows: the ad if available, else a new request (the caller is never told which).
  void ShowNonVideoInterstitialAd();
  void ShowVideoInterstitialAd();
  void ShowRewardedAd();              // an earned reward runs GrantReward
  void ShowRewardedInterstitialAd();  // an earned reward is logged, then runs GrantReward

  // ---- Availability: an ad is held and the SDK says it can be shown.
  bool isNonVideoInterstitialAdLoaded() const;
  bool isVideoInterstitialAdLoaded() const;
  bool isRewardedAdLoaded() const;
  bool isRewardedInterstitialAdLoaded() const;
  bool IsAppOpenAdAvailable() const;

  // ---- App-open attempts
  void ShowOpenAppNew();   // starts ShowAppOpenAd on the service's own object
  Sequence ShowAppOpenAd();  // one attempt, 0.1 s after it starts

  // The first banner and full-screen requests, 1 s and 2 s after start-up.
  Sequence DelayAds();

  // The reward dispatch: grants every raised reward intent flag through the screen registered for
  // it (ads/reward_grants.h).
  void GrantReward();

 private:
  // The SDK, or null when the platform has none (then nothing is ever available).
  static ads::AdsSdk* sdk();
  void use_test_unit_ids();
  void request_banner(ads::BannerView& view, const std::string& unit_id, ads::AdSize size, ads::AdPosition position);
  void hold_full_screen(ads::AdFormat format, uint64_t ad);
  uint64_t& held(ads::AdFormat format);
  uint64_t held(ads::AdFormat format) const;
  void request_full_screen(ads::AdFormat format);
  bool available(ads::AdFormat format) const;
  void show_full_screen(ads::AdFormat format);
  void on_closed(ads::AdFormat format);
  const std::string& unit_id(ads::AdFormat format) const;
};

}  // namespace bl
