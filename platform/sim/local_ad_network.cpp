/*
 * Simulates ad loads and shows with a list of pending callbacks stamped with due times, which the
 * frame-end hook drains through `deliver_due()`. A load settles its outcome when it is issued and
 * reports it after the latency; shows, clicks, rewards and closes change state at once and queue
 * only the event. Queued callbacks hold ids and look them up again in the maps, so a view or ad
 * destroyed meanwhile hears nothing. Full-screen ads go through load, show and close in that
 * order, and `on_screen_` holds at most one of them.
 */
#include "platform/sim/local_ad_network.h"

#include <algorithm>

#include "platform/ads/consent_service.h"
#include "platform/runtime/runtime.h"
#include "platform/runtime/settings.h"

namespace bl::ads {
namespace {

constexpr double kEpsilon = 1e-9;  // frame lengths add up with rounding; a due time is never missed by that

// Error codes as mobile ads SDKs number them.
constexpr int kInternalError = 0;
constexpr int kInvalidRequest = 1;
constexpr int kNetworkError = 2;
constexpr int kNoFill = 3;

const std::string kTestUnitPrefix = "local-test-unit/";

std::string kind_text(AdFormat f) {
  switch (f) {
    case AdFormat::banner: return "banner";
    case AdFormat::rectBanner: return "rectangle banner";
    case AdFormat::nonVideoInterstitial: return "non-video interstitial";
    case AdFormat::videoInterstitial: return "video interstitial";
    case AdFormat::rewarded: return "rewarded";
    case AdFormat::rewardedInterstitial: return "rewarded interstitial";
    case AdFormat::appOpen: return "app open";
  }
  return "?";
}

bool is_rewarded(AdFormat f) { return f == AdFormat::rewarded || f == AdFormat::rewardedInterstitial; }

// Reads `{"FORMAT": value}` (or one value for every format) into the map.
template <typename V>
void read_per_format(const nlohmann::json& j, std::map<AdFormat, V>& out) {
  // Null leaves the map alone, so the defaults stay in force.
  if (j.is_null()) return;
  // A single value covers the whole list: 2 under "latency" makes every format take 2 seconds.
  if (!j.is_object()) {
    for (AdFormat f : kAllFormats) out[f] = j.get<V>();
    return;
  }
  // Formats the object does not name keep their earlier value, and unknown names are skipped.
  for (auto it = j.begin(); it != j.end(); ++it) {
    AdFormat f;
    if (format_from_name(it.key(), f)) out[f] = it.value().get<V>();
  }
}

// Registers the provider during static initialisation. The runtime is looked up at each call, not
// here, and null is returned while there is none, because `current()` needs one.
[[maybe_unused]] const bool installed = [] {
  set_ads_sdk_provider([]() -> AdsSdk* { return Runtime::current() ? &LocalAdNetwork::current() : nullptr; });
  return true;
}();

}  // namespace

// Gives every format its default first and then lays the settings over it, so a partial section
// still yields a complete configuration.
LocalAdNetwork::Config LocalAdNetwork::Config::from_settings() {
  Config c;
  for (AdFormat f : kAllFormats) {
    c.fill[f] = true;
    c.latency[f] = 0.5;
    c.show_fails[f] = false;
  }
  const nlohmann::json& section = settings_section("ads");
  if (!section.contains("localNetwork")) return c;
  const nlohmann::json& net = section["localNetwork"];
  // The order of reads matters when a value is mistyped: a bad "latency" leaves the "fill" already
  // read in force, but "showFails", "rewardedSeconds" and "reward" are then skipped.
  try {
    if (net.contains("fill")) read_per_format(net["fill"], c.fill);
    if (net.contains("latency")) read_per_format(net["latency"], c.latency);
    if (net.contains("showFails")) read_per_format(net["showFails"], c.show_fails);
    if (net.contains("rewardedSeconds")) c.rewarded_seconds = net["rewardedSeconds"].get<double>();
    if (net.contains("reward")) {
      // A missing field keeps its default, so a reward of `{"amount": 25}` pays 25 "coins".
      c.reward.amount = net["reward"].value("amount", c.reward.amount);
      c.reward.type = net["reward"].value("type", c.reward.type);
    }
  } catch (const nlohmann::json::exception&) {
    // A mistyped value keeps the defaults for what was not read yet; settings never stop the game.
  }
  return c;
}

// The hook captures a bare `this`, so the network must outlive the last frame end at which the
// runtime runs it.
LocalAdNetwork::LocalAdNetwork() : config_(Config::from_settings()) {
  rt().add_frame_hook(FramePhase::end, [this] { deliver_due(); });
}

LocalAdNetwork::~LocalAdNetwork() = default;

LocalAdNetwork& LocalAdNetwork::current() { return rt().service<LocalAdNetwork>(); }

double LocalAdNetwork::now() const { return Runtime::current() ? Runtime::current()->unscaled_time() : 0.0; }

// `order_` grows with every entry, so callbacks with the same due time run in the order they were
// queued. Even a zero delay waits for `deliver_due()`, so a callback does not run inside the call
// that queued it.
void LocalAdNetwork::queue(double delay, std::function<void()> deliver) {
  pending_.push_back({now() + delay, order_++, std::move(deliver)});
}

// A negative latency counts as 0; a format missing from the map takes 0.5 seconds.
double LocalAdNetwork::latency(AdFormat f) const {
  auto it = config_.latency.find(f);
  return it == config_.latency.end() ? 0.5 : std::max(0.0, it->second);
}

bool LocalAdNetwork::fills(AdFormat f) const {
  auto it = config_.fill.find(f);
  return it == config_.fill.end() || it->second;
}

// The first failing check picks the error, so an empty unit id is reported even when the network
// is also down. Callers evaluate this when the load is issued; changing the fill during the
// latency does not alter the answer.
std::optional<AdError> LocalAdNetwork::load_error(AdFormat f, const std::string& unit_id) const {
  if (unit_id.empty()) return AdError{kInvalidRequest, "Invalid request: the ad unit identifier is empty."};
  if (!rt().app().network_reachable()) return AdError{kNetworkError, "Network error: the ad network cannot be reached."};
  if (!fills(f)) return AdError{kNoFill, "No fill: the local ad network has no " + kind_text(f) + " ad to serve."};
  return std::nullopt;
}

void LocalAdNetwork::deliver_due() {
  // Deliver in due order; a delivery may queue more (an event that arrives at once is still
  // delivered in this same pass, as the same moment between frames).
  for (;;) {
    // With a due time of 0.5 and a clock at 0.4999999999, `t` is 0.5000000009, so the callback
    // goes out now instead of a frame late. The loop ends only when nothing is due, so a chain of
    // zero-delay callbacks must come to an end.
    double t = now() + kEpsilon;
    auto next = pending_.end();
    // Picks the smallest (due, order) pair. At time 1.0 the entries (1.0, 4), (0.5, 7) and (0.5,
    // 5) are delivered with orders 5, 7, 4.
    for (auto it = pending_.begin(); it != pending_.end(); ++it)
      if (it->due <= t && (next == pending_.end() || std::tie(it->due, it->order) < std::tie(next->due, next->order)))
        next = it;
    if (next == pending_.end()) return;
    // Taken out and erased before the call, because the callback may queue more and so reallocate
    // `pending_`, which would invalidate `next`.
    std::function<void()> deliver = std::move(next->deliver);
    pending_.erase(next);
    deliver();
  }
}

// ---------------------------------------------------------------- initialisation

void LocalAdNetwork::initialize(std::function<void(const InitStatus&)> done) {
  queue(0.0, [done = std::move(done)] {
    if (done) done(InitStatus{true, "local ad network ready"});
  });
}

TestUnitIds LocalAdNetwork::test_unit_ids() const {
  return {kTestUnitPrefix + "banner", kTestUnitPrefix + "interstitial", kTestUnitPrefix + "rewarded",
          kTestUnitPrefix + "rewarded-interstitial", kTestUnitPrefix + "app-open"};
}

// ---------------------------------------------------------------- banner views

uint64_t LocalAdNetwork::create_banner(const std::string& unit_id, AdSize size, AdPosition position) {
  // Views and full-screen ads share this counter. It starts at 1, which leaves 0 free to mean "no
  // ad" in `load()`.
  uint64_t id = next_id_++;
  View v;
  v.banner.view = id;
  // Every size other than the medium rectangle is treated as a plain banner, with that format's
  // fill and latency.
  v.banner.format = size == AdSize::medium_rectangle() ? AdFormat::rectBanner : AdFormat::banner;
  v.banner.unit_id = unit_id;
  v.banner.size = size;
  v.banner.position = position;
  // Ids only grow and the map is sorted by id, so walking `views_` goes from oldest to newest;
  // `banners()` and `banner_state()` depend on this.
  views_[id] = std::move(v);
  return id;
}

void LocalAdNetwork::set_banner_events(uint64_t view, BannerEvents events) {
  auto it = views_.find(view);
  if (it != views_.end()) it->second.events = std::move(events);
}

void LocalAdNetwork::load_banner(uint64_t view, const AdRequest&) {
  auto it = views_.find(view);
  if (it == views_.end()) return;
  AdFormat format = it->second.banner.format;
  // Consent is read when the load is issued, so the flag changes even if this load then fails.
  it->second.banner.personalised = consent::personalised_ads_allowed(consent::consent_service());
  requested_.push_back(format);
  request_units_.emplace_back(format, it->second.banner.unit_id);
  std::optional<AdError> error = load_error(format, it->second.banner.unit_id);
  queue(latency(format), [this, view, error] {
    auto v = views_.find(view);
    if (v == views_.end()) return;  // destroyed meanwhile: nothing to report to
    // A failed load leaves `loaded` as it was: a view that an earlier load filled stays filled.
    if (error) {
      if (v->second.events.failed_to_load) v->second.events.failed_to_load(*error);
      return;
    }
    // Only the change from empty to filled counts as a show here; reloading a filled view adds
    // nothing to `shown_`. If the view is hidden at this moment, `show_banner()` records the show
    // later.
    bool was_loaded = v->second.banner.loaded;
    v->second.banner.loaded = true;
    if (!was_loaded && v->second.banner.visible) shown_.push_back(v->second.banner.format);
    if (v->second.events.loaded) v->second.events.loaded();
  });
}

void LocalAdNetwork::show_banner(uint64_t view) {
  auto it = views_.find(view);
  // Showing a visible view again is ignored, so it is not recorded twice. Hiding a filled view and
  // showing it again does record another show.
  if (it == views_.end() || it->second.banner.visible) return;
  it->second.banner.visible = true;
  if (it->second.banner.loaded) shown_.push_back(it->second.banner.format);
}

void LocalAdNetwork::hide_banner(uint64_t view) {
  auto it = views_.find(view);
  if (it != views_.end()) it->second.banner.visible = false;
}

void LocalAdNetwork::destroy_banner(uint64_t view) { views_.erase(view); }

void LocalAdNetwork::click_banner(uint64_t view) {
  auto it = views_.find(view);
  if (it == views_.end() || !it->second.banner.visible || !it->second.banner.loaded) return;
  queue(0.0, [this, view] {
    auto v = views_.find(view);
    if (v != views_.end() && v->second.events.clicked) v->second.events.clicked();
  });
}

std::vector<LocalAdNetwork::Banner> LocalAdNetwork::banners() const {
  std::vector<Banner> out;
  for (const auto& [id, v] : views_) out.push_back(v.banner);
  return out;
}

// Test creatives say what they are.
constexpr const char* kCreativeTitle = "Test ad";

std::vector<ScreenBanner> LocalAdNetwork::screen_banners() const {
  std::vector<ScreenBanner> out;
  for (const auto& [id, v] : views_)
    if (v.banner.visible && v.banner.loaded)
      out.push_back({v.banner.view, v.banner.format, kCreativeTitle, v.banner.size, v.banner.position});
  return out;
}

std::string LocalAdNetwork::banner_state(AdFormat format) const {
  // Walks backwards so that the newest view decides: with view 3 hidden and view 5 visible, the
  // answer is "shown". It reflects visibility only, whether or not an ad has filled the view.
  for (auto it = views_.rbegin(); it != views_.rend(); ++it)
    if (it->second.banner.format == format) return it->second.banner.visible ? "shown" : "hidden";
  return "none";
}

// ---------------------------------------------------------------- full-screen ads

void LocalAdNetwork::load(AdFormat format, const std::string& unit_id, const AdRequest&, ScreenOrientation orientation,
                          LoadCallback done) {
  // Recorded before the outcome is known, so failing loads appear in the request lists and set the
  // last orientation too.
  requested_.push_back(format);
  request_units_.emplace_back(format, unit_id);
  orientations_[format] = orientation;
  std::optional<AdError> error = load_error(format, unit_id);
  // A failing load creates no entry and uses up no id; its callback gets 0 and the error.
  uint64_t id = error ? 0 : next_id_++;
  if (id) ads_[id] = Ad{format, unit_id, consent::personalised_ads_allowed(consent::consent_service()), AdState::loading, {}, {}};
  queue(latency(format), [this, id, error, done = std::move(done)] {
    if (error) {
      // The error pointer refers to the copy inside this queued callback, so the receiver must
      // copy what it wants to keep after returning.
      if (done) done(0, &*error);
      return;
    }
    auto it = ads_.find(id);
    if (it == ads_.end()) return;
    it->second.state = AdState::loaded;
    if (done) done(id, nullptr);
  });
}

void LocalAdNetwork::set_events(uint64_t ad, FullScreenEvents events) {
  auto it = ads_.find(ad);
  if (it != ads_.end()) it->second.events = std::move(events);
}

bool LocalAdNetwork::can_show(uint64_t ad) const {
  auto it = ads_.find(ad);
  return it != ads_.end() && it->second.state == AdState::loaded;
}

void LocalAdNetwork::show(uint64_t ad, std::function<void(const AdReward&)> on_reward) {
  auto it = ads_.find(ad);
  if (it == ads_.end()) return;  // destroyed: the caller holds nothing that could hear about it
  Ad& a = it->second;
  // Failures are queued like other events, so the caller hears of them after `show()` has
  // returned.
  auto fail = [this, ad](AdError error) {
    queue(0.0, [this, ad, error] {
      auto i = ads_.find(ad);
      if (i != ads_.end() && i->second.events.failed_to_show) i->second.events.failed_to_show(error);
    });
  };
  if (a.state != AdState::loaded) return fail({kInternalError, "The ad has already been shown."});
  if (on_screen_) return fail({kInternalError, "Another full-screen ad is already on screen."});
  auto f = config_.show_fails.find(a.format);
  if (f != config_.show_fails.end() && f->second)
    return fail({kInternalError, "The " + kind_text(a.format) + " ad failed to show (the local ad network was told to fail)."});

  // Failures return above this line, so an ad refused because another is on screen stays loaded
  // and can be tried again. From here on it cannot be shown a second time.
  a.state = AdState::shown;
  a.on_reward = std::move(on_reward);
  Showing s;
  s.ad = ad;
  s.format = a.format;
  s.unit_id = a.unit_id;
  s.rewarded = is_rewarded(a.format);
  // Rewarded formats start with the full watch time and no close button; the others can be closed
  // at once.
  s.countdown_remaining = s.rewarded ? config_.rewarded_seconds : 0.0;
  s.close_offered = !s.rewarded;
  s.personalised = a.personalised;
  on_screen_ = s;
  shown_.push_back(a.format);
  queue(0.0, [this, ad] {
    auto i = ads_.find(ad);
    if (i != ads_.end() && i->second.events.opened) i->second.events.opened();
  });
}

void LocalAdNetwork::destroy(uint64_t ad) {
  // An ad destroyed while on screen leaves it at once, silently: its owner no longer listens.
  if (on_screen_ && on_screen_->ad == ad) on_screen_.reset();
  // Events already queued for this ad find no entry after this, so even a reward that was earned
  // but not yet delivered is lost.
  ads_.erase(ad);
}

std::optional<LocalAdNetwork::Showing> LocalAdNetwork::showing() const { return on_screen_; }

std::optional<ScreenAd> LocalAdNetwork::screen_ad() const {
  if (!on_screen_) return std::nullopt;
  const Showing& s = *on_screen_;
  return ScreenAd{s.format, kCreativeTitle, s.unit_id, s.rewarded, s.countdown_remaining, s.reward_earned, s.close_offered};
}

std::optional<ScreenOrientation> LocalAdNetwork::last_orientation(AdFormat format) const {
  auto it = orientations_.find(format);
  if (it == orientations_.end()) return std::nullopt;
  return it->second;
}

std::vector<std::string> LocalAdNetwork::requested_units(AdFormat format) const {
  std::vector<std::string> out;
  for (const auto& [f, unit] : request_units_)
    if (f == format) out.push_back(unit);
  return out;
}

// ---------------------------------------------------------------- the player

void LocalAdNetwork::watch(double seconds) {
  if (!on_screen_ || !on_screen_->rewarded || on_screen_->reward_earned) return;
  // From 5.0, two calls with 2.0 leave 1.0; a third reaches -1.0, and `pay_reward()` sets it back
  // to 0.
  on_screen_->countdown_remaining -= seconds;
  if (on_screen_->countdown_remaining <= 0) pay_reward();
}

void LocalAdNetwork::earn() {
  if (on_screen_ && on_screen_->rewarded && !on_screen_->reward_earned) pay_reward();
}

// Needs an ad on screen. Both callers check that and `reward_earned`, which keeps the reward to
// one payment per showing.
void LocalAdNetwork::pay_reward() {
  on_screen_->reward_earned = true;
  on_screen_->countdown_remaining = 0;
  on_screen_->close_offered = true;
  uint64_t ad = on_screen_->ad;
  // Copied now, so a configuration change before delivery does not alter a reward already earned.
  AdReward reward = config_.reward;
  queue(0.0, [this, ad, reward] {
    auto i = ads_.find(ad);
    if (i != ads_.end() && i->second.on_reward) i->second.on_reward(reward);
  });
}

bool LocalAdNetwork::close() {
  if (!on_screen_) return false;
  uint64_t ad = on_screen_->ad;
  // The screen is free at once, before the closed event arrives. A reward earned earlier was
  // queued first, so its callback runs before `closed`. The ad's entry stays in `ads_` until
  // `destroy()`.
  on_screen_.reset();
  queue(0.0, [this, ad] {
    auto i = ads_.find(ad);
    if (i != ads_.end() && i->second.events.closed) i->second.events.closed();
  });
  return true;
}

}  // namespace bl::ads
