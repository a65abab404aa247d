#pragma once
// The consent SDK as the game sees it: request parameters with the under-age tag, a consent
// information update, a form-available test, form loading, the consent status and showing a
// form with a dismissal callback. The back-end on this machine is the local consent service
// (platform/sim/local_consent_service.h). Every callback arrives on the main thread, between
// frames.
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace bl::consent {

enum class ConsentStatus { unknown, not_required, required, obtained };
const char* status_name(ConsentStatus s);
bool status_from_name(const std::string& name, ConsentStatus& out);

// The player's answer on a completed form. Either answer is a decision: the status becomes
// obtained, and the form is not put up again.
enum class ConsentChoice { agreed, declined };
const char* choice_name(ConsentChoice c);  // "agreed", "declined"

// Where the SDK should pretend the player is, for testing; the game sets none.
enum class DebugGeography { disabled, eea, not_eea };

struct ConsentRequestParameters {
  bool tag_for_under_age_of_consent = false;
  DebugGeography debug_geography = DebugGeography::disabled;
  std::vector<std::string> test_device_ids;
};

struct ConsentError {
  int code = 0;
  std::string message;
};

// A loaded consent form; id 0 is empty. The SDK owns the form.
struct ConsentForm {
  uint64_t id = 0;
  explicit operator bool() const { return id != 0; }
  void reset() { id = 0; }
  friend bool operator==(const ConsentForm&, const ConsentForm&) = default;
};

// A form on screen, for a platform where the game draws the form itself (the desktop window; a
// phone's consent SDK draws its own and reports nothing here).
struct ScreenForm {
  std::string title;
  std::string text;
};

// The player's answer on a drawn form: agree, decline (either is a decision the service keeps),
// or close it without deciding.
enum class FormAnswer { agree, decline, close };

class ConsentService {
 public:
  virtual ~ConsentService() = default;
  using ErrorCallback = std::function<void(std::optional<ConsentError>)>;

  // Refreshes what the service knows about the player's consent.
  virtual void update(const ConsentRequestParameters& params, ErrorCallback done) = 0;
  virtual bool is_form_available() const = 0;
  virtual void load_form(std::function<void(ConsentForm, std::optional<ConsentError>)> done) = 0;
  virtual ConsentStatus status() const = 0;
  // Puts the form on screen; `dismissed` runs when the player closes it.
  virtual void show(ConsentForm form, ErrorCallback dismissed) = 0;
  // The decision the player made on a form, kept across launches; none until one is made.
  virtual std::optional<ConsentChoice> choice() const = 0;

  // ---- On screen, where the game draws the form (see ScreenForm). A back-end that draws its own
  // keeps these: no form to draw.
  virtual std::optional<ScreenForm> screen_form() const { return std::nullopt; }
  // False when no form is on screen.
  virtual bool answer_form(FormAnswer answer) { return false; }
};

// Whether ads may be chosen from data about the player (what the ads SDK reads from the consent
// service, as a real one reads the consent record): where consent is not required, or where the
// player agreed. Anything else (declined, not decided yet, status unknown) asks for
// non-personalised ads. With no consent service nothing restricts them.
bool personalised_ads_allowed(const ConsentService* service);

// The consent service of the running game, or null where the platform has none.
ConsentService* consent_service();
// Installs how `consent_service()` finds the back-end (tests may install one yielding null).
void set_consent_service_provider(std::function<ConsentService*()> provider);

}  // namespace bl::consent
