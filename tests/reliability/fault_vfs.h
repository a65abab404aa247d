#pragma once
// A SQLite VFS over the default one whose reads, writes and syncs fail on demand, the way a full
// disk or a dying device fails them. Permissions would not do: the tests may run as root.
//
// Every call of each operation is counted from the last reset(), on every file opened through
// the VFS (the store, its -wal, its backup and their journals), so a test can run a session once
// to count its writes and then fail exactly the Nth one.
//
//   bl::testing::FaultVfs::reset();
//   bl::testing::FaultVfs::fail(FaultOp::write, 5, FaultVfs::kForever, SQLITE_FULL);  // 5th write on
//   auto store = bl::open_progress_store(file, {bl::testing::FaultVfs::name()});
#include <sqlite3.h>

#include <array>
#include <climits>
#include <cstddef>
#include <cstdio>
#include <cstdlib>

namespace bl::testing {

enum class FaultOp { read, write, sync };

class FaultVfs {
 public:
  static constexpr int kForever = INT_MAX;

  // The VFS's registered name, for ProgressStoreOptions::sqlite_vfs (registers it on first use).
  static const char* name();
  // Calls number `first` to `last` of `op` (1-based, counted since the last reset) fail with `error`.
  static void fail(FaultOp op, int first, int last, int error) { rule(op) = {first, last, error}; }
  // The next `count` calls of `op` fail with `error`.
  static void fail_next(FaultOp op, int count, int error) {
    const int done = state(op).calls;
    fail(op, done + 1, count >= kForever - done ? kForever : done + count, error);
  }
  // No faults, and every count back at zero.
  static void reset() { table() = {}; }
  // Calls of `op` since the last reset, and how many of them failed.
  static int calls(FaultOp op) { return state(op).calls; }
  static int failures(FaultOp op) { return state(op).failures; }

  // Counts one call of `op`; the error it must fail with, or SQLITE_OK to let it through.
  static int next(FaultOp op) {
    State& s = state(op);
    const int number = ++s.calls;
    if (s.rule.first == 0 || number < s.rule.first || number > s.rule.last) return SQLITE_OK;
    ++s.failures;
    return s.rule.error;
  }

 private:
  struct Rule {
    int first = 0;  // 0: nothing fails
    int last = 0;
    int error = SQLITE_OK;
  };
  struct State {
    Rule rule;
    int calls = 0;
    int failures = 0;
  };
  static std::array<State, 3>& table() {
    static std::array<State, 3> t;
    return t;
  }
  static State& state(FaultOp op) { return table()[static_cast<std::size_t>(op)]; }
  static Rule& rule(FaultOp op) { return state(op).rule; }
};

namespace fault_vfs_detail {

struct FaultFile {
  sqlite3_file base;
  sqlite3_file* real;
};
inline sqlite3_file* real(sqlite3_file* f) { return reinterpret_cast<FaultFile*>(f)->real; }

inline const sqlite3_io_methods kFaultIo = {
    3,
    [](sqlite3_file* f) { return real(f)->pMethods->xClose(real(f)); },
    [](sqlite3_file* f, void* b, int n, sqlite3_int64 o) {
      int rc = FaultVfs::next(FaultOp::read);
      return rc != SQLITE_OK ? rc : real(f)->pMethods->xRead(real(f), b, n, o);
    },
    [](sqlite3_file* f, const void* b, int n, sqlite3_int64 o) {
      int rc = FaultVfs::next(FaultOp::write);
      return rc != SQLITE_OK ? rc : real(f)->pMethods->xWrite(real(f), b, n, o);
    },
    [](sqlite3_file* f, sqlite3_int64 size) { return real(f)->pMethods->xTruncate(real(f), size); },
    [](sqlite3_file* f, int flags) {
      int rc = FaultVfs::next(FaultOp::sync);
      return rc != SQLITE_OK ? rc : real(f)->pMethods->xSync(real(f), flags);
    },
    [](sqlite3_file* f, sqlite3_int64* size) { return real(f)->pMethods->xFileSize(real(f), size); },
    [](sqlite3_file* f, int lock) { return real(f)->pMethods->xLock(real(f), lock); },
    [](sqlite3_file* f, int lock) { return real(f)->pMethods->xUnlock(real(f), lock); },
    [](sqlite3_file* f, int* out) { return real(f)->pMethods->xCheckReservedLock(real(f), out); },
    [](sqlite3_file* f, int op, void* arg) { return real(f)->pMethods->xFileControl(real(f), op, arg); },
    [](sqlite3_file* f) { return real(f)->pMethods->xSectorSize(real(f)); },
    [](sqlite3_file* f) { return real(f)->pMethods->xDeviceCharacteristics(real(f)); },
    [](sqlite3_file* f, int page, int size, int extend, void volatile** out) {
      return real(f)->pMethods->xShmMap(real(f), page, size, extend, out);
    },
    [](sqlite3_file* f, int offset, int n, int flags) { return real(f)->pMethods->xShmLock(real(f), offset, n, flags); },
    [](sqlite3_file* f) { real(f)->pMethods->xShmBarrier(real(f)); },
    [](sqlite3_file* f, int del) { return real(f)->pMethods->xShmUnmap(real(f), del); },
    [](sqlite3_file* f, sqlite3_int64 o, int n, void** out) { return real(f)->pMethods->xFetch(real(f), o, n, out); },
    [](sqlite3_file* f, sqlite3_int64 o, void* p) { return real(f)->pMethods->xUnfetch(real(f), o, p); },
};

}  // namespace fault_vfs_detail

inline const char* FaultVfs::name() {
  using namespace fault_vfs_detail;
  static sqlite3_vfs vfs = [] {
    sqlite3_vfs* base = sqlite3_vfs_find(nullptr);
    sqlite3_vfs v = *base;  // every other method works unchanged on the same files
    v.zName = "buslane_fault";
    v.pNext = nullptr;
    v.pAppData = base;
    v.szOsFile = static_cast<int>(sizeof(FaultFile)) + base->szOsFile;
    v.xOpen = [](sqlite3_vfs* self, const char* name, sqlite3_file* f, int flags, int* out) {
      auto* file = reinterpret_cast<FaultFile*>(f);
      file->real = reinterpret_cast<sqlite3_file*>(file + 1);
      auto* under = static_cast<sqlite3_vfs*>(self->pAppData);
      int rc = under->xOpen(under, name, file->real, flags, out);
      file->base.pMethods = rc == SQLITE_OK && file->real->pMethods ? &kFaultIo : nullptr;
      return rc;
    };
    return v;
  }();
  static const bool registered = sqlite3_vfs_register(&vfs, 0) == SQLITE_OK;
  if (!registered) {
    std::fprintf(stderr, "FaultVfs: SQLite refused to register the VFS\n");
    std::abort();
  }
  return vfs.zName;
}

}  // namespace bl::testing
