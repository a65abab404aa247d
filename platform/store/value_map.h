#pragma once
// The typed key-value map both back-ends read from: the memory store is just this, the SQLite
// store keeps one as its read cache so that reads never touch the disk.
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <variant>

#include "platform/store/progress_store.h"

namespace bl::store {

class ValueMap {
 public:
  using Map = std::map<std::string, StoredValue, std::less<>>;

  // A key holds one type; asking for the other type reads as absent and yields the default.
  int get_int(std::string_view key, int def) const {
    const StoredValue* v = find(key);
    return v && std::holds_alternative<int>(*v) ? std::get<int>(*v) : def;
  }
  float get_float(std::string_view key, float def) const {
    const StoredValue* v = find(key);
    return v && std::holds_alternative<float>(*v) ? std::get<float>(*v) : def;
  }
  bool has(std::string_view key) const { return find(key) != nullptr; }
  std::optional<StoredValue> lookup(std::string_view key) const {
    const StoredValue* v = find(key);
    return v ? std::optional<StoredValue>(*v) : std::nullopt;
  }
  const StoredValue* find(std::string_view key) const {
    auto it = values_.find(key);
    return it == values_.end() ? nullptr : &it->second;
  }
  void set(std::string_view key, StoredValue value) {
    auto it = values_.find(key);
    if (it == values_.end())
      values_.emplace(std::string(key), value);
    else
      it->second = value;
  }
  const Map& all() const { return values_; }
  std::size_t size() const { return values_.size(); }

 private:
  Map values_;
};

}  // namespace bl::store
