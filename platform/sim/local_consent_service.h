#pragma once
// The local consent service: the consent SDK back-end on this machine. It answers every call
// at the next frame, on the main thread. Its status and whether a form is available start at
// the "consent" settings (status "required", a form available) and may be changed by the
// scenario step `consent`, which can also make one call fail ("update", "load" or "show").
//
// The player's decision ("agreed" or "declined", either one making the status obtained) is kept
// in the progress store under `kDecisionKey`, as a consent service keeps its record: a later
// launch on the same store starts with it and asks no more. The windowed game draws the form as
// a modal panel from `screen_form()` and answers it with `answer_form()`: agree is
// `complete_form()`, decline `decline_form()`, close `dismiss_form()` (no decision).
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "platform/ads/consent_service.h"

namespace bl::consent {

class LocalConsentService : public ConsentService {
 public:
  enum class FailingCall { none, update, load, show };
  // The progress store key of the decision: absent until one is made, then 1 agreed, 2 declined.
  static constexpr const char* kDecisionKey = "consent_decision";

  LocalConsentService();
  // The service of the current runtime (created on first use).
  static LocalConsentService& current();

  // ---- ConsentService
  void update(const ConsentRequestParameters& params, ErrorCallback done) override;
  bool is_form_available() const override { return form_available_; }
  void load_form(std::function<void(ConsentForm, std::optional<ConsentError>)> done) override;
  ConsentStatus status() const override { return status_; }
  void show(ConsentForm form, ErrorCallback dismissed) override;
  std::optional<ConsentChoice> choice() const override { return choice_; }
  std::optional<ScreenForm> screen_form() const override;
  bool answer_form(FormAnswer answer) override;

  // ---- Read-only state for the window and for scenarios
  bool form_on_screen() const { return on_screen_.has_value(); }
  int forms_shown() const { return forms_shown_; }
  // The parameters of the last update (what the game asked with).
  const std::optional<ConsentRequestParameters>& last_request() const { return last_request_; }

  // ---- Actions of the player. Each closes the form; agreeing and declining record the decision
  // (status obtained, kept in the store), dismissing leaves the status as it was.
  // False when no form is on screen.
  bool complete_form();
  bool decline_form();
  bool dismiss_form();

  // ---- Behaviour (settings, scenarios): what the service answers from now on, this run only.
  void set_status(ConsentStatus s) { status_ = s; }
  void set_form_available(bool available) { form_available_ = available; }
  void set_failing_call(FailingCall c) { failing_ = c; }
  // Delivers the answers whose frame has come (the frame-end hook calls this).
  void deliver_due();

 private:
  struct Pending {
    uint64_t after_frame;  // delivered at the end of a later frame than this one
    std::function<void()> deliver;
  };
  struct OnScreen {
    ConsentForm form;
    ErrorCallback dismissed;
  };

  void answer_next_frame(std::function<void()> deliver);
  bool close_form();
  bool decide(ConsentChoice c);
  void load_decision();

  ConsentStatus status_ = ConsentStatus::required;
  bool form_available_ = true;
  FailingCall failing_ = FailingCall::none;
  std::vector<Pending> pending_;
  std::vector<uint64_t> loaded_forms_;
  std::optional<OnScreen> on_screen_;
  std::optional<ConsentRequestParameters> last_request_;
  std::optional<ConsentChoice> choice_;
  uint64_t next_form_ = 1;
  int forms_shown_ = 0;
};

}  // namespace bl::consent
