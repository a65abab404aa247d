#pragma once
// The in-memory back-end, also started from values already read when no file can be written.
#include <memory>

#include "platform/store/progress_store.h"
#include "platform/store/value_map.h"

namespace bl {

std::unique_ptr<ProgressStore> make_memory_store(store::ValueMap values);

}  // namespace bl
