/*
 * Keeps one SDK object per ad format and moves it through request, hold, show and reload.
 * started() claims the single Instance, requests the app-open ad at once and lets DelayAds request
 * the rest. A load answer passes through hold_full_screen, which stores the id and attaches the
 * events; closing the ad leads through on_closed to a new request. The SDK callbacks capture a
 * Handle rather than this and check it, since the component may be gone when they run. An id of 0
 * marks an empty slot.
 */
#include "ads/ads_manager.h"

#include "ads/reward_grants.h"
#include "platform/ads/sdk_field_types.h"
#include "platform/log/log.h"
#include "platform/runtime/runtime.h"
#include "platform/runtime/scene_object.h"
#include "platform/runtime/settings.h"

namespace bl {

BL_REGISTER(AdsManager)

using ads::AdFormat;

namespace {

// A missing key or a value of another type leaves out as it was, so the member keeps its default.
void read_string(const nlohmann::json& s, const char* key, std::string& out) {
  if (s.contains(key) && s[key].is_string()) out = s[key].get<std::string>();
}

void read_position(const nlohmann::json& s, const char* key, ads::AdPosition& out) {
  if (s.contains(key) && s[key].is_string() && !ads::position_from_name(s[key].get<std::string>(), out))
    log::warn("ads settings: '{}' is not a banner position", s[key].get<std::string>());
}

}  // namespace

AdsManager::AdsManager() {
  // The settings file holds the values the scenes share; a scene may still set its own.
  const nlohmann::json& s = settings_section("ads");
  if (s.contains("isShowTestAds") && s["isShowTestAds"].is_boolean()) isShowTestAds = s["isShowTestAds"].get<bool>();
  read_string(s, "AdsAppId", AdsAppId);
  read_string(s, "bannerAdUnitId", bannerAdUnitId);
  read_position(s, "bannerAdPosition", bannerAdPosition);
  read_string(s, "rectBannerAdUnitId", rectBannerAdUnitId);
  read_position(s, "rectBannerAdPosition", rectBannerAdPosition);
  read_string(s, "nonVideoInterstitialAdUnitId", nonVideoInterstitialAdUnitId);
  read_string(s, "videoInterstitialAdUnitId", videoInterstitialAdUnitId);
  read_string(s, "rewardedAdUnitId", rewardedAdUnitId);
  read_string(s, "rewardedInterstitialAdUnitId", rewardedInterstitialAdUnitId);
  read_string(s, "appOpenAdUnitId", appOpenAdUnitId);
}

ads::AdsSdk* AdsManager::sdk() { return ads::ads_sdk(); }

void AdsManager::started() {
  if (!Instance) {
    Instance = Handle<AdsManager>(this);
  } else if (Instance.get() != this) {
    // One service per run: a later scene's copy removes itself and leaves the first one serving.
    rt().destroy(object());
    // Leaves before any request is made, so the duplicate loads no ads of its own.
    return;
  }
  rt().keep_across_loads(object());
  // Must come before RequestAppOpenAd and DelayAds below, because each request reads its unit id
  // at the moment it is made.
  if (isShowTestAds) use_test_unit_ids();
  if (ads::AdsSdk* s = sdk()) {
    s->deliver_events_on_main_thread(true);
    Handle<AdsManager> self(this);
    // Nothing here waits for this answer: the app-open request below goes out whether or not
    // initialisation has finished.
    s->initialize([self](const ads::InitStatus&) {
      if (AdsManager* m = self.get()) m->_isInitialized = true;
    });
  }
  RequestAppOpenAd();
  start_sequence(DelayAds());
}

void AdsManager::destroyed() {
  // The service owns what it holds; give every SDK object back.
  ads::AdsSdk* s = sdk();
  if (!s) return;
  // std::exchange zeroes the slot as it hands the id over, so no destroyed id stays behind in the
  // component.
  for (ads::BannerView* v : {&_bannerView, &_rectBannerView})
    if (*v) s->destroy_banner(std::exchange(v->id, 0));
  // held() also maps the two banner formats, whose ids went back through destroy_banner above; the
  // is_full_screen test keeps this loop to the other five.
  for (AdFormat f : ads::kAllFormats)
    if (ads::is_full_screen(f) && held(f)) s->destroy(std::exchange(held(f), 0));
}

// Overwrites the settings and scene values for all seven formats. The SDK offers one banner and
// one interstitial test id, so the two banners share one, as do the two interstitials.
void AdsManager::use_test_unit_ids() {
  ads::AdsSdk* s = sdk();
  if (!s) return;
  ads::TestUnitIds t = s->test_unit_ids();
  bannerAdUnitId = t.banner;
  rectBannerAdUnitId = t.banner;
  nonVideoInterstitialAdUnitId = t.interstitial;
  videoInterstitialAdUnitId = t.interstitial;
  rewardedAdUnitId = t.rewarded;
  rewardedInterstitialAdUnitId = t.rewardedInterstitial;
  appOpenAdUnitId = t.appOpen;
}

Sequence AdsManager::DelayAds() {
  co_await wait(1.0);
  RequestBannerAd();
  co_await wait(1.0);
  RequestRectBannerAd();
  RequestRewardedAd();
  RequestRewardedInterstitialAd();
  RequestNonVideoInterstitialAd();
  RequestVideoInterstitialAd();
}

// ---------------------------------------------------------------- banners

void AdsManager::request_banner(ads::BannerView& view, const std::string& unit_id, ads::AdSize size,
                                ads::AdPosition position) {
  ads::AdsSdk* s = sdk();
  if (!s) return;
  if (view) s->destroy_banner(std::exchange(view.id, 0));
  view.id = s->create_banner(unit_id, size, position);
  ads::BannerEvents events;
  Handle<AdsManager> self(this);
  // A tap on a banner takes the player out of the game and back: no app-open ad on return.
  events.clicked = [self] {
    if (AdsManager* m = self.get()) m->NotShowAppOpenAd = true;
  };
  s->set_banner_events(view.id, std::move(events));
  s->load_banner(view.id, ads::AdRequest{});
  // The new view stays hidden until a Show call, so requesting again while a banner is visible
  // takes it off the screen.
  s->hide_banner(view.id);
}

void AdsManager::RequestBannerAd() {
  request_banner(_bannerView, bannerAdUnitId, ads::AdSize::banner(), bannerAdPosition);
}

void AdsManager::RequestRectBannerAd() {
  request_banner(_rectBannerView, rectBannerAdUnitId, ads::AdSize::medium_rectangle(), rectBannerAdPosition);
}

// A show before the first request finds an empty view and is dropped, not remembered: the banner
// stays hidden until another Show call.
void AdsManager::ShowBannerAd() {
  if (_bannerView && sdk()) sdk()->show_banner(_bannerView.id);
}

void AdsManager::HideBannerAd() {
  if (_bannerView && sdk()) sdk()->hide_banner(_bannerView.id);
}

void AdsManager::ShowRectBannerAd() {
  if (_rectBannerView && sdk()) sdk()->show_banner(_rectBannerView.id);
}

void AdsManager::HideRectBannerAd() {
  if (_rectBannerView && sdk()) sdk()->hide_banner(_rectBannerView.id);
}

// ---------------------------------------------------------------- full-screen ads

uint64_t& AdsManager::held(AdFormat f) {
  // Returns the slot by reference so that callers can read, replace or zero it in place. The
  // return after the switch is reached only for a value outside the listed cases.
  switch (f) {
    case AdFormat::nonVideoInterstitial: return _nonVideoInterstitialAd.id;
    case AdFormat::videoInterstitial: return _videoInterstitialAd.id;
    case AdFormat::rewarded: return _rewardedAd.id;
    case AdFormat::rewardedInterstitial: return _rewardedInterstitialAd.id;
    case AdFormat::appOpen: return _appOpenAd.id;
    case AdFormat::banner: return _bannerView.id;
    case AdFormat::rectBanner: return _rectBannerView.id;
  }
  return _appOpenAd.id;
}

uint64_t AdsManager::held(AdFormat f) const { return const_cast<AdsManager*>(this)->held(f); }

const std::string& AdsManager::unit_id(AdFormat f) const {
  switch (f) {
    case AdFormat::nonVideoInterstitial: return nonVideoInterstitialAdUnitId;
    case AdFormat::videoInterstitial: return videoInterstitialAdUnitId;
    case AdFormat::rewarded: return rewardedAdUnitId;
    case AdFormat::rewardedInterstitial: return rewardedInterstitialAdUnitId;
    case AdFormat::appOpen: return appOpenAdUnitId;
    case AdFormat::banner: return bannerAdUnitId;
    case AdFormat::rectBanner: return rectBannerAdUnitId;
  }
  return appOpenAdUnitId;
}

// Discards the old ad before the new one arrives, so the format is unavailable until the load
// answers, and stays so if the load fails.
void AdsManager::request_full_screen(AdFormat format) {
  ads::AdsSdk* s = sdk();
  if (!s) return;
  if (uint64_t& ad = held(format)) s->destroy(std::exchange(ad, 0));
  ads::ScreenOrientation orientation =
      format == AdFormat::appOpen ? ads::ScreenOrientation::landscapeLeft : ads::ScreenOrientation::unspecified;
  Handle<AdsManager> self(this);
  s->load(format, unit_id(format), ads::AdRequest{}, orientation, [self, format](uint64_t ad, const ads::AdError* error) {
    AdsManager* m = self.get();
    if (!m) {
      if (ad && sdk()) sdk()->destroy(ad);  // nobody left to own it
      return;
    }
    // A failed load leaves the slot empty and schedules no retry; formats shown through
    // show_full_screen are requested again at their next show attempt.
    if (error || !ad) {
      if (format == AdFormat::appOpen)
        log::warn("app open ad failed to load an ad with error : {}", error ? error->message : std::string("no ad"));
      return;
    }
    m->hold_full_screen(format, ad);
  });
}

// Takes ownership of a loaded ad. With ad 7 held and ad 9 arriving, 7 is destroyed and the slot
// becomes 9; the old != ad test keeps an id that is already held from being destroyed.
void AdsManager::hold_full_screen(AdFormat format, uint64_t ad) {
  ads::AdsSdk* s = sdk();
  // Two loads in flight both answer; the later one stays held and the earlier one is given back.
  if (uint64_t& old = held(format); old && old != ad) s->destroy(old);
  held(format) = ad;
  Handle<AdsManager> self(this);
  ads::FullScreenEvents events;
  events.closed = [self, format] {
    if (AdsManager* m = self.get()) m->on_closed(format);
  };
  if (format == AdFormat::appOpen) {
    // A failed show leaves the ad held: the next attempt may show it again.
    events.failed_to_show = [self](const ads::AdError&) {
      // Without this reset the guard would stay up and ShowAppOpenAd would turn down every later
      // attempt.
      if (AdsManager* m = self.get()) m->isShowingAd = false;
    };
  }
  s->set_events(ad, std::move(events));
}

void AdsManager::on_closed(AdFormat format) {
  if (format == AdFormat::appOpen) isShowingAd = false;
  request_full_screen(format);  // gives the closed ad back and loads the next one
}

void AdsManager::RequestNonVideoInterstitialAd() { request_full_screen(AdFormat::nonVideoInterstitial); }
void AdsManager::RequestVideoInterstitialAd() { request_full_screen(AdFormat::videoInterstitial); }
void AdsManager::RequestRewardedAd() { request_full_screen(AdFormat::rewarded); }
void AdsManager::RequestRewardedInterstitialAd() { request_full_screen(AdFormat::rewardedInterstitial); }
void AdsManager::RequestAppOpenAd() { request_full_screen(AdFormat::appOpen); }

bool AdsManager::available(AdFormat format) const {
  uint64_t ad = held(format);
  ads::AdsSdk* s = sdk();
  return ad && s && s->can_show(ad);
}

bool AdsManager::isNonVideoInterstitialAdLoaded() const { return available(AdFormat::nonVideoInterstitial); }
bool AdsManager::isVideoInterstitialAdLoaded() const { return available(AdFormat::videoInterstitial); }
bool AdsManager::isRewardedAdLoaded() const { return available(AdFormat::rewarded); }
bool AdsManager::isRewardedInterstitialAdLoaded() const { return available(AdFormat::rewardedInterstitial); }
bool AdsManager::IsAppOpenAdAvailable() const { return available(AdFormat::appOpen); }

// Without a showable ad this starts a load and returns: the ad does not appear by itself when the
// load completes, and NotShowAppOpenAd is left unchanged. A held ad that the SDK cannot show is
// discarded by that request.
void AdsManager::show_full_screen(AdFormat format) {
  if (!available(format)) {
    request_full_screen(format);
    return;
  }
  // After any of these the player comes back from an ad: the next app-open attempt stays quiet.
  NotShowAppOpenAd = true;
  Handle<AdsManager> self(this);
  std::function<void(const ads::AdReward&)> on_reward;
  if (format == AdFormat::rewarded) {
    on_reward = [self](const ads::AdReward&) {
      if (AdsManager* m = self.get()) m->GrantReward();
    };
  } else if (format == AdFormat::rewardedInterstitial) {
    on_reward = [self](const ads::AdReward& r) {
      log::debug("Rewarded ad granted a reward: {} {}", r.amount, r.type);
      if (AdsManager* m = self.get()) m->GrantReward();
    };
  }
  sdk()->show(held(format), std::move(on_reward));
}

void AdsManager::ShowNonVideoInterstitialAd() { show_full_screen(AdFormat::nonVideoInterstitial); }
void AdsManager::ShowVideoInterstitialAd() { show_full_screen(AdFormat::videoInterstitial); }
void AdsManager::ShowRewardedAd() { show_full_screen(AdFormat::rewarded); }
void AdsManager::ShowRewardedInterstitialAd() { show_full_screen(AdFormat::rewardedInterstitial); }

void AdsManager::GrantReward() { reward_grants().grant_raised(); }

// ---------------------------------------------------------------- app-open attempts

void AdsManager::ShowOpenAppNew() { start_sequence(ShowAppOpenAd()); }

Sequence AdsManager::ShowAppOpenAd() {
  co_await wait(0.1);
  // A blocked attempt clears NotShowAppOpenAd whichever of the three conditions stopped it. After
  // an interstitial, for example, the first attempt shows nothing and lowers the flag, and the
  // next one can show the ad. The conditions are read after the wait, so a flag raised during
  // those 0.1 s still counts.
  if (!IsAppOpenAdAvailable() || isShowingAd || NotShowAppOpenAd) {
    NotShowAppOpenAd = false;
    co_return;
  }
  if (IsAppOpenAdAvailable()) {
    log::debug("Showing app open ad.");
    // Raised before the show so that an overlapping attempt is turned away; the closed or
    // failed_to_show event lowers it.
    isShowingAd = true;
    sdk()->show(_appOpenAd.id);
  } else {
    log::debug("App open ad is not ready yet.");
  }
}

}  // namespace bl
