// A failing disk under a play session: the Nth write or sync fails (once, or from then on), for
// every N the session reaches, on a fresh install and on a returning player's store, and the game
// either quits or crashes at the end. Each session runs in a child process so that a crash is a
// real one. What must hold:
//  - the game runs on: every read sees the value just written, saved or not;
//  - the failure is in the log;
//  - no write the store let pass without an error is lost: the next start finds it (or a later
//    value of the same key), never an older one;
//  - the next start loads the store file, sound and undamaged.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <algorithm>
#include <cstring>
#include <map>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "core/progress_keys.h"
#include "platform/log/log.h"
#include "platform/store/progress_store.h"
#include "tests/reliability/fault_vfs.h"
#include "tests/reliability/quiet_log.h"
#include "tests/reliability/store_files.h"

namespace {
namespace fs = std::filesystem;
using bl::StoredValue;
using bl::testing::FaultOp;
using bl::testing::FaultVfs;

// ---- The play session ----------------------------------------------------------------------

// One thing the game does to the store: a write, or a scene load (which refreshes the backup).
struct Action {
  std::string key;  // empty: a scene load
  bool is_float = false;
};

Action load() { return {}; }
Action write_int(std::string_view key) { return {std::string(key), false}; }
Action write_float(std::string_view key) { return {std::string(key), true}; }

// Start-up, the menu (sound, mode, weather, bus), a level and its reward, the garage. Some keys
// are written more than once, so that an older value coming back shows.
const std::vector<Action>& session() {
  namespace k = bl::keys;
  static const std::vector<Action> actions = {
      load(),
      write_float(k::SoundVolume), write_float(k::Music_volium), write_int(k::citymod), write_int(k::ofroadrmod),
      write_int(k::freemod), write_int(k::day), write_int(k::night), write_int(k::rain), write_int(k::Bus),
      load(),
      write_int(k::mony), write_int(k::city_lvl), write_int(k::cityunlck_lvl), write_int(k::reward_2x),
      load(),
      write_int(k::mony), write_int(bl::keys::paint_key(2)), write_int(k::Bus), write_int(k::mony),
      write_float(k::SoundVolume),
  };
  return actions;
}

// Every write of the session stores a value no other write stores.
StoredValue value_of(size_t action, bool is_float) {
  const int n = 1000 + static_cast<int>(action);
  return is_float ? StoredValue(static_cast<float>(n) / 64.0f) : StoredValue(n);
}

// What a returning player's store holds before the session.
StoredValue earlier_value(const Action& a) { return a.is_float ? StoredValue(0.125f) : StoredValue(7); }

// ---- One session in a child process --------------------------------------------------------

enum class Start { fresh_install, returning_player };
enum class Ending { quit, crash };

struct Fault {
  FaultOp op;
  int error;
  int nth = 0;            // 0: nothing fails (the counting run)
  bool persistent = false; // every later call fails too
};

struct SessionReport {
  std::vector<bool> acknowledged;  // per action: a write that returned without an error logged
  int stale_reads = 0;             // reads right after a write that did not see it
  int problems_logged = 0;         // warnings and errors, before the store closed
  int faults_while_playing = 0;    // faults before the store closed
  int faults_fired = 0;            // all of them
  int writes = 0, syncs = 0;       // calls the session made through the VFS
};

std::string describe(const SessionReport& r) {
  std::ostringstream s;
  s << "writes " << r.writes << ", syncs " << r.syncs << ", faults fired " << r.faults_fired << ", problems logged "
    << r.problems_logged << ", stale reads " << r.stale_reads;
  return s.str();
}

size_t count_lines(bl::log::Level at_least) {
  size_t n = 0;
  for (const bl::log::Line& line : bl::log::lines()) n += line.level >= at_least;
  return n;
}
size_t error_count() { return count_lines(bl::log::Level::error); }

// Ends the child: the counts of the VFS go with the report, which goes in one write.
[[noreturn]] void report_and_exit(std::ostringstream& report, const Fault& fault, int out) {
  report << "end " << FaultVfs::failures(fault.op) << " " << FaultVfs::calls(FaultOp::write) << " "
         << FaultVfs::calls(FaultOp::sync) << "\n";
  const std::string text = report.str();
  std::_Exit(::write(out, text.data(), text.size()) == static_cast<ssize_t>(text.size()) ? 0 : 3);
}

// The child's half: plays the session with the fault armed, reports on `out`, and ends.
[[noreturn]] void play_session(const fs::path& file, const Fault& fault, Ending ending, int out) {
  bl::testing::QuietLog quiet;  // a sweep provokes hundreds of expected errors
  bl::log::clear();
  FaultVfs::reset();
  if (fault.nth > 0) FaultVfs::fail(fault.op, fault.nth, fault.persistent ? FaultVfs::kForever : fault.nth, fault.error);
  std::ostringstream report;
  {
    auto store = bl::open_progress_store(file, {FaultVfs::name()});
    for (size_t i = 0; i < session().size(); ++i) {
      const Action& a = session()[i];
      if (a.key.empty()) {
        store->checkpoint();
        continue;
      }
      const size_t errors_before = error_count();
      const StoredValue v = value_of(i, a.is_float);
      if (a.is_float)
        store->set_float(a.key, std::get<float>(v));
      else
        store->set_int(a.key, std::get<int>(v));
      report << "write " << i << " " << (error_count() == errors_before) << "\n";
      if (store->lookup(a.key) != v) report << "stale " << i << "\n";
    }
    // A failure while the store closes cannot reach the log (SQLite keeps the -wal for the next
    // start to replay), so only the faults before it must show there.
    report << "played " << count_lines(bl::log::Level::warning) << " " << FaultVfs::failures(fault.op) << "\n";
    // A crash dies with the connection open, as a killed game does: nothing is closed or checkpointed.
    if (ending == Ending::crash) report_and_exit(report, fault, out);
  }  // quits: the store closes
  report_and_exit(report, fault, out);
}

SessionReport parse_report(const std::string& text) {
  SessionReport r;
  r.acknowledged.assign(session().size(), false);
  std::istringstream in(text);
  std::string word;
  while (in >> word) {
    if (word == "write") {
      size_t i = 0;
      int ack = 0;
      in >> i >> ack;
      if (i < r.acknowledged.size()) r.acknowledged[i] = ack != 0;
    } else if (word == "stale") {
      size_t i = 0;
      in >> i;
      ++r.stale_reads;
    } else if (word == "played") {
      in >> r.problems_logged >> r.faults_while_playing;
    } else if (word == "end") {
      in >> r.faults_fired >> r.writes >> r.syncs;
    }
  }
  return r;
}

// Runs one session in a child; nothing when the child did not end as planned.
std::optional<SessionReport> run_session(const fs::path& file, const Fault& fault, Ending ending) {
  int fds[2];
  if (pipe(fds) != 0) return std::nullopt;
  std::fflush(nullptr);
  const pid_t child = fork();
  if (child == 0) {
    close(fds[0]);
    play_session(file, fault, ending, fds[1]);
  }
  close(fds[1]);
  std::string text;
  char buffer[4096];
  for (ssize_t n; (n = ::read(fds[0], buffer, sizeof buffer)) > 0;) text.append(buffer, static_cast<size_t>(n));
  close(fds[0]);
  int status = 0;
  waitpid(child, &status, 0);
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0 || text.find("end ") == std::string::npos) return std::nullopt;
  return parse_report(text);
}

