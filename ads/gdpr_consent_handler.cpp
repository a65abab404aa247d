/*
 * Runs the consent exchange as a chain of service callbacks: started() asks for an update,
 * OnConsentInfoUpdated loads a form if one is available, and OnLoadConsentForm shows it if consent
 * is required. Dismissing the form loads another, which closes the loop; an error or any status
 * other than required ends it.
 */
#include "ads/gdpr_consent_handler.h"

#include "platform/ads/sdk_field_types.h"
#include "platform/log/log.h"

namespace bl {

BL_REGISTER(GDPR_Consent_Handler)

using consent::ConsentError;
using consent::ConsentForm;

namespace {
void log_error(const ConsentError& e) { log::error("{}", e.message); }
}  // namespace

void GDPR_Consent_Handler::started() {
  consent::ConsentService* service = consent::consent_service();
  if (!service) return;  // a platform without consent service: nothing to ask
  consent::ConsentRequestParameters params;
  params.tag_for_under_age_of_consent = false;
  // Answers come a frame later; this component may be gone by then.
  Handle<GDPR_Consent_Handler> self(this);
  service->update(params, [self](std::optional<ConsentError> error) {
    if (auto* h = self.get()) h->OnConsentInfoUpdated(std::move(error));
  });
}

void GDPR_Consent_Handler::OnConsentInfoUpdated(std::optional<ConsentError> error) {
  if (error) {
    log_error(*error);
    return;
  }
  consent::ConsentService* service = consent::consent_service();
  if (service && service->is_form_available()) LoadConsentForm();
}

void GDPR_Consent_Handler::LoadConsentForm() {
  consent::ConsentService* service = consent::consent_service();
  if (!service) return;
  Handle<GDPR_Consent_Handler> self(this);
  service->load_form([self](ConsentForm form, std::optional<ConsentError> error) {
    if (auto* h = self.get()) h->OnLoadConsentForm(form, std::move(error));
  });
}

void GDPR_Consent_Handler::OnLoadConsentForm(ConsentForm form, std::optional<ConsentError> error) {
  if (error) {
    log_error(*error);
    return;
  }
  // Stored before the status check, so the field holds the latest form even when it is not shown.
  _consentForm = form;
  consent::ConsentService* service = consent::consent_service();
  // The way out of the loop: once a dismissal has changed the status, the reloaded form stops
  // here; while it is still required, the player sees the form again.
  if (!service || service->status() != consent::ConsentStatus::required) return;
  Handle<GDPR_Consent_Handler> self(this);
  service->show(_consentForm, [self](std::optional<ConsentError> dismiss_error) {
    auto* h = self.get();
    if (!h) return;
    if (dismiss_error) {
      log_error(*dismiss_error);
      return;
    }
    // Load a fresh form: it is shown again only while consent is still required.
    h->LoadConsentForm();
  });
}

}  // namespace bl
