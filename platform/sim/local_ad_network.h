#pragma once
// The local ad network: the ads SDK back-end on this machine. It serves test ads with the fill,
// load latency and show failures of the "localNetwork" part of the "ads" settings (scenarios
// change them with the `ads` step). Every callback is queued and delivered at the end of a frame,
// on the main thread; a load answers once its latency (unscaled seconds) has passed.
//
// Full-screen ads stay on screen until closed: the windowed game draws them from `screen_ad()`,
// counts a rewarded ad's countdown down with `watch()` and calls `close()` on a click; headless,
// the scenario step `ad` closes them. A rewarded ad reports its reward only when it has been
// watched to the end (its countdown ran out, or `earn()`).
// Each load reads the player's consent decision from the consent service, as an ads SDK reads the
// consent record on a phone: without consent it serves a non-personalised ad.
// One per runtime: `LocalAdNetwork::current()`.
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "platform/ads/ads_sdk.h"

namespace bl::ads {

class LocalAdNetwork : public AdsSdk {
 public:
  // How the network behaves; `from_settings()` reads it from assets/settings.json.
  struct Config {
    std::map<AdFormat, bool> fill;         // loads of the format succeed (default true)
    std::map<AdFormat, double> latency;    // unscaled seconds a load takes (default 0.5)
    std::map<AdFormat, bool> show_fails;   // showing the format fails (default false)
    double rewarded_seconds = 5.0;         // how long a rewarded ad must be watched
    AdReward reward{10.0, "coins"};        // what rewarded ads report
    static Config from_settings();
  };

  // What a full-screen ad on screen looks like, for drawing.
  struct Showing {
    uint64_t ad = 0;
    AdFormat format = AdFormat::nonVideoInterstitial;
    std::string unit_id;
    bool rewarded = false;             // rewarded or rewarded interstitial
    double countdown_remaining = 0;    // seconds left to watch before the reward (rewarded only)
    bool reward_earned = false;
    bool close_offered = true;         // the close button is up (rewarded: after the countdown)
    bool personalised = false;         // chosen from data about the player (the consent allowed it)
  };

  // What a banner view looks like, for drawing.
  struct Banner {
    uint64_t view = 0;
    AdFormat format = AdFormat::banner;  // banner (320 x 50) or rectBanner (300 x 250)
    std::string unit_id;
    AdSize size;
    AdPosition position = AdPosition::bottom;
    bool visible = true;
    bool loaded = false;   // an ad has filled the view (an empty view draws nothing)
    bool personalised = false;  // the view's last load asked for a personalised ad
  };

  LocalAdNetwork();
  ~LocalAdNetwork() override;
  // The network of the current runtime (created on first use).
  static LocalAdNetwork& current();

  // ---- AdsSdk
  void deliver_events_on_main_thread(bool on) override { main_thread_ = on; }
  void initialize(std::function<void(const InitStatus&)> done) override;
  TestUnitIds test_unit_ids() const override;
  uint64_t create_banner(const std::string& unit_id, AdSize size, AdPosition position) override;
  void set_banner_events(uint64_t view, BannerEvents events) override;
  void load_banner(uint64_t view, const AdRequest& request) override;
  void show_banner(uint64_t view) override;
  void hide_banner(uint64_t view) override;
  void destroy_banner(uint64_t view) override;
  void load(AdFormat format, const std::string& unit_id, const AdRequest& request, ScreenOrientation orientation,
            LoadCallback done) override;
  void set_events(uint64_t ad, FullScreenEvents events) override;
  bool can_show(uint64_t ad) const override;
  void show(uint64_t ad, std::function<void(const AdReward&)> on_reward) override;
  void destroy(uint64_t ad) override;
  std::optional<ScreenAd> screen_ad() const override;
  std::vector<ScreenBanner> screen_banners() const override;

  // ---- Read-only state for the window and for scenarios
  std::optional<Showing> showing() const;
  std::vector<Banner> banners() const;  // live views, oldest first
  // The newest live view of the format: "none", "hidden" or "shown".
  std::string banner_state(AdFormat format) const;
  const std::vector<AdFormat>& shown() const { return shown_; }          // every show that reached the screen
  const std::vector<AdFormat>& requested() const { return requested_; }  // every load issued
  bool events_on_main_thread() const { return main_thread_; }
  // The orientation the last load of the format asked for.
  std::optional<ScreenOrientation> last_orientation(AdFormat format) const;
  // The unit identifiers of every load of the format, in order.
  std::vector<std::string> requested_units(AdFormat format) const;

  // ---- Actions of the player (window clicks, scenario steps)
  // The window shows the ad on screen for `seconds` more (unscaled); a rewarded ad whose
  // countdown runs out has been watched to the end and reports its reward. Headless, nothing
  // watches: only `earn()` pays.
  void watch(double seconds) override;
  // The ad on screen: the player watched to the end (rewarded formats report the reward).
  void earn();
  // The ad on screen closes; a rewarded ad not watched to the end pays nothing. False if none.
  bool close() override;
  // The player taps the banner view.
  void click_banner(uint64_t view) override;

  // ---- Behaviour
  Config& config() { return config_; }
  // Delivers every callback that is due now (the frame-end hook calls this).
  void deliver_due();

 private:
  enum class AdState { loading, loaded, shown, destroyed };
  struct Ad {
    AdFormat format;
    std::string unit_id;
    bool personalised = false;
    AdState state = AdState::loading;
    FullScreenEvents events;
    std::function<void(const AdReward&)> on_reward;
  };
  struct View {
    Banner banner;
    BannerEvents events;
    bool destroyed = false;
  };
  struct Pending {
    double due;        // unscaled time
    uint64_t order;
    std::function<void()> deliver;
  };

  void queue(double delay, std::function<void()> deliver);
  double latency(AdFormat f) const;
  bool fills(AdFormat f) const;
  std::optional<AdError> load_error(AdFormat f, const std::string& unit_id) const;
  void pay_reward();
  double now() const;

  Config config_;
  std::map<uint64_t, Ad> ads_;
  std::map<uint64_t, View> views_;
  std::vector<Pending> pending_;
  std::vector<AdFormat> shown_, requested_;
  std::vector<std::pair<AdFormat, std::string>> request_units_;
  std::map<AdFormat, ScreenOrientation> orientations_;
  std::optional<Showing> on_screen_;
  uint64_t next_id_ = 1, order_ = 0;
  bool main_thread_ = false;
};

}  // namespace bl::ads
