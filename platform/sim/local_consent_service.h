#pragma once
// The local consent service: the consent SDK back-end on this machine. It answers every call
// at the next frame, on the main thread. Its status and whether a form is available start at
// the "consent" settings (status "required", a form available) and may be changed by the
// scenario step `consent`, which can also make one call fail ("update", "load" or "show").
//
// The status is the player's answer, kept in its own small file beside the progress store
// (consent.json in the data directory; a scenario's temporary folder in scenario runs) and only
// in memory when the progress store is. The windowed game draws the form as a modal panel while
// `form_on_screen()` and calls `complete_form()` / `dismiss_form()` on its buttons.
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "platform/ads/consent_service.h"

namespace bl::consent {

class LocalConsentService : public ConsentService {
 public:
  enum class FailingCall { none, update, load, show };

  LocalConsentService();
  // The service of the current runtime (created on first use).
  static LocalConsentService& current();

  // ---- ConsentService
  void update(const ConsentRequestParameters& params, ErrorCallback done) override;
  bool is_form_available() const override { return form_available_; }
  void load_form(std::function<void(ConsentForm, std::optional<ConsentError>)> done) override;
  ConsentStatus status() const override { return status_; }
  void show(ConsentForm form, ErrorCallback dismissed) override;

  // ---- Read-only state for the window and for scenarios
  bool form_on_screen() const { return on_screen_.has_value(); }
  int forms_shown() const { return forms_shown_; }
  // The parameters of the last update (what the game asked with).
  const std::optional<ConsentRequestParameters>& last_request() const { return last_request_; }
  const std::filesystem::path& file() const { return file_; }

  // ---- Actions of the player: both close the form; completing it records consent.
  // False when no form is on screen.
  bool complete_form();
  bool dismiss_form();

  // ---- Behaviour
  void set_status(ConsentStatus s);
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
  void save() const;
  void load_saved();

  ConsentStatus status_ = ConsentStatus::required;
  bool form_available_ = true;
  FailingCall failing_ = FailingCall::none;
  std::vector<Pending> pending_;
  std::vector<uint64_t> loaded_forms_;
  std::optional<OnScreen> on_screen_;
  std::optional<ConsentRequestParameters> last_request_;
  std::filesystem::path file_;
  uint64_t next_form_ = 1;
  int forms_shown_ = 0;
};

}  // namespace bl::consent
