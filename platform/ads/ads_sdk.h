#pragma once
// The mobile ads SDK as the game sees it. The back-end on this machine is the local ad network
// (platform/sim/local_ad_network.h); a phone build puts the real SDK behind the same calls.
//
// Every callback (initialisation, load results, ad events, rewards) is delivered on the game's
// main thread, between frames, once the game has asked for it (`deliver_events_on_main_thread`).
// SDK objects (banner views, full-screen ads) belong to the SDK; the game holds small handles to
// them and gives them back with `destroy`.
#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace bl::ads {

// The seven ad formats the game uses. The two interstitials are the same kind of SDK ad; the
// SDK serves a display-only creative for the non-video one and a video for the other.
enum class AdFormat { banner, rectBanner, nonVideoInterstitial, videoInterstitial, rewarded, rewardedInterstitial, appOpen };
inline constexpr AdFormat kAllFormats[] = {AdFormat::banner,           AdFormat::rectBanner,
                                           AdFormat::nonVideoInterstitial, AdFormat::videoInterstitial,
                                           AdFormat::rewarded,          AdFormat::rewardedInterstitial,
                                           AdFormat::appOpen};

// The format's name as scenarios and settings write it ("rewardedInterstitial").
const char* format_name(AdFormat f);
// The format with that name; false when there is none.
bool format_from_name(const std::string& name, AdFormat& out);
bool is_full_screen(AdFormat f);

// Where a banner view sits on screen.
enum class AdPosition { top, bottom, topLeft, topRight, bottomLeft, bottomRight, center };
const char* position_name(AdPosition p);
bool position_from_name(const std::string& name, AdPosition& out);

struct AdSize {
  int width = 0, height = 0;
  static constexpr AdSize banner() { return {320, 50}; }            // standard banner
  static constexpr AdSize medium_rectangle() { return {300, 250}; }  // rectangle banner
  friend bool operator==(const AdSize&, const AdSize&) = default;
};

enum class ScreenOrientation { unspecified, landscapeLeft };

// What an ad request carries; a default request has no keywords and no extras.
struct AdRequest {
  std::vector<std::string> keywords;
  std::map<std::string, std::string> extras;
};

struct AdError {
  int code = 0;
  std::string message;  // readable text, for the log
};

struct AdReward {
  double amount = 0;
  std::string type;
};

struct InitStatus {
  bool ready = false;
  std::string description;
};

// An SDK object handle; id 0 is empty. One type per kind of SDK object keeps a banner view from
// being handed to a call that expects an ad.
template <typename Tag>
struct SdkRef {
  uint64_t id = 0;
  explicit operator bool() const { return id != 0; }
  void reset() { id = 0; }
  friend bool operator==(const SdkRef&, const SdkRef&) = default;
};
using BannerView = SdkRef<struct BannerViewTag>;
using InterstitialAd = SdkRef<struct InterstitialAdTag>;
using RewardedAd = SdkRef<struct RewardedAdTag>;
using RewardedInterstitialAd = SdkRef<struct RewardedInterstitialAdTag>;
using AppOpenAd = SdkRef<struct AppOpenAdTag>;

// Banner view events. Any of them may be left empty.
struct BannerEvents {
  std::function<void()> loaded;
  std::function<void(const AdError&)> failed_to_load;
  std::function<void()> clicked;
  std::function<void()> impression;
  std::function<void()> opened;  // full-screen content opened from the banner
  std::function<void(int64_t micros, const std::string& currency)> paid;
};

// Full-screen ad events. Any of them may be left empty.
struct FullScreenEvents {
  std::function<void()> opened;
  std::function<void()> closed;
  std::function<void(const AdError&)> failed_to_show;
};

// The SDK's published test unit identifiers, one per kind of ad.
struct TestUnitIds {
  std::string banner;
  std::string interstitial;
  std::string rewarded;
  std::string rewardedInterstitial;
  std::string appOpen;
};

// What of the SDK is on screen, for a platform where the game draws the SDK's views itself (the
// desktop window; a phone's SDK draws its own views and reports nothing here).
struct ScreenAd {  // a full-screen ad, drawn over everything
  AdFormat format = AdFormat::nonVideoInterstitial;
  std::string title;    // what the creative says
  std::string unit_id;
  bool rewarded = false;            // rewarded or rewarded interstitial
  double countdown_remaining = 0;   // seconds left to watch before the reward (rewarded only)
  bool reward_earned = false;
  bool close_offered = true;        // the close button is up (rewarded: after the countdown)
};
struct ScreenBanner {  // a banner view that is visible and filled
  uint64_t view = 0;
  AdFormat format = AdFormat::banner;
  std::string title;  // what the creative says
  AdSize size;        // reference pixels of the 1280 x 720 screen
  AdPosition position = AdPosition::bottom;
};

class AdsSdk {
 public:
  virtual ~AdsSdk() = default;

  // From now on every callback arrives on the main thread, between frames.
  virtual void deliver_events_on_main_thread(bool on) = 0;
  // Starts the SDK; `done` receives its status when it is ready.
  virtual void initialize(std::function<void(const InitStatus&)> done) = 0;
  virtual TestUnitIds test_unit_ids() const = 0;

  // ---- Banner views
  // Creates a view (not yet loaded) for the unit, size and position; visible until hidden.
  virtual uint64_t create_banner(const std::string& unit_id, AdSize size, AdPosition position) = 0;
  virtual void set_banner_events(uint64_t view, BannerEvents events) = 0;
  virtual void load_banner(uint64_t view, const AdRequest& request) = 0;
  virtual void show_banner(uint64_t view) = 0;
  virtual void hide_banner(uint64_t view) = 0;
  virtual void destroy_banner(uint64_t view) = 0;

  // ---- Full-screen ads (interstitial, rewarded, rewarded interstitial, app-open)
  // `ad` is the new ad's id (0 on failure); `error` is null on success.
  using LoadCallback = std::function<void(uint64_t ad, const AdError* error)>;
  virtual void load(AdFormat format, const std::string& unit_id, const AdRequest& request,
                    ScreenOrientation orientation, LoadCallback done) = 0;
  virtual void set_events(uint64_t ad, FullScreenEvents events) = 0;
  // Whether the ad is loaded, not yet shown, not destroyed and not expired.
  virtual bool can_show(uint64_t ad) const = 0;
  // Puts the ad on screen. `on_reward` (rewarded formats) runs when the player earns the reward.
  virtual void show(uint64_t ad, std::function<void(const AdReward&)> on_reward = {}) = 0;
  virtual void destroy(uint64_t ad) = 0;

  // ---- On screen, where the game draws the SDK's views (see ScreenAd). A back-end that draws
  // its own views keeps these: nothing on screen, nothing to do.
  virtual std::optional<ScreenAd> screen_ad() const { return std::nullopt; }
  virtual std::vector<ScreenBanner> screen_banners() const { return {}; }  // oldest first
  // The player's part: the full-screen ad was on screen `seconds` more (unscaled; a rewarded
  // ad's countdown runs down); its close button; a tap on a banner view.
  virtual void watch(double seconds) {}
  virtual bool close() { return false; }  // false when no full-screen ad is up
  virtual void click_banner(uint64_t view) {}
};

// The ads SDK of the running game, or null where the platform has none.
AdsSdk* ads_sdk();
// Installs how `ads_sdk()` finds the back-end (the local ad network installs itself at start-up;
// tests may install one that yields null, to run the game without an SDK).
void set_ads_sdk_provider(std::function<AdsSdk*()> provider);

}  // namespace bl::ads
