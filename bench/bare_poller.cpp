// The reference that bench/program_cpu.sh measures the program against: a bare loop doing the
// program's polling (the three measurement queries, each reply read to its line feed, woken by
// every byte) on the same simulated line, as fast as the line lets it.  What it costs is what a
// poller at least costs on this machine: each received byte wakes it, as it wakes the program's
// serial event thread.
//
//   bare_poller DEVICE BAUD SECONDS
//
// Prints its share of a core (user and system time over the run), the reply bytes a second and
// the CPU per 100 reply bytes, in program_cpu.sh's words.
#include <sys/resource.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "app/Commands.h"
#include "platform/os/comm/PtyPair.h"
#include "platform/os/comm/TtyDevice.h"

namespace {

double CpuSeconds() {
  rusage u{};
  getrusage(RUSAGE_SELF, &u);
  return double(u.ru_utime.tv_sec + u.ru_stime.tv_sec) + double(u.ru_utime.tv_usec + u.ru_stime.tv_usec) / 1e6;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 4) {
    std::fprintf(stderr, "usage: bare_poller DEVICE BAUD SECONDS\n");
    return 2;
  }
  const long baud = std::atol(argv[2]);
  const int seconds = std::atoi(argv[3]);
  int error = 0;
  auto device = TTtyDevice::Open(argv[1], error);
  TLineSettings line;
  line.BaudRate = uint32_t(baud);
  if (baud <= 0 || seconds <= 0 || !device || device->Configure(line) != 0) {
    std::fprintf(stderr, "bare_poller: cannot open %s at %s baud\n", argv[1], argv[2]);
    return 1;
  }
  const int fd = device->Descriptor();
  const double cpu0 = CpuSeconds();
  const auto start = std::chrono::steady_clock::now();
  const auto end = start + std::chrono::seconds(seconds);
  long long bytes = 0;
  std::string reply;
  while (std::chrono::steady_clock::now() < end)
    for (const char* q : {kMeasVoltQuery, kMeasCurrQuery, kMeasDvmQuery}) {
      if (!BareRoundTrip(fd, q, reply, 1000)) {
        std::fprintf(stderr, "bare_poller: no reply to %s", q);
        return 1;
      }
      bytes += (long long)reply.size();
    }
  const double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  const double cpu = CpuSeconds() - cpu0;
  std::printf("bare poller %.1f %%  reply bytes/s %.0f  CPU per 100 reply bytes %.2f ms\n", cpu * 100 / wall,
              double(bytes) / wall, bytes ? cpu * 1000 * 100 / double(bytes) : 0.0);
  return 0;
}
