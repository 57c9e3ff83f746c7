#pragma once

// One fixed piece of work that tells how fast the machine runs this thread just now: a copy
// of a 1 MiB buffer and a hash over every cache line of the copy (memory and arithmetic,
// as a frame's work is). On a steady machine every pass costs about the same CPU time; a
// pass that costs several times its median, with nothing else on the thread, is the machine
// (the host, or whatever shares the physical core or its memory) slowing the thread down.
#include <cstdint>
#include <cstring>
#include <vector>

namespace bench {

class MachinePass {
 public:
  MachinePass() : _a(1 << 20), _b(1 << 20) {
    for (size_t i = 0; i < _a.size(); ++i) _a[i] = uint8_t(i * 131);
  }
  void run() {
    std::memcpy(_b.data(), _a.data(), _a.size());
    uint64_t h = _sink;
    for (size_t i = 0; i < _b.size(); i += 64) h = h * 1099511628211ULL + _b[i];
    _sink = h;
    // The next pass copies a changed buffer: nothing of it can be left out.
    _a[h % _a.size()] ^= 1;
  }
  uint64_t checksum() const { return _sink; }

 private:
  std::vector<uint8_t> _a, _b;
  uint64_t _sink = 0;
};

}  // namespace bench
