// Child process for the kill test: opens the store at argv[1], writes argv[2] values (ints and
// floats alternately, under "k<i>"), prints "ack <n>" after each write has returned, then waits
// to be killed.
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "platform/store/progress_store.h"

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: store_writer <store file> <count>\n");
    return 2;
  }
  auto store = bl::open_progress_store(argv[1]);
  const int count = std::atoi(argv[2]);
  for (int i = 0; i < count; ++i) {
    const std::string key = "k" + std::to_string(i);
    if (i % 2 == 0)
      store->set_int(key, i * 3 + 1);
    else
      store->set_float(key, static_cast<float>(i) * 0.5f);
    std::printf("ack %d\n", i + 1);
    std::fflush(stdout);
  }
  for (;;) pause();
}
