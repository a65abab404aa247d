#pragma once
// How the ads and consent SDK types sit in component fields: a banner position loads from its
// name ("bottomLeft"); SDK objects are run-time state, never wired in a scene, and read as null
// when empty and as a short name otherwise ("rewarded ad 7").
#include <string>

#include "platform/ads/ads_sdk.h"
#include "platform/ads/consent_service.h"
#include "platform/runtime/field_types.h"

namespace bl {

template <>
struct TypeTraits<ads::AdPosition> {
  static const char* name() { return "banner position"; }
  static void load(ads::AdPosition& f, const json& j, LoadContext&) {
    if (!j.is_string() || !ads::position_from_name(j.get<std::string>(), f))
      detail::type_mismatch("top, bottom, topLeft, topRight, bottomLeft, bottomRight or center", j);
  }
  static Cursor read(const ads::AdPosition& f) { return Cursor::of(ads::position_name(f)); }
};

namespace detail {
template <typename Ref>
struct SdkObjectTraits {
  static void load(Ref& f, const json& j, LoadContext&) {
    if (!j.is_null()) type_mismatch("null (SDK objects are never set in a scene)", j);
    f.reset();
  }
  static Cursor read(const Ref& f, const char* kind) {
    return Cursor::of(f ? json(std::string(kind) + " " + std::to_string(f.id)) : json(nullptr));
  }
};
}  // namespace detail

#define BL_SDK_OBJECT_TRAITS(Type, Kind)                                                          \
  template <>                                                                                    \
  struct TypeTraits<Type> {                                                                      \
    static const char* name() { return Kind; }                                                   \
    static void load(Type& f, const json& j, LoadContext& c) { detail::SdkObjectTraits<Type>::load(f, j, c); } \
    static Cursor read(const Type& f) { return detail::SdkObjectTraits<Type>::read(f, Kind); }   \
  };

BL_SDK_OBJECT_TRAITS(ads::BannerView, "banner view")
BL_SDK_OBJECT_TRAITS(ads::InterstitialAd, "interstitial ad")
BL_SDK_OBJECT_TRAITS(ads::RewardedAd, "rewarded ad")
BL_SDK_OBJECT_TRAITS(ads::RewardedInterstitialAd, "rewarded interstitial ad")
BL_SDK_OBJECT_TRAITS(ads::AppOpenAd, "app open ad")
BL_SDK_OBJECT_TRAITS(consent::ConsentForm, "consent form")

#undef BL_SDK_OBJECT_TRAITS

}  // namespace bl
