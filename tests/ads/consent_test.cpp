// The consent flow's errors at error level, the flow without a consent service, and the local
// service's record of the player's decision.
#include <filesystem>

#include "ads/gdpr_consent_handler.h"
#include "core/progress_keys.h"
#include "platform/log/log.h"
#include "platform/runtime/scene_object.h"
#include "platform/store/progress_store.h"
#include "tests/ads/ads_test_support.h"

namespace bl::testing {
namespace {

using consent::ConsentStatus;
using Failing = consent::LocalConsentService::FailingCall;

// One object with the consent handler on it is enough, since loading the scene starts the flow.
const char* kConsentScene = R"({"objects": [{"name": "Consent", "components": [{"type": "GDPR_Consent_Handler"}]}]})";

class ConsentTest : public AdsTest {
 protected:
  // The log is emptied before each runtime is made, so error_lines() counts only what the present
  // runtime wrote.
  void SetUp() override {
    log::clear();
    make_runtime({{"Consent", kConsentScene}});
  }
  GDPR_Consent_Handler& handler() { return *find("Consent")->get_component<GDPR_Consent_Handler>(); }
  // Each comparison adds 0 or 1, so the sum is the number of error lines since the last
  // log::clear().
  int error_lines() {
    int n = 0;
    for (const auto& l : log::lines()) n += l.level == log::Level::error;
    return n;
  }
};

TEST_F(ConsentTest, EachFailingCallIsLoggedAtErrorLevelAndEndsTheFlow) {
  for (Failing f : {Failing::update, Failing::load, Failing::show}) {
    // Each failing call needs a fresh runtime and an empty log; without this the second pass would
    // count the first pass's error too. The calls stay paired with the framework's own: its SetUp
    // comes before the body and its TearDown after the last pass.
    TearDown();
    SetUp();
    // Status and failure are set before the scene loads, so that the flow meets them from its
    // first step.
    consent_svc().set_status(ConsentStatus::required);
    consent_svc().set_failing_call(f);
    load("Consent");
    frames(6);
    EXPECT_EQ(error_lines(), 1) << int(f);
    // This holds for Failing::show as well: a show that fails is not counted as a form shown.
    EXPECT_EQ(consent_svc().forms_shown(), 0);
    EXPECT_FALSE(consent_svc().form_on_screen());
  }
}

TEST_F(ConsentTest, TheRequestCarriesOnlyTheUnderAgeTagSetToFalse) {
  load("Consent");
  frames(1);
  // An ASSERT, because the lines below dereference the request.
  ASSERT_TRUE(consent_svc().last_request());
  EXPECT_FALSE(consent_svc().last_request()->tag_for_under_age_of_consent);
  EXPECT_EQ(consent_svc().last_request()->debug_geography, consent::DebugGeography::disabled);
  EXPECT_TRUE(consent_svc().last_request()->test_device_ids.empty());
}

TEST_F(ConsentTest, AHandlerGoneBeforeTheAnswerIsLeftAlone) {
  load("Consent");
  // The handler goes before a frame has run, so the four frames that follow are where an answer
  // would come looking for it. No form may be shown on behalf of an object that is gone.
  runtime_->destroy(*find("Consent"));
  frames(4);
  EXPECT_EQ(consent_svc().forms_shown(), 0);
}

TEST_F(ConsentTest, WithoutAConsentServiceTheFlowDoesNothing) {
  // The provider has to be replaced before the load, because the flow asks for its service once
  // the scene runs.
  consent::set_consent_service_provider([]() -> consent::ConsentService* { return nullptr; });
  load("Consent");
  frames(3);
  EXPECT_FALSE(handler()._consentForm);
  EXPECT_EQ(error_lines(), 0);
  // The provider is set by a free function and not on the runtime, so it would outlast this test
  // and leave later ones without a service. The checks above are EXPECTs, which do not end the
  // body when they fail, so this line is still reached. With no runtime alive the provider gives
  // null instead of asking for the local service.
  consent::set_consent_service_provider([]() -> consent::ConsentService* {
    return Runtime::current() ? &consent::LocalConsentService::current() : nullptr;
  });
}

// The decision is the consent service's record, kept in the progress store across launches.
class ConsentRecordTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The process id keeps test processes running side by side out of each other's store. A
    // directory left by an earlier run that had the same id is removed before the new one is made.
    dir_ = std::filesystem::temp_directory_path() / ("buslane-consent-" + std::to_string(::getpid()));
    std::filesystem::remove_all(dir_);
    std::filesystem::create_directories(dir_);
  }
  void TearDown() override { std::filesystem::remove_all(dir_); }
  // Every call opens the same progress.db, so a second runtime made in one test stands for the
  // next launch of the game.
  std::unique_ptr<Runtime> runtime_on_disk() {
    RuntimeOptions o;
    o.store = open_progress_store(dir_ / "progress.db");
    return std::make_unique<Runtime>(std::move(o));
  }
  // Puts a form on screen, as the consent flow does.
  static void show_a_form(Runtime& rt) {
    // The service is fetched through current(), so the runtime passed in must be the one alive
    // now.
    auto& svc = consent::LocalConsentService::current();
    svc.set_status(ConsentStatus::required);
    consent::ConsentForm form;
    // The callback writes into the local `form` by reference and is answered during the frames
    // below, not inside load_form. The local must therefore live until those frames have run.
    svc.load_form([&](consent::ConsentForm f, std::optional<consent::ConsentError>) { form = f; });
    rt.frame(0.02);
    rt.frame(0.02);
    ASSERT_TRUE(form);
    svc.show(form, {});
    ASSERT_TRUE(svc.form_on_screen());
  }
  std::filesystem::path dir_;
};

