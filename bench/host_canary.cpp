// The machine's own steadiness, beside a benchmark: the same small piece of work (a pass over a
// 1 MiB buffer and some arithmetic on it), run again and again on its own core, each timed in
// the thread's CPU time. On a steady machine every pass costs about the same; a pass that costs
// many times its median, with nothing else on the core, is the machine (the host, or whatever
// shares the physical core or its memory) slowing the thread down. Its times are the monotonic
// clock's, as the benchmarks' traced frames are, so the two can be laid side by side.
//
// Printed: the passes' median, 99.9th percentile and slowest CPU time, then every stretch in
// which passes took more than `factor` times the median (start, end, passes, the slowest).
//
// Run: host_canary <seconds> [factor]   (pin it: taskset -c <core> host_canary 600)
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <vector>

#include "machine_pass.h"

namespace {

double nowSeconds(clockid_t clock) {
  timespec ts{};
  clock_gettime(clock, &ts);
  return double(ts.tv_sec) + double(ts.tv_nsec) / 1e9;
}

struct Pass {
  double at;     // monotonic seconds at its start
  double cpuMs;  // the thread's CPU time it took
};

}  // namespace

int main(int argc, char **argv) {
  const double seconds = argc > 1 ? std::atof(argv[1]) : 60;
  const double factor = argc > 2 ? std::atof(argv[2]) : 4;
  bench::MachinePass pass;
  std::vector<Pass> passes;
  passes.reserve(size_t(seconds * 2000));
  const double end = nowSeconds(CLOCK_MONOTONIC) + seconds;
  while (true) {
    const double at = nowSeconds(CLOCK_MONOTONIC);
    if (at >= end) break;
    const double cpu = nowSeconds(CLOCK_THREAD_CPUTIME_ID);
    pass.run();
    passes.push_back({at, (nowSeconds(CLOCK_THREAD_CPUTIME_ID) - cpu) * 1e3});
  }
  if (passes.empty()) return 1;
  std::vector<double> ms;
  ms.reserve(passes.size());
  for (const Pass &p : passes) ms.push_back(p.cpuMs);
  std::sort(ms.begin(), ms.end());
  const double median = ms[ms.size() / 2];
  const double p999 = ms[std::min(ms.size() - 1, size_t(double(ms.size()) * 0.999))];
  std::printf("host canary: %zu passes over %.0f s; CPU per pass: median %.3f ms, 99.9th %.3f ms, slowest %.3f ms\n",
              passes.size(), seconds, median, p999, ms.back());
  // Stretches of slow passes: one goes on while the next slow pass is within 50 ms.
  int stretches = 0;
  for (size_t i = 0; i < passes.size();) {
    if (passes[i].cpuMs <= median * factor) {
      ++i;
      continue;
    }
    size_t j = i, count = 0;
    double slowest = 0, last = passes[i].at;
    for (; j < passes.size() && passes[j].at - last < 0.05; ++j) {
      if (passes[j].cpuMs > median * factor) {
        ++count;
        slowest = std::max(slowest, passes[j].cpuMs);
        last = passes[j].at;
      }
    }
    ++stretches;
    std::printf("  slow stretch at %.6f to %.6f s: %zu passes over %.0fx the median, the slowest %.3f ms (%.1fx)\n",
                passes[i].at, last, count, factor, slowest, slowest / median);
    i = j;
  }
  std::printf("slow stretches: %d (checksum %llu)\n", stretches, static_cast<unsigned long long>(pass.checksum() % 10));
  return 0;
}
