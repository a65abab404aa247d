#pragma once
// What the city and off-road level panels share: the unlocked count, the lock overlays, the
// highlight of the newest unlocked level and the watch-an-ad marker of the first locked one.
// Each panel passes its own lists and keys.
#include <string_view>
#include <vector>

#include "platform/runtime/handle.h"
#include "platform/ui/ui.h"

namespace bl::level_panel {

struct Keys {
  std::string_view unlocked;  // the unlocked count
  std::string_view chosen;    // the chosen level number
  std::string_view reward;    // the reward intent flag of the ad unlock
};

// Makes sure the stored count is at least 1 (0 or absent means 1) and returns it.
int ensure_unlocked_count(const Keys& keys);

// Takes the lock overlay (child 1) off the first `count` buttons; stops at the last button.
void remove_locks(const std::vector<Handle<Button>>& buttons, int count);

// Activates entry `index`; an entry outside the list is skipped with a warning.
void show_entry(std::vector<ObjectRef>& list, int index, std::string_view key, std::string_view list_name);

// Deactivates every entry but the last one of the list.
void hide_all_but_last(const std::vector<ObjectRef>& list);

}  // namespace bl::level_panel
