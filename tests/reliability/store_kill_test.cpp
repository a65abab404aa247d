// The progress store killed with SIGKILL at random moments: 300 kills of a child that writes
// through the real store (tests/tools/store_killer.cpp; run it by hand with --kills 10000).
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <array>
#include <cstdio>
#include <string>

#ifndef BUSLANE_TOOL_store_killer
#error "tests/CMakeLists.txt passes the path of tests/tools/store_killer.cpp as BUSLANE_TOOL_store_killer"
#endif

namespace {

struct ToolRun {
  int code = -1;
  std::string output;
};

ToolRun run_tool(const std::string& command) {
  ToolRun r;
  FILE* p = popen((command + " 2>&1").c_str(), "r");
  if (!p) return r;
  std::array<char, 4096> buffer;
  while (size_t n = std::fread(buffer.data(), 1, buffer.size(), p)) r.output.append(buffer.data(), n);
  const int status = pclose(p);
  r.code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return r;
}

TEST(StoreKill, ThreeHundredKillsLoseNoAcknowledgedWriteAndCorruptNoFile) {
  const ToolRun r = run_tool(std::string(BUSLANE_TOOL_store_killer) + " --kills 300");
  EXPECT_EQ(r.code, 0) << r.output;
  EXPECT_NE(r.output.find("kills 300, lost writes 0, corrupt files 0"), std::string::npos) << r.output;
  EXPECT_NE(r.output.find("values never written 0"), std::string::npos) << r.output;
}

}  // namespace
