// The consent flow's errors at error level, the flow without a consent service, and the local
// service's status file.
#include <fstream>

#include "ads/gdpr_consent_handler.h"
#include "platform/log/log.h"
#include "platform/runtime/scene_object.h"
#include "platform/store/progress_store.h"
#include "tests/ads/ads_test_support.h"

namespace bl::testing {
namespace {

using consent::ConsentStatus;
using Failing = consent::LocalConsentService::FailingCall;

const char* kConsentScene = R"({"objects": [{"name": "Consent", "components": [{"type": "GDPR_Consent_Handler"}]}]})";

class ConsentTest : public AdsTest {
 protected:
  void SetUp() override {
    log::clear();
    make_runtime({{"Consent", kConsentScene}});
  }
  GDPR_Consent_Handler& handler() { return *find("Consent")->get_component<GDPR_Consent_Handler>(); }
  int error_lines() {
    int n = 0;
    for (const auto& l : log::lines()) n += l.level == log::Level::error;
    return n;
  }
};

TEST_F(ConsentTest, EachFailingCallIsLoggedAtErrorLevelAndEndsTheFlow) {
  for (Failing f : {Failing::update, Failing::load, Failing::show}) {
    TearDown();
    SetUp();
    consent_svc().set_status(ConsentStatus::required);
    consent_svc().set_failing_call(f);
    load("Consent");
    frames(6);
    EXPECT_EQ(error_lines(), 1) << int(f);
    EXPECT_EQ(consent_svc().forms_shown(), 0);
    EXPECT_FALSE(consent_svc().form_on_screen());
  }
}

TEST_F(ConsentTest, TheRequestCarriesOnlyTheUnderAgeTagSetToFalse) {
  load("Consent");
  frames(1);
  ASSERT_TRUE(consent_svc().last_request());
  EXPECT_FALSE(consent_svc().last_request()->tag_for_under_age_of_consent);
  EXPECT_EQ(consent_svc().last_request()->debug_geography, consent::DebugGeography::disabled);
  EXPECT_TRUE(consent_svc().last_request()->test_device_ids.empty());
}

TEST_F(ConsentTest, AHandlerGoneBeforeTheAnswerIsLeftAlone) {
  load("Consent");
  runtime_->destroy(*find("Consent"));
  frames(4);
  EXPECT_EQ(consent_svc().forms_shown(), 0);
}

TEST_F(ConsentTest, WithoutAConsentServiceTheFlowDoesNothing) {
  consent::set_consent_service_provider([]() -> consent::ConsentService* { return nullptr; });
  load("Consent");
  frames(3);
  EXPECT_FALSE(handler()._consentForm);
  EXPECT_EQ(error_lines(), 0);
  consent::set_consent_service_provider([]() -> consent::ConsentService* {
    return Runtime::current() ? &consent::LocalConsentService::current() : nullptr;
  });
}

// The status lives in consent.json beside the progress store, apart from progress.
class ConsentFileTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = std::filesystem::temp_directory_path() / ("buslane-consent-" + std::to_string(::getpid()));
    std::filesystem::remove_all(dir_);
    std::filesystem::create_directories(dir_);
  }
  void TearDown() override { std::filesystem::remove_all(dir_); }
  std::unique_ptr<Runtime> runtime_on_disk() {
    RuntimeOptions o;
    o.store = open_progress_store(dir_ / "progress.db");
    return std::make_unique<Runtime>(std::move(o));
  }
  std::filesystem::path dir_;
};

TEST_F(ConsentFileTest, ACompletedFormIsRememberedAcrossRuns) {
  {
    auto rt1 = runtime_on_disk();
    auto& svc = consent::LocalConsentService::current();
    EXPECT_EQ(svc.file(), dir_ / "consent.json");
    svc.set_status(ConsentStatus::required);
    consent::ConsentForm form;
    svc.load_form([&](consent::ConsentForm f, std::optional<consent::ConsentError>) { form = f; });
    rt1->frame(0.02);
    rt1->frame(0.02);
    ASSERT_TRUE(form);
    svc.show(form, {});
    ASSERT_TRUE(svc.complete_form());
  }
  auto rt2 = runtime_on_disk();
  EXPECT_EQ(consent::LocalConsentService::current().status(), ConsentStatus::obtained);
  EXPECT_FALSE(rt2->store().has_key("consent"));
}

TEST_F(ConsentFileTest, AnUnreadableFileFallsBackToTheDefaultWithAWarning) {
  std::ofstream(dir_ / "consent.json") << "{not json";
  log::clear();
  auto rt = runtime_on_disk();
  EXPECT_EQ(consent::LocalConsentService::current().status(), ConsentStatus::required);
  bool warned = false;
  for (const auto& l : log::lines()) warned |= l.level == log::Level::warning && l.text.find("consent.json") != std::string::npos;
  EXPECT_TRUE(warned);
}

TEST(ConsentMemory, AnInMemoryStoreKeepsTheStatusInMemoryOnly) {
  Runtime rt;
  EXPECT_TRUE(consent::LocalConsentService::current().file().empty());
}

}  // namespace
}  // namespace bl::testing
