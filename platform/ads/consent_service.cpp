/*
 * Maps consent statuses to and from text names, and reduces the current service's state to one yes
 * or no for personalised ads; the service is found through a replaceable provider that is asked
 * again on each lookup.
 */
#include "platform/ads/consent_service.h"

#include <utility>

namespace bl::consent {
namespace {

struct Named {
  ConsentStatus status;
  const char* name;
};
constexpr Named kStatusNames[] = {{ConsentStatus::unknown, "unknown"},
                                  {ConsentStatus::not_required, "not_required"},
                                  {ConsentStatus::required, "required"},
                                  {ConsentStatus::obtained, "obtained"}};

// The function-local static is built on first use, so a provider can be installed from another
// file's static initialiser whatever the order.
std::function<ConsentService*()>& provider() {
  static std::function<ConsentService*()> p;
  return p;
}

}  // namespace

const char* status_name(ConsentStatus s) {
  for (const auto& n : kStatusNames)
    if (n.status == s) return n.name;
  return "?";
}

bool status_from_name(const std::string& name, ConsentStatus& out) {
  for (const auto& n : kStatusNames)
    if (name == n.name) {
      out = n.status;
      return true;
    }
  return false;
}

const char* choice_name(ConsentChoice c) { return c == ConsentChoice::agreed ? "agreed" : "declined"; }

bool personalised_ads_allowed(const ConsentService* service) {
  if (!service) return true;
  switch (service->status()) {
    case ConsentStatus::not_required: return true;
    // An empty choice compares unequal to agreed, so obtained without a recorded answer gives
    // false.
    case ConsentStatus::obtained: return service->choice() == ConsentChoice::agreed;
    case ConsentStatus::unknown:
    case ConsentStatus::required: return false;
  }
  return false;
}

ConsentService* consent_service() { return provider() ? provider()() : nullptr; }

void set_consent_service_provider(std::function<ConsentService*()> p) { provider() = std::move(p); }

}  // namespace bl::consent
