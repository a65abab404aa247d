// The in-memory back-end: unit tests, and the fallback when no file can be used.
#include "platform/store/memory_store.h"

namespace bl {
namespace {

// Passes each call straight to the value map and does no I/O. It keeps the base class's
// checkpoint(), which does nothing, and its empty path(), which tells callers that no file is
// behind the store.
class MemoryStore final : public ProgressStore {
 public:
  explicit MemoryStore(store::ValueMap values) : values_(std::move(values)) {}

  int get_int(std::string_view key, int def) override { return values_.get_int(key, def); }
  void set_int(std::string_view key, int value) override { values_.set(key, value); }
  float get_float(std::string_view key, float def) override { return values_.get_float(key, def); }
  void set_float(std::string_view key, float value) override { values_.set(key, value); }
  bool has_key(std::string_view key) override { return values_.has(key); }
  std::optional<StoredValue> lookup(std::string_view key) override { return values_.lookup(key); }

 private:
  store::ValueMap values_;
};

}  // namespace

std::unique_ptr<ProgressStore> make_memory_store() { return std::make_unique<MemoryStore>(store::ValueMap{}); }

// Lets open_progress_store keep the values it has already read when the statements cannot be
// prepared, instead of starting the run from defaults.
std::unique_ptr<ProgressStore> make_memory_store(store::ValueMap values) {
  return std::make_unique<MemoryStore>(std::move(values));
}

}  // namespace bl
