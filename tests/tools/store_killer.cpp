// Kill test of the progress store: starts a child that counts up a few values through the real
// store and acknowledges every write that has returned, kills it with SIGKILL at a random moment
// (while it starts, writes, or refreshes its backup), then checks what a restart would find:
// every acknowledged write is there, nothing newer than the one write in flight, and the store
// and its backup pass `PRAGMA integrity_check`. The store carries over from kill to kill, as a
// player's does from crash to crash.
//
//   store_killer [--kills N] [--seed S] [--dir DIR]
// prints "kills N, lost writes L, corrupt files C" and exits 0 when L and C are 0.
// (`store_killer --child FILE` is the child.)
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <random>
#include <string>
#include <system_error>

#include "platform/log/log.h"
#include "platform/store/progress_store.h"
#include "tests/reliability/store_files.h"

extern char** environ;

namespace {
namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

// Counters 0..5 are ints, 6 and 7 floats (count / 4, exact in a float for any count we reach).
constexpr int kCounters = 8;
constexpr int kFirstFloat = 6;
// The child refreshes the backup this often, as the game does at each scene load.
constexpr int kWritesPerCheckpoint = 25;

std::string counter_key(int i) { return "kill.counter." + std::to_string(i); }

int read_count(bl::ProgressStore& store, int i) {
  return i < kFirstFloat ? store.get_int(counter_key(i)) : static_cast<int>(store.get_float(counter_key(i)) * 4.0f);
}

void write_count(bl::ProgressStore& store, int i, int count) {
  if (i < kFirstFloat)
    store.set_int(counter_key(i), count);
  else
    store.set_float(counter_key(i), static_cast<float>(count) / 4.0f);
}

void say(const std::string& line) {
  // One write(2) per line: a pipe delivers it whole, and nothing waits in a buffer when we die.
  std::string text = line + "\n";
  if (::write(STDOUT_FILENO, text.data(), text.size()) < 0) std::_Exit(3);
}

[[noreturn]] void run_child(const fs::path& file) {
  auto store = bl::open_progress_store(file);
  std::array<int, kCounters> counts{};
  for (int i = 0; i < kCounters; ++i) counts[i] = read_count(*store, i);
  say("open");
  for (long n = 0;; ++n) {
    const int i = static_cast<int>(n % kCounters);
    write_count(*store, i, ++counts[i]);
    say(std::to_string(i) + " " + std::to_string(counts[i]));
    if (n % kWritesPerCheckpoint == kWritesPerCheckpoint - 1) {
      say("backup");
      store->checkpoint();
      say("backed up");
    }
  }
}

// ---- The parent ----------------------------------------------------------------------------

struct Child {
  pid_t pid = 0;
  int out = -1;  // its acknowledgements
};

Child spawn_child(const std::string& self, const fs::path& file) {
  int fds[2];
  if (pipe(fds) != 0) {
    std::perror("pipe");
    std::exit(2);
  }
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, fds[1], STDOUT_FILENO);
  posix_spawn_file_actions_addclose(&actions, fds[0]);
  std::string tool = self, flag = "--child", path = file.string();
  char* argv[] = {tool.data(), flag.data(), path.data(), nullptr};
  Child child;
  if (posix_spawn(&child.pid, tool.c_str(), &actions, nullptr, argv, environ) != 0) {
    std::perror("posix_spawn");
    std::exit(2);
  }
  posix_spawn_file_actions_destroy(&actions);
  close(fds[1]);
  child.out = fds[0];
  return child;
}

struct Tally {
  long kills = 0;
  long acknowledged = 0;      // writes the children acknowledged
  long lost = 0;              // acknowledged writes a restart did not find
  long beyond = 0;            // values newer than the one write in flight: never written
  long corrupt = 0;           // store or backup files failing the integrity check
  long damage_reports = 0;    // restarts that found the store damaged and moved it aside
  long stuck = 0;             // children that never opened the store
  long before_open = 0;       // kills before the child had opened the store
  long during_backup = 0;     // kills while the child refreshed its backup
};

class Killer {
 public:
  Killer(std::string self, fs::path dir, unsigned seed) : self_(std::move(self)), dir_(std::move(dir)), rng_(seed) {}

  void kill_once(Tally& tally) {
    Child child = spawn_child(self_, file());
    // A quarter of the kills land while the child starts and opens the store, the rest while
    // it writes (and every 25 writes, refreshes its backup).
    const bool during_start = std::uniform_int_distribution<int>(0, 3)(rng_) == 0;
    const auto spawned = Clock::now();
    auto deadline = spawned + (during_start ? random_delay(start_estimate_) : kStartLimit);
    std::string pending;
    bool open = false;
    while (Clock::now() < deadline) {
      if (!read_some(child.out, deadline, pending)) break;  // the child died on its own
      if (!open && pending.find("open\n") != std::string::npos) {
        open = true;
        start_estimate_ = (start_estimate_ * 7 + (Clock::now() - spawned)) / 8;
        if (!during_start) deadline = Clock::now() + random_delay(std::chrono::milliseconds(10));
      }
    }
    if (!during_start && !open) {
      ++tally.stuck;
      std::fprintf(stderr, "store_killer: kill %ld: the child did not open the store within %lld s\n", tally.kills + 1,
                   static_cast<long long>(kStartLimit.count()));
    }
    ::kill(child.pid, SIGKILL);
    while (read_some(child.out, Clock::now() + std::chrono::seconds(10), pending)) {
    }
    close(child.out);
    int status = 0;
    waitpid(child.pid, &status, 0);
    if (!WIFSIGNALED(status)) std::fprintf(stderr, "store_killer: the child ended on its own (status %d)\n", status);
    ++tally.kills;
    if (!open) ++tally.before_open;
    if (pending.ends_with("backup\n")) ++tally.during_backup;
    count_acks(pending, tally);
    check_restart(tally);
  }

