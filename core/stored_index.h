#pragma once
// Stored indices ("Bus", "city_lvl", ...) come from the progress store, which a damaged file or
// an older version can leave pointing past the end of a scene's lists. Every lookup goes through
// here: an index outside the list logs a warning naming the key and value and yields nothing.
#include <string_view>
#include <vector>

#include "platform/log/log.h"

namespace bl {

template <typename T>
T* stored_entry(std::vector<T>& list, int index, std::string_view key, std::string_view list_name) {
  if (index >= 0 && size_t(index) < list.size()) return &list[size_t(index)];
  log::warn("stored \"{}\" is {}, outside the {} entries of {}; nothing is set up for it", key, index, list.size(),
            list_name);
  return nullptr;
}

}  // namespace bl
