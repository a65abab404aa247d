// Scenario access to the local ad network and consent service: the steps `ads`, `ad`,
// `consent` and `consentForm`, and the paths `ads.*` and `consent.*`.
#include <stdexcept>

#include "platform/runtime/runtime.h"
#include "platform/scenario/extensions.h"
#include "platform/sim/local_ad_network.h"
#include "platform/sim/local_consent_service.h"

namespace bl {
namespace {

using ads::AdFormat;
using ads::LocalAdNetwork;
using consent::LocalConsentService;

// Throws on an unknown name, so `f`, which starts unset, is returned only after format_from_name
// has accepted the name.
AdFormat format_named(const std::string& name) {
  AdFormat f;
  if (!ads::format_from_name(name, f))
    throw std::invalid_argument("'" + name + "' is not an ad format (banner, rectBanner, nonVideoInterstitial, "
                                "videoInterstitial, rewarded, rewardedInterstitial, appOpen)");
  return f;
}

// Merges into `out`: a format the map leaves out keeps its setting, so {"banner": false} changes
// the banner entry alone. Entries are applied one by one, so those ahead of a bad entry stay
// applied when it throws.
void set_per_format(const json& map, const char* what, std::map<AdFormat, bool>& out) {
  if (!map.is_object()) throw std::invalid_argument(std::string(what) + " expects an object of formats and true/false");
  for (auto it = map.begin(); it != map.end(); ++it) {
    if (!it.value().is_boolean()) throw std::invalid_argument(std::string(what) + "." + it.key() + " must be true or false");
    out[format_named(it.key())] = it.value().get<bool>();
  }
}

// Edits the current network's own configuration through a reference, so a change outlasts the
// step, and keys left out leave their settings alone.
void ads_step(const json& a, const scenario::PathEvaluator&) {
  if (!a.is_object()) throw std::invalid_argument("expects an object with fill, latency and/or showFails");
  LocalAdNetwork::Config& c = LocalAdNetwork::current().config();
  for (auto it = a.begin(); it != a.end(); ++it) {
    if (it.key() == "fill") set_per_format(it.value(), "fill", c.fill);
    else if (it.key() == "showFails") set_per_format(it.value(), "showFails", c.show_fails);
    else if (it.key() == "latency") {
      // The type test comes first because reading a string or object as a double would throw the
      // JSON library's own error instead of this message.
      if (!it.value().is_number() || it.value().get<double>() < 0)
        throw std::invalid_argument("latency expects a number of seconds, 0 or more");
      // Unlike fill and showFails, latency is one number for all formats: {"latency": 2} gives
      // each entry of kAllFormats 2 seconds.
      for (AdFormat f : ads::kAllFormats) c.latency[f] = it.value().get<double>();
    } else throw std::invalid_argument("unknown key '" + it.key() + "' (fill, latency, showFails)");
  }
}

// Both words end with the ad closed: "earn" calls earn() and then goes on to the same close() as
// "close", so a scenario needs no second step after it.
void ad_step(const json& a, const scenario::PathEvaluator&) {
  if (!a.is_string() || (a != "earn" && a != "close")) throw std::invalid_argument("expects \"earn\" or \"close\"");
  LocalAdNetwork& net = LocalAdNetwork::current();
  // A badly written step throws invalid_argument; a well-formed one that the current state cannot
  // satisfy throws ValueError. The consentForm step keeps the same split.
  if (!net.showing()) throw scenario::ValueError("no full-screen ad is on screen");
  if (a == "earn") net.earn();
  net.close();
  net.deliver_due();  // the events reach the game as they would between two frames
}

// Changes how the service answers from now on and touches only the keys given. An "error" of null
// clears the failing call, while leaving "error" out keeps the one already set.
void consent_step(const json& a, const scenario::PathEvaluator&) {
  if (!a.is_object()) throw std::invalid_argument("expects an object with status, form and/or error");
  LocalConsentService& svc = LocalConsentService::current();
  for (auto it = a.begin(); it != a.end(); ++it) {
    const json& v = it.value();
    if (it.key() == "status") {
      // Unset until status_from_name succeeds; the string test before it short-circuits, so a
      // non-string value is never read as text.
      consent::ConsentStatus s;
      if (!v.is_string() || !consent::status_from_name(v.get<std::string>(), s))
        throw std::invalid_argument("status expects unknown, not_required, required or obtained");
      svc.set_status(s);
    } else if (it.key() == "form") {
      if (!v.is_boolean()) throw std::invalid_argument("form expects true or false");
      svc.set_form_available(v.get<bool>());
    } else if (it.key() == "error") {
      using F = LocalConsentService::FailingCall;
      if (v.is_null()) svc.set_failing_call(F::none);
      else if (v == "update") svc.set_failing_call(F::update);
      else if (v == "load") svc.set_failing_call(F::load);
      else if (v == "show") svc.set_failing_call(F::show);
      else throw std::invalid_argument("error expects \"update\", \"load\", \"show\" or null");
    } else throw std::invalid_argument("unknown key '" + it.key() + "' (status, form, error)");
  }
}

void consent_form_step(const json& a, const scenario::PathEvaluator&) {
  if (!a.is_string() || (a != "complete" && a != "decline" && a != "dismiss"))
    throw std::invalid_argument("expects \"complete\", \"decline\" or \"dismiss\"");
  LocalConsentService& svc = LocalConsentService::current();
  // The check above leaves "dismiss" as the only word that can reach the last branch. Each action
  // returns false when no form is on screen, which becomes the error below.
  bool closed = a == "complete" ? svc.complete_form() : a == "decline" ? svc.decline_form() : svc.dismiss_form();
  if (!closed) throw scenario::ValueError("no consent form is on screen");
}

// Keeps the order of the list, so index 0 in a path is the network's first entry.
json format_names(const std::vector<AdFormat>& formats) {
  json out = json::array();
  for (AdFormat f : formats) out.push_back(ads::format_name(f));
  return out;
}

// `name[i]`: the i-th element of a list the root offers (the root gets its whole rest of path).
json element(const json& list, const std::string& index_part, const std::string& path) {
  // Returning here for a plain name also makes reading index_part[0] below valid.
  if (index_part.empty()) return list;
  size_t close = index_part.find(']');
  // The first ']' must also be the last character: "[2]" has it at 2 with size 3 and passes, while
  // "[2]x" has size 4 and is refused.
  if (index_part[0] != '[' || close == std::string::npos || close + 1 != index_part.size())
    throw scenario::PathError("'" + path + "': expected NAME or NAME[i]");
  size_t i = 0;
  try {
    // Takes the text between the brackets: for "[12]" `close` is 3, so substr(1, 2) gives "12".
    // For "[]" the text is empty and stoul throws, which the handler turns into a PathError.
    i = std::stoul(index_part.substr(1, close - 1));
  } catch (const std::exception&) {
    throw scenario::PathError("'" + path + "': the index must be a number");
  }
  // Must come before list[i], which does no range check of its own. An empty list refuses every
  // index, so "shown[0]" is an error until there is an entry.
  if (i >= list.size())
    throw scenario::ValueError(path + ": index " + std::to_string(i) + " is outside the list of " + std::to_string(list.size()));
  return list[i];
}

// Splits at the first '[': "shown[0]" becomes "shown" and "[0]". Without a bracket the first part
// is the whole path.
Cursor ads_path(const std::string& path) {
  const LocalAdNetwork& net = LocalAdNetwork::current();
  size_t bracket = path.find('[');
  std::string rest = path.substr(0, bracket);
  // substr(npos) would throw out_of_range, hence the separate case for a path with no bracket.
  std::string index_part = bracket == std::string::npos ? "" : path.substr(bracket);
  if (rest == "shown") return Cursor::of(element(format_names(net.shown()), index_part, path));
  if (rest == "requested") return Cursor::of(element(format_names(net.requested()), index_part, path));
  // The fields below are single values, so any index is refused before the name is even looked up.
  if (!index_part.empty()) throw scenario::PathError("ads." + rest + " is not a list");
  if (rest == "showing") {
    auto s = net.showing();
    // Null rather than an error when no ad is showing, so a scenario can also check for that
    // state.
    return Cursor::of(s ? json(ads::format_name(s->format)) : json(nullptr));
  }
  if (rest == "banner") return Cursor::of(net.banner_state(AdFormat::banner));
  if (rest == "rectBanner") return Cursor::of(net.banner_state(AdFormat::rectBanner));
  throw scenario::PathError("ads has no field '" + path + "' (shown, requested, showing, banner, rectBanner)");
}

// formShown is a count of forms, not a flag, and choice reads as null until there is a decision.
Cursor consent_path(const std::string& rest) {
  const LocalConsentService& svc = LocalConsentService::current();
  if (rest == "status") return Cursor::of(consent::status_name(svc.status()));
  if (rest == "formShown") return Cursor::of(svc.forms_shown());
  if (rest == "choice") {
    auto c = svc.choice();
    return Cursor::of(c ? json(consent::choice_name(*c)) : json(nullptr));
  }
  throw scenario::PathError("consent has no field '" + rest + "' (status, formShown, choice)");
}

// Calling the lambda to initialise this constant is what registers the steps and paths, during
// static initialisation. The registries behind add_step and add_root must therefore be usable that
// early.
[[maybe_unused]] const bool service_steps_registered = [] {
  scenario::add_step("ads", ads_step);
  scenario::add_step("ad", ad_step);
  scenario::add_step("consent", consent_step);
  scenario::add_step("consentForm", consent_form_step);
  scenario::add_root("ads", ads_path);
  scenario::add_root("consent", consent_path);
  return true;
}();

}  // namespace
}  // namespace bl