// ---- Checking the next start ---------------------------------------------------------------

// The values the next start may find for each key: the last acknowledged write's or a later
// one's; with no acknowledged write, also what the key held before the session.
std::map<std::string, std::vector<std::optional<StoredValue>>> allowed_values(const SessionReport& r, Start start) {
  std::map<std::string, std::vector<std::optional<StoredValue>>> allowed;
  for (size_t i = 0; i < session().size(); ++i) {
    const Action& a = session()[i];
    if (a.key.empty()) continue;
    auto& list = allowed[a.key];
    if (list.empty())
      list.push_back(start == Start::returning_player ? std::optional<StoredValue>(earlier_value(a)) : std::nullopt);
    if (r.acknowledged[i]) list.clear();
    list.push_back(value_of(i, a.is_float));
  }
  return allowed;
}

std::string show(const std::optional<StoredValue>& v) {
  if (!v) return "absent";
  return std::holds_alternative<int>(*v) ? std::to_string(std::get<int>(*v)) : std::to_string(std::get<float>(*v));
}

// ---- The sweep -----------------------------------------------------------------------------

struct FaultKind {
  const char* name;
  FaultOp op;
  int error;
};

const FaultKind kFaultKinds[] = {
    {"WriteIoError", FaultOp::write, SQLITE_IOERR_WRITE},
    {"DiskFull", FaultOp::write, SQLITE_FULL},
    {"SyncIoError", FaultOp::sync, SQLITE_IOERR_FSYNC},
};

struct SweepCase {
  Start start;
  FaultKind kind;
  bool persistent;
  Ending ending;
};

