// The main of an area's test program: runs the test its first argument names (tst_x) with
// the remaining arguments, as that test's own program would have run them.
#include <cstdio>
#include <vector>

#include "test_registry.h"

int main(int argc, char *argv[]) {
  const auto &tests = grouped_tests::registry();
  const auto found = argc > 1 ? tests.find(argv[1]) : tests.end();
  if (found == tests.end()) {
    std::fprintf(stderr, "usage: %s <test> [Qt Test arguments]\ntests:\n", argv[0]);
    for (const auto &entry : tests)
      std::fprintf(stderr, "  %s\n", entry.first.c_str());
    return 2;
  }
  std::vector<char *> args{argv[0]};
  args.insert(args.end(), argv + 2, argv + argc);
  args.push_back(nullptr);
  int count = argc - 1;
  return found->second(count, args.data());
}