TEST_F(ConsentRecordTest, EitherAnswerIsRememberedByTheNextLaunch) {
  using Answer = bool (consent::LocalConsentService::*)();
  // The two answers differ only in the member function called and the choice expected, so the
  // function is held as a pointer to member and called with (svc.*c.answer)().
  struct Case {
    const char* what;
    Answer answer;
    consent::ConsentChoice choice;
  };
  for (Case c : {Case{"agree", &consent::LocalConsentService::complete_form, consent::ConsentChoice::agreed},
                 Case{"decline", &consent::LocalConsentService::decline_form, consent::ConsentChoice::declined}}) {
    // Empties the directory between the passes; otherwise the "decline" pass would start with the
    // "agree" decision already on disk.
    TearDown();
    SetUp();
    {
      // rt1 ends with this block, so the store is closed before rt2 opens the same file, as it is
      // between two launches.
      auto rt1 = runtime_on_disk();
      show_a_form(*rt1);
      auto& svc = consent::LocalConsentService::current();
      ASSERT_TRUE((svc.*c.answer)()) << c.what;
      EXPECT_FALSE(svc.form_on_screen()) << c.what;
      EXPECT_EQ(svc.status(), ConsentStatus::obtained) << c.what;
      EXPECT_EQ(svc.choice(), c.choice) << c.what;
    }
    auto rt2 = runtime_on_disk();
    // Fetched anew, since the reference in the block above belonged to the first runtime.
    auto& svc = consent::LocalConsentService::current();
    EXPECT_EQ(svc.status(), ConsentStatus::obtained) << c.what;
    EXPECT_EQ(svc.choice(), c.choice) << c.what;
    EXPECT_TRUE(rt2->store().has_key(consent::LocalConsentService::kDecisionKey)) << c.what;
  }
}

TEST_F(ConsentRecordTest, ClosingTheFormDecidesNothing) {
  {
    auto rt1 = runtime_on_disk();
    show_a_form(*rt1);
    // Dismissing takes the form away without an answer: the status stays required and no key is
    // written, so the next launch starts undecided too.
    ASSERT_TRUE(consent::LocalConsentService::current().dismiss_form());
    EXPECT_FALSE(consent::LocalConsentService::current().choice());
    EXPECT_EQ(consent::LocalConsentService::current().status(), ConsentStatus::required);
  }
  auto rt2 = runtime_on_disk();
  EXPECT_FALSE(rt2->store().has_key(consent::LocalConsentService::kDecisionKey));
  EXPECT_EQ(consent::LocalConsentService::current().status(), ConsentStatus::required);
  EXPECT_FALSE(consent::LocalConsentService::current().choice());
}

TEST_F(ConsentRecordTest, AStoredValueThatIsNoDecisionAsksAgainWithAWarning) {
  {
    auto rt1 = runtime_on_disk();
    // 7 stands for neither answer, and is written straight to the store, past the service.
    rt1->store().set_int(consent::LocalConsentService::kDecisionKey, 7);
  }
  // Cleared between the two launches, so a warning found below can only come from the second one
  // reading the stored value.
  log::clear();
  auto rt2 = runtime_on_disk();
  EXPECT_EQ(consent::LocalConsentService::current().status(), ConsentStatus::required);
  EXPECT_FALSE(consent::LocalConsentService::current().choice());
  bool warned = false;
  // The warning must name the key; another warning in the log does not satisfy the test.
  for (const auto& l : log::lines())
    warned |= l.level == log::Level::warning && l.text.find(consent::LocalConsentService::kDecisionKey) != std::string::npos;
  EXPECT_TRUE(warned);
}

// The record shares the store with the game's progress: one key in common would let a menu
// overwrite the player's decision.
TEST(ConsentRecordKey, IsNoneOfTheGamesKeys) {
  for (std::string_view key : keys::all_keys) EXPECT_NE(key, consent::LocalConsentService::kDecisionKey);
}

}  // namespace
}  // namespace bl::testing