  fs::path file() const { return dir_ / "progress.db"; }

 private:
  std::chrono::nanoseconds random_delay(std::chrono::nanoseconds upto) {
    return std::chrono::nanoseconds(std::uniform_int_distribution<long>(0, upto.count())(rng_));
  }

  // Appends what the child wrote by `until`; false once the pipe is closed.
  static bool read_some(int fd, Clock::time_point until, std::string& into) {
    auto left = std::chrono::duration_cast<std::chrono::milliseconds>(until - Clock::now()).count();
    pollfd p{fd, POLLIN, 0};
    if (poll(&p, 1, static_cast<int>(std::max<long>(0, left))) <= 0) return true;
    char buffer[4096];
    ssize_t n = ::read(fd, buffer, sizeof buffer);
    if (n <= 0) return false;
    into.append(buffer, static_cast<size_t>(n));
    return true;
  }

  void count_acks(const std::string& text, Tally& tally) {
    size_t start = 0;
    for (size_t end; (end = text.find('\n', start)) != std::string::npos; start = end + 1) {
      int i = -1, count = 0;
      if (std::sscanf(text.c_str() + start, "%d %d", &i, &count) != 2 || i < 0 || i >= kCounters) continue;
      acked_[i] = std::max(acked_[i], count);
      ++tally.acknowledged;
    }
  }

  void check_restart(Tally& tally) {
    for (const fs::path& f : {file(), bl::backup_path(file())}) {
      if (!fs::exists(f)) continue;
      const std::string check = bl::testing::integrity_check_as_left(f, dir_ / "check");
      if (check != "ok") {
        ++tally.corrupt;
        std::fprintf(stderr, "store_killer: kill %ld left %s failing its integrity check: %s\n", tally.kills,
                     f.c_str(), check.c_str());
      }
    }
    bl::log::clear();
    auto store = bl::open_progress_store(file());
    if (bl::log::contains("damaged")) ++tally.damage_reports;
    for (int i = 0; i < kCounters; ++i) {
      const int found = read_count(*store, i);
      if (found < acked_[i]) {
        tally.lost += acked_[i] - found;
        std::fprintf(stderr, "store_killer: kill %ld: %s reads %d, but %d was acknowledged\n", tally.kills,
                     counter_key(i).c_str(), found, acked_[i]);
      } else if (found > acked_[i] + 1) {
        ++tally.beyond;
        std::fprintf(stderr, "store_killer: kill %ld: %s reads %d, but only %d was acknowledged\n", tally.kills,
                     counter_key(i).c_str(), found, acked_[i]);
      }
      // A write that landed without its acknowledgement counts from now on.
      acked_[i] = std::max(acked_[i], found);
    }
  }

  static constexpr std::chrono::seconds kStartLimit{60};

  std::string self_;
  fs::path dir_;
  std::mt19937 rng_;
  std::array<int, kCounters> acked_{};
  std::chrono::nanoseconds start_estimate_ = std::chrono::milliseconds(20);
};

fs::path make_temp_dir() {
  std::string pattern = (fs::temp_directory_path() / "buslane-kill-XXXXXX").string();
  if (!mkdtemp(pattern.data())) {
    std::perror("mkdtemp");
    std::exit(2);
  }
  return pattern;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc == 3 && std::strcmp(argv[1], "--child") == 0) run_child(argv[2]);

  long kills = 300;
  unsigned seed = std::random_device{}();
  fs::path dir;
  for (int i = 1; i + 1 < argc; i += 2) {
    const std::string flag = argv[i];
    if (flag == "--kills") kills = std::atol(argv[i + 1]);
    else if (flag == "--seed") seed = static_cast<unsigned>(std::strtoul(argv[i + 1], nullptr, 10));
    else if (flag == "--dir") dir = argv[i + 1];
    else {
      std::fprintf(stderr, "usage: store_killer [--kills N] [--seed S] [--dir DIR]\n");
      return 2;
    }
  }
  const bool own_dir = dir.empty();
  if (own_dir) dir = make_temp_dir();
  fs::create_directories(dir);
  bl::log::set_print_level(bl::log::Level::error);
  std::printf("store_killer: seed %u, store %s\n", seed, (dir / "progress.db").c_str());
  std::fflush(stdout);

  const std::string self = fs::canonical("/proc/self/exe").string();
  Killer killer(self, dir, seed);
  Tally tally;
  const auto began = Clock::now();
  while (tally.kills < kills) {
    killer.kill_once(tally);
    if (tally.kills % 1000 == 0)
      std::fprintf(stderr, "store_killer: %ld kills, %ld lost, %ld corrupt\n", tally.kills, tally.lost, tally.corrupt);
  }
  const double seconds = std::chrono::duration<double>(Clock::now() - began).count();
  std::printf("kills before the store was open %ld, during a backup refresh %ld; acknowledged writes %ld, values "
              "never written %ld, restarts that found damage %ld; %.1f s\n",
              tally.before_open, tally.during_backup, tally.acknowledged, tally.beyond, tally.damage_reports, seconds);
  std::printf("kills %ld, lost writes %ld, corrupt files %ld\n", tally.kills, tally.lost, tally.corrupt);
  const bool clean = tally.lost == 0 && tally.corrupt == 0 && tally.beyond == 0 && tally.stuck == 0 &&
                     tally.acknowledged > 0;
  if (own_dir && clean) fs::remove_all(dir);
  return clean ? 0 : 1;
}
