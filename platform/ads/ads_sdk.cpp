/*
 * Translates ad formats and banner positions to and from text, and holds the hook through which
 * the game finds its SDK back-end. Both directions of a translation walk the same table, so they
 * cannot disagree. The installed provider is asked again on each ads_sdk() call, so replacing it
 * takes effect at once.
 */
#include "platform/ads/ads_sdk.h"

#include <utility>

namespace bl::ads {
namespace {

struct Named {
  AdFormat format;
  const char* name;
};
constexpr Named kFormatNames[] = {{AdFormat::banner, "banner"},
                                  {AdFormat::rectBanner, "rectBanner"},
                                  {AdFormat::nonVideoInterstitial, "nonVideoInterstitial"},
                                  {AdFormat::videoInterstitial, "videoInterstitial"},
                                  {AdFormat::rewarded, "rewarded"},
                                  {AdFormat::rewardedInterstitial, "rewardedInterstitial"},
                                  {AdFormat::appOpen, "appOpen"}};

struct NamedPosition {
  AdPosition position;
  const char* name;
};
constexpr NamedPosition kPositionNames[] = {{AdPosition::top, "top"},           {AdPosition::bottom, "bottom"},
                                            {AdPosition::topLeft, "topLeft"},   {AdPosition::topRight, "topRight"},
                                            {AdPosition::bottomLeft, "bottomLeft"}, {AdPosition::bottomRight, "bottomRight"},
                                            {AdPosition::center, "center"}};

// The function-local static is built on first use, so a provider can be installed even during
// another source file's static initialisation.
std::function<AdsSdk*()>& provider() {
  static std::function<AdsSdk*()> p;
  return p;
}

}  // namespace

const char* format_name(AdFormat f) {
  for (const auto& n : kFormatNames)
    if (n.format == f) return n.name;
  return "?";
}

// Matching is exact and case-sensitive; on failure `out` keeps its old value.
bool format_from_name(const std::string& name, AdFormat& out) {
  for (const auto& n : kFormatNames)
    if (name == n.name) {
      out = n.format;
      return true;
    }
  return false;
}

// Defined by exclusion: a format added to the enum counts as full-screen unless it is named here.
bool is_full_screen(AdFormat f) { return f != AdFormat::banner && f != AdFormat::rectBanner; }

const char* position_name(AdPosition p) {
  for (const auto& n : kPositionNames)
    if (n.position == p) return n.name;
  return "?";
}

bool position_from_name(const std::string& name, AdPosition& out) {
  for (const auto& n : kPositionNames)
    if (name == n.name) {
      out = n.position;
      return true;
    }
  return false;
}

// The check matters because calling an empty std::function throws; without a provider the result
// is null.
AdsSdk* ads_sdk() { return provider() ? provider()() : nullptr; }

void set_ads_sdk_provider(std::function<AdsSdk*()> p) { provider() = std::move(p); }

}  // namespace bl::ads
