#pragma once
// Every key the game keeps in the progress store, spelled once. Code elsewhere names a key only
// through these constants, so a typo is a compile error instead of a silently separate value.
// The texts are the ones the game has always used (including their odd spellings): changing one
// would orphan every player's saved value under the old text.
#include <array>
#include <string>
#include <string_view>

namespace bl::keys {

// Coins, selected bus and the level position of each mode.
inline constexpr std::string_view mony = "mony";
inline constexpr std::string_view Bus = "Bus";
inline constexpr std::string_view city_lvl = "city_lvl";
inline constexpr std::string_view ofrod_lvl = "ofrod_lvl";
inline constexpr std::string_view cityunlck_lvl = "cityunlck_lvl";
inline constexpr std::string_view ofrodunlock = "ofrodunlock";

// Mode flags: the menu sets exactly one of them.
inline constexpr std::string_view citymod = "citymod";
inline constexpr std::string_view ofroadrmod = "ofroadrmod";
inline constexpr std::string_view freemod = "freemod";

// Weather flags: the menu sets exactly one of them.
inline constexpr std::string_view day = "day";
inline constexpr std::string_view night = "night";
inline constexpr std::string_view rain = "rain";

// First-run markers and the panel-press marker nothing reads.
inline constexpr std::string_view demo = "demo";
inline constexpr std::string_view onetime = "onetime";
inline constexpr std::string_view tot = "tot";

// Reward intent flags: raised just before a rewarded ad is asked for, lowered by the grant.
// The two whose text starts with a digit get a descriptive C++ name.
inline constexpr std::string_view reward_2k = "2k";
inline constexpr std::string_view reward_2x = "2x";
inline constexpr std::string_view skip = "skip";
inline constexpr std::string_view unlocbus = "unlocbus";
inline constexpr std::string_view watchad_lvl = "watchad_lvl";
inline constexpr std::string_view watchad_lv = "watchad_lv";
inline constexpr std::string_view sky = "sky";

// The only float keys.
inline constexpr std::string_view SoundVolume = "SoundVolume";
inline constexpr std::string_view Music_volium = "Music_volium";

// The paint code read at paint start-up; per-bus paint codes use paint_key().
inline constexpr std::string_view color = "color";

inline constexpr std::array mode_flags{citymod, ofroadrmod, freemod};
inline constexpr std::array weather_flags{day, night, rain};
inline constexpr std::array reward_flags{reward_2k, reward_2x, skip, unlocbus, watchad_lvl, watchad_lv, sky};

// Every fixed key (the per-bus ownership and paint keys are built at run time).
inline constexpr std::array all_keys{mony,    Bus,         city_lvl,   ofrod_lvl,   cityunlck_lvl, ofrodunlock,
                                     citymod, ofroadrmod,  freemod,    day,         night,         rain,
                                     demo,    onetime,     tot,        reward_2k,   reward_2x,     skip,
                                     unlocbus, watchad_lvl, watchad_lv, sky,        SoundVolume,   Music_volium,
                                     color};

// The paint key of one bus: "color" followed by the bus index in decimal, no separator, no padding.
inline std::string paint_key(int bus_index) { return std::string(color) + std::to_string(bus_index); }

// Flags count as set only when they hold exactly 1; any other value (2 included) is "not set".
constexpr bool is_set(int flag_value) { return flag_value == 1; }

}  // namespace bl::keys
