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

ConsentService* consent_service() { return provider() ? provider()() : nullptr; }

void set_consent_service_provider(std::function<ConsentService*()> p) { provider() = std::move(p); }

}  // namespace bl::consent
