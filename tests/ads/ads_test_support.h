#pragma once
// Shared pieces of the ads and consent tests: scene texts, a store that records its writes,
// and short ways to reach the local ad network and consent service.
#include <unistd.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/sim/local_ad_network.h"
#include "platform/sim/local_consent_service.h"
#include "platform/store/progress_store.h"
#include "tests/platform/runtime_fixture.h"

namespace bl::testing {

// An ad service with the fixture's own unit identifiers; `test_ads` turns the test switch on.
inline std::string ads_manager_object(const std::string& name, bool test_ads) {
  return R"({"name": ")" + name + R"(", "components": [{"type": "AdsManager", "isShowTestAds": )" +
         (test_ads ? "true" : "false") + R"(,
     "bannerAdUnitId": "t/banner", "bannerAdPosition": "top",
     "rectBannerAdUnitId": "t/rect", "rectBannerAdPosition": "center",
     "nonVideoInterstitialAdUnitId": "t/nonvideo", "videoInterstitialAdUnitId": "t/video",
     "rewardedAdUnitId": "t/rewarded", "rewardedInterstitialAdUnitId": "t/rewarded-interstitial",
     "appOpenAdUnitId": "t/app-open"}]})";
}

inline std::string scene_of(const std::vector<std::string>& objects) {
  std::string s = R"({"objects": [)";
  for (size_t i = 0; i < objects.size(); ++i) s += (i ? "," : "") + objects[i];
  return s + "]}";
}

// A progress store that keeps the order of its integer writes, for order-of-grant tests.
class RecordingStore : public ProgressStore {
 public:
  explicit RecordingStore(std::vector<std::string>& writes) : inner_(make_memory_store()), writes_(writes) {}
  int get_int(std::string_view key, int def) override { return inner_->get_int(key, def); }
  void set_int(std::string_view key, int value) override {
    writes_.push_back(std::string(key) + "=" + std::to_string(value));
    inner_->set_int(key, value);
  }
  float get_float(std::string_view key, float def) override { return inner_->get_float(key, def); }
  void set_float(std::string_view key, float value) override { inner_->set_float(key, value); }
  bool has_key(std::string_view key) override { return inner_->has_key(key); }
  std::optional<StoredValue> lookup(std::string_view key) override { return inner_->lookup(key); }

 private:
  std::unique_ptr<ProgressStore> inner_;
  std::vector<std::string>& writes_;
};

class AdsTest : public RuntimeTest {
 protected:
  ads::LocalAdNetwork& net() { return ads::LocalAdNetwork::current(); }
  consent::LocalConsentService& consent_svc() { return consent::LocalConsentService::current(); }
};

}  // namespace bl::testing