std::string case_name(const SweepCase& c);
void PrintTo(const SweepCase& c, std::ostream* out) { *out << case_name(c); }

std::string case_name(const SweepCase& c) {
  return std::string(c.start == Start::fresh_install ? "FreshInstall" : "ReturningPlayer") + "_" + c.kind.name +
         (c.persistent ? "_FromThenOn" : "_Once") + (c.ending == Ending::quit ? "_Quit" : "_Crash");
}

class FailingDiskSession : public testing::TestWithParam<SweepCase> {
 protected:
  // A store as an earlier, healthy session left it, backup included.
  void prepare_start() {
    std::error_code ec;
    for (const auto& entry : fs::directory_iterator(dir.path)) fs::remove_all(entry.path(), ec);
    if (GetParam().start == Start::fresh_install) return;
    auto store = bl::open_progress_store(file);
    for (const Action& a : session()) {
      if (a.key.empty()) continue;
      if (a.is_float)
        store->set_float(a.key, std::get<float>(earlier_value(a)));
      else
        store->set_int(a.key, std::get<int>(earlier_value(a)));
    }
    store->checkpoint();
  }

  // Everything the next start must find, for the session that failed its `nth` call.
  void check_next_start(const SessionReport& r, int nth) {
    const std::string where = "fault at call " + std::to_string(nth) + " (" + describe(r) + ")";
    EXPECT_EQ(r.stale_reads, 0) << where << ": the game read back something other than it wrote";
    if (r.faults_while_playing > 0) {
      EXPECT_GT(r.problems_logged, 0) << where << ": the failure was not logged";
    }
    // No file at all is right when no write ever reached the disk; the check below then finds
    // no acknowledged write either.
    if (fs::exists(file)) {
      EXPECT_EQ(bl::testing::integrity_check_as_left(file, dir.path / "check"), "ok") << where;
    }

    bl::log::clear();
    auto store = bl::open_progress_store(file);
    EXPECT_EQ(store->path(), file) << where << ": the next start could not use the store file";
    EXPECT_FALSE(bl::log::contains("damaged")) << where << ": the next start found the store damaged";
    for (const auto& [key, allowed] : allowed_values(r, GetParam().start)) {
      const std::optional<StoredValue> found = store->lookup(key);
      if (std::find(allowed.begin(), allowed.end(), found) != allowed.end()) continue;
      std::string expected;
      for (const auto& v : allowed) expected += (expected.empty() ? "" : " or ") + show(v);
      ADD_FAILURE() << where << ": '" << key << "' reads " << show(found) << ", expected " << expected;
    }
  }

  bl::testing::TempDir dir{"buslane-faults", bl::testing::fast_temp_parent()};
  fs::path file = dir.path / "progress.db";
};

TEST_P(FailingDiskSession, LosesNoAcknowledgedWrite) {
  const SweepCase& c = GetParam();
  prepare_start();
  const std::optional<SessionReport> counted = run_session(file, {c.kind.op, c.kind.error}, c.ending);
  ASSERT_TRUE(counted) << "the session without faults did not run";
  check_next_start(*counted, 0);
  const int calls = c.kind.op == FaultOp::write ? counted->writes : counted->syncs;
  ASSERT_GT(calls, 0) << "the session made no such call to fail";

  for (int nth = 1; nth <= calls && !HasFatalFailure(); ++nth) {
    prepare_start();
    const std::optional<SessionReport> r = run_session(file, {c.kind.op, c.kind.error, nth, c.persistent}, c.ending);
    ASSERT_TRUE(r) << "fault at call " << nth << ": the session did not end as planned (it crashed or hung)";
    if (c.persistent) {
      EXPECT_GE(r->faults_fired, 1) << "fault at call " << nth << ": the call was never made";
    } else {
      EXPECT_EQ(r->faults_fired, 1) << "fault at call " << nth;
    }
    check_next_start(*r, nth);
  }
}

std::vector<SweepCase> all_cases() {
  std::vector<SweepCase> cases;
  for (Start start : {Start::fresh_install, Start::returning_player})
    for (const FaultKind& kind : kFaultKinds)
      for (bool persistent : {false, true})
        for (Ending ending : {Ending::quit, Ending::crash}) cases.push_back({start, kind, persistent, ending});
  return cases;
}

INSTANTIATE_TEST_SUITE_P(Sweep, FailingDiskSession, testing::ValuesIn(all_cases()),
                         [](const testing::TestParamInfo<SweepCase>& info) { return case_name(info.param); });

}  // namespace
