#pragma once
// Generational slots: the one place that maps ids to live objects. An id is (index, generation);
// freeing a slot bumps its generation, so every id handed out for it reads as empty afterwards.
// This is what lets handles (and single instances held in statics) outlive their target safely.
#include <cstdint>
#include <vector>

namespace bl {

struct SlotId {
  uint32_t index = 0;  // 0 is never used: a zero id is empty
  uint32_t generation = 0;
  friend bool operator==(SlotId, SlotId) = default;
  uint64_t packed() const { return (uint64_t(generation) << 32) | index; }
  static SlotId unpack(uint64_t v) { return {uint32_t(v & 0xffffffffu), uint32_t(v >> 32)}; }
};

template <typename T>
class SlotRegistry {
 public:
  SlotId add(T* ptr) {
    uint32_t index;
    if (!free_.empty()) {
      index = free_.back();
      free_.pop_back();
    } else {
      index = uint32_t(slots_.size());
      slots_.push_back({nullptr, 1});
    }
    slots_[index].ptr = ptr;
    return {index, slots_[index].generation};
  }
  void remove(SlotId id) {
    if (!get(id)) return;
    slots_[id.index].ptr = nullptr;
    ++slots_[id.index].generation;
    free_.push_back(id.index);
  }
  T* get(SlotId id) const {
    if (id.index == 0 || id.index >= slots_.size()) return nullptr;
    const Slot& s = slots_[id.index];
    return s.generation == id.generation ? s.ptr : nullptr;
  }

 private:
  struct Slot {
    T* ptr;
    uint32_t generation;
  };
  std::vector<Slot> slots_{{nullptr, 1}};  // slot 0 reserved
  std::vector<uint32_t> free_;
};

}  // namespace bl
