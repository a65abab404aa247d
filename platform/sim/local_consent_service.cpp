/*
 * Answers consent requests on this machine, with each callback held back until a later frame's
 * end. A form goes through load, show and then an answer or a plain dismissal; loading gives it an
 * id that a successful show uses up. An answer sets the choice and status in memory and writes the
 * choice to the progress store, from which the constructor restores it. `failing_` can make the
 * update, load or show call report an error instead.
 */
#include "platform/sim/local_consent_service.h"

#include <algorithm>

#include <nlohmann/json.hpp>

#include "platform/log/log.h"
#include "platform/runtime/runtime.h"
#include "platform/runtime/settings.h"
#include "platform/store/progress_store.h"

namespace bl::consent {
namespace {

[[maybe_unused]] const bool installed = [] {
  set_consent_service_provider(
      []() -> ConsentService* { return Runtime::current() ? &LocalConsentService::current() : nullptr; });
  return true;
}();

}  // namespace

LocalConsentService::LocalConsentService() {
  const nlohmann::json& s = settings_section("consent");
  // A value that is not a string is skipped silently, while a string that names no status is
  // logged.
  if (s.contains("defaultStatus") && s["defaultStatus"].is_string()) {
    if (!status_from_name(s["defaultStatus"].get<std::string>(), status_))
      log::warn("consent settings: '{}' is not a consent status", s["defaultStatus"].get<std::string>());
  }
  if (s.contains("formAvailable") && s["formAvailable"].is_boolean()) form_available_ = s["formAvailable"].get<bool>();
  // Must follow the settings, so that a stored decision overrides the default status.
  load_decision();
  rt().add_frame_hook(FramePhase::end, [this] { deliver_due(); });
}

LocalConsentService& LocalConsentService::current() { return rt().service<LocalConsentService>(); }

void LocalConsentService::answer_next_frame(std::function<void()> deliver) {
  pending_.push_back({rt().frame_count(), std::move(deliver)});
}

void LocalConsentService::deliver_due() {
  uint64_t frame = rt().frame_count();
  // Answers queued while delivering wait for the next frame.
  std::vector<Pending> due;
  // An answer stamped with frame 10 stays while the count is 10 and goes out once it reads 11. The
  // stable partition keeps the answers in the order they were queued.
  auto split = std::stable_partition(pending_.begin(), pending_.end(), [frame](const Pending& p) { return p.after_frame >= frame; });
  // Moved to a separate list before any call, since a callback may add to `pending_` while the
  // loop runs.
  std::move(split, pending_.end(), std::back_inserter(due));
  pending_.erase(split, pending_.end());
  for (Pending& p : due) p.deliver();
}

void LocalConsentService::update(const ConsentRequestParameters& params, ErrorCallback done) {
  last_request_ = params;
  std::optional<ConsentError> error;
  // The outcome is fixed at the call; changing `failing_` before delivery has no effect on it. The
  // consent status is not touched here.
  if (failing_ == FailingCall::update) error = ConsentError{1, "Consent information update failed: the consent service could not be reached."};
  answer_next_frame([done = std::move(done), error] {
    if (done) done(error);
  });
}

void LocalConsentService::load_form(std::function<void(ConsentForm, std::optional<ConsentError>)> done) {
  ConsentForm form;
  std::optional<ConsentError> error;
  // A forced failure takes precedence over a missing form, and neither uses up an id.
  if (failing_ == FailingCall::load) error = ConsentError{2, "Consent form failed to load: the form could not be fetched."};
  else if (!form_available_) error = ConsentError{3, "Consent form failed to load: no form is available."};
  else {
    form.id = next_form_++;
    loaded_forms_.push_back(form.id);
  }
  answer_next_frame([done = std::move(done), form, error] {
    if (done) done(error ? ConsentForm{} : form, error);
  });
}

void LocalConsentService::show(ConsentForm form, ErrorCallback dismissed) {
  std::optional<ConsentError> error;
  // The first matching error wins: the forced failure, then an id that is not loaded, then a busy
  // screen.
  if (failing_ == FailingCall::show) error = ConsentError{4, "Consent form failed to show: the form could not be presented."};
  else if (std::find(loaded_forms_.begin(), loaded_forms_.end(), form.id) == loaded_forms_.end())
    error = ConsentError{5, "Consent form failed to show: the form was not loaded or was already shown."};
  else if (on_screen_) error = ConsentError{6, "Consent form failed to show: another form is on screen."};
  // Returns before the id is removed, so a loaded form refused because another is on screen can be
  // shown later.
  if (error) {
    answer_next_frame([dismissed = std::move(dismissed), error] {
      if (dismissed) dismissed(error);
    });
    return;
  }
  // A form can be shown once; showing it uses it up.
  loaded_forms_.erase(std::find(loaded_forms_.begin(), loaded_forms_.end(), form.id));
  // Success is not reported now; `dismissed` waits here until `close_form()` queues it.
  on_screen_ = OnScreen{form, std::move(dismissed)};
  ++forms_shown_;
}

bool LocalConsentService::close_form() {
  if (!on_screen_) return false;
  // Taken out before the reset, which would destroy it along with the rest of `on_screen_`.
  ErrorCallback dismissed = std::move(on_screen_->dismissed);
  on_screen_.reset();
  // Reports no error whether the player agreed, declined or just closed the form; the choice and
  // status hold the difference, and a plain close leaves both unchanged.
  answer_next_frame([dismissed = std::move(dismissed)] {
    if (dismissed) dismissed(std::nullopt);
  });
  return true;
}

bool LocalConsentService::decide(ConsentChoice c) {
  // Checked before anything changes, so without a form on screen no decision is recorded or
  // stored.
  if (!on_screen_) return false;
  choice_ = c;
  status_ = ConsentStatus::obtained;
  // `load_decision()` reads these numbers back, so both places must change together. 0 is not used
  // for a decision.
  rt().store().set_int(kDecisionKey, c == ConsentChoice::agreed ? 1 : 2);
  return close_form();
}

bool LocalConsentService::complete_form() { return decide(ConsentChoice::agreed); }

bool LocalConsentService::decline_form() { return decide(ConsentChoice::declined); }

bool LocalConsentService::dismiss_form() { return close_form(); }

std::optional<ScreenForm> LocalConsentService::screen_form() const {
  if (!form_on_screen()) return std::nullopt;
  return ScreenForm{"Your privacy",
                    "This game shows test ads from a local ad network. May it use data about how you play to "
                    "choose the ads you see? If you do not agree, you still see ads, just not ones chosen for you."};
}

bool LocalConsentService::answer_form(FormAnswer answer) {
  switch (answer) {
    case FormAnswer::agree: return complete_form();
    case FormAnswer::decline: return decline_form();
    case FormAnswer::close: return dismiss_form();
  }
  // Reached only for a value outside the enumerators.
  return false;
}

void LocalConsentService::load_decision() {
  ProgressStore& store = rt().store();
  // With no stored decision the status from the settings stands.
  if (!store.has_key(kDecisionKey)) return;
  int stored = store.get_int(kDecisionKey, 0);
  if (stored == 1) choice_ = ConsentChoice::agreed;
  else if (stored == 2) choice_ = ConsentChoice::declined;
  else {
    // Not a decision this service wrote: ask the player again rather than guess an answer.
    log::warn("progress store: '{}' holds {}, not a consent decision; the player will be asked again", kDecisionKey, stored);
    return;
  }
  // Only a recognised decision gets here; any other stored number has returned above with the
  // status unchanged.
  status_ = ConsentStatus::obtained;
}

}  // namespace bl::consent
