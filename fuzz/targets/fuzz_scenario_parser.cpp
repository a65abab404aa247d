// The scenario parser (and the paths and expectation forms in its steps) on arbitrary text.
#include "fuzz/checks/scenario_text.h"
#include "fuzz/targets/fuzz_support.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  bl::fuzz::quiet_log();
  bl::fuzz::fuzz_runtime();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  bl::log::clear();
  bl::fuzz::report(bl::fuzz::check_scenario_text(bl::fuzz::as_text(data, size)));
  return 0;
}
