#pragma once
// Short ways for components to read and write the progress store.
#include "core/progress_keys.h"
#include "platform/runtime/runtime.h"

namespace bl {

inline ProgressStore& prefs() { return rt().store(); }
inline int pref_int(std::string_view key) { return rt().store().get_int(key, 0); }
inline void set_pref_int(std::string_view key, int v) { rt().store().set_int(key, v); }
// A flag counts as set only when it reads exactly 1.
inline bool flag_set(std::string_view key) { return keys::is_set(rt().store().get_int(key, 0)); }

}  // namespace bl
