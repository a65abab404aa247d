/*
 * Stateless helpers that read and write the unlocked count and switch objects in the lists a panel
 * passes in.
 */
#include "menus/level_panel.h"

#include "core/prefs.h"
#include "core/stored_index.h"
#include "platform/runtime/object_switch.h"

namespace bl::level_panel {

int ensure_unlocked_count(const Keys& keys) {
  if (pref_int(keys.unlocked) == 0) set_pref_int(keys.unlocked, 1);
  return pref_int(keys.unlocked);
}

void remove_locks(const std::vector<Handle<Button>>& buttons, int count) {
  for (int i = 0; i < count && size_t(i) < buttons.size(); ++i) {
    Button* button = buttons[size_t(i)].get();
    // A dead handle skips only that button; the later ones still lose their locks.
    if (!button) continue;
    if (SceneObject* lock = button->object().child(1)) lock->set_active(false);
  }
}

void show_entry(std::vector<ObjectRef>& list, int index, std::string_view key, std::string_view list_name) {
  if (ObjectRef* entry = stored_entry(list, index, key, list_name)) set_object_active(*entry, true);
}

void hide_all_but_last(const std::vector<ObjectRef>& list) {
  // Writing i + 1 < size() avoids the unsigned wrap that size() - 1 would give on an empty list.
  for (size_t i = 0; i + 1 < list.size(); ++i) set_object_active(list[i], false);
}

}  // namespace bl::level_panel
