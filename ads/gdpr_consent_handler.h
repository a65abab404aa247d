#pragma once
// Asks the consent service, once per start of the component, whether the player must be asked
// for data-protection consent, and shows the consent form while the status is "required".
// Errors go to the log at error level and end the flow. Nothing in the game reads the result.
#include <optional>

#include "platform/ads/consent_service.h"
#include "platform/runtime/component.h"
#include "platform/runtime/reflect.h"

namespace bl {

class GDPR_Consent_Handler : public Component {
  BL_COMPONENT(GDPR_Consent_Handler)
 public:
  static void describe(auto& c) {
    c.field("_consentForm", &GDPR_Consent_Handler::_consentForm)
        .method("LoadConsentForm", &GDPR_Consent_Handler::LoadConsentForm);
  }

  consent::ConsentForm _consentForm;  // the last form loaded; kept only to be shown

  void started() override;
  void OnConsentInfoUpdated(std::optional<consent::ConsentError> error);
  void LoadConsentForm();
  void OnLoadConsentForm(consent::ConsentForm form, std::optional<consent::ConsentError> error);
};

}  // namespace bl
