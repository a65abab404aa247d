#pragma once
// A slot array handing out generational ids: (generation << 32) | (index + 1). Zero is never an
// id, and the id of a removed entry stops matching as soon as its slot's generation moves on, so
// a stale id can never reach the entry that later reuses the slot.
#include <cstdint>
#include <optional>
#include <utility>
#include <vector>

namespace bl::physics {

template <typename T>
class GenerationalPool {
 public:
  uint64_t add(T value) {
    uint32_t index;
    if (!free_.empty()) {
      index = free_.back();
      free_.pop_back();
    } else {
      index = static_cast<uint32_t>(slots_.size());
      slots_.emplace_back();
    }
    Slot& slot = slots_[index];
    slot.value.emplace(std::move(value));
    return pack(index, slot.generation);
  }

  // Destroys the entry; false when the id is not live.
  bool remove(uint64_t id) {
    Slot* slot = live_slot(id);
    if (!slot) return false;
    slot->value.reset();
    // A slot whose generation wrapped around is retired rather than risk repeating an old id.
    if (++slot->generation != 0) free_.push_back(index_of(id));
    return true;
  }

  T* get(uint64_t id) {
    Slot* slot = live_slot(id);
    return slot ? &*slot->value : nullptr;
  }
  const T* get(uint64_t id) const { return const_cast<GenerationalPool*>(this)->get(id); }

  // The live id at a slot index (the index Bullet objects carry), or 0.
  uint64_t id_at(uint32_t index) const {
    if (index >= slots_.size() || !slots_[index].value) return 0;
    return pack(index, slots_[index].generation);
  }

  // Visits the live entries in slot order as f(id, entry).
  template <typename F>
  void for_each(F&& f) {
    for (uint32_t i = 0; i < slots_.size(); ++i) {
      if (slots_[i].value) f(pack(i, slots_[i].generation), *slots_[i].value);
    }
  }

  static uint32_t index_of(uint64_t id) { return static_cast<uint32_t>(id) - 1u; }

 private:
  struct Slot {
    uint32_t generation = 1;
    std::optional<T> value;
  };

  static uint64_t pack(uint32_t index, uint32_t generation) {
    return (static_cast<uint64_t>(generation) << 32) | (static_cast<uint64_t>(index) + 1u);
  }

  Slot* live_slot(uint64_t id) {
    if (static_cast<uint32_t>(id) == 0) return nullptr;
    const uint32_t index = index_of(id);
    if (index >= slots_.size()) return nullptr;
    Slot& slot = slots_[index];
    if (!slot.value || slot.generation != static_cast<uint32_t>(id >> 32)) return nullptr;
    return &slot;
  }

  std::vector<Slot> slots_;
  std::vector<uint32_t> free_;
};

}  // namespace bl::physics
