// Opening the progress store on arbitrary bytes (a store file, its -wal and its backup).
#include <filesystem>
#include <string_view>

#include "fuzz/checks/store_bytes.h"
#include "fuzz/targets/fuzz_support.h"

namespace {

// Memory-backed when the machine allows: the store syncs, and a disk would make each input cost
// milliseconds.
const std::filesystem::path& work_dir() {
  static bl::testing::TempDir dir("buslane-fuzz-store", bl::testing::fast_temp_parent());
  return dir.path;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  bl::fuzz::quiet_log();
  if (work_dir().empty()) bl::fuzz::report("cannot make a working folder");
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  bl::fuzz::report(bl::fuzz::check_store_bytes(std::string_view(reinterpret_cast<const char*>(data), size), work_dir()));
  return 0;
}
