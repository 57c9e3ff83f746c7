#pragma once
// The test files of an area are built into one program (tests/CMakeLists.txt). Each file's
// QTEST_MAIN / QTEST_GUILESS_MAIN registers its test here, under the file's name (tst_x),
// instead of defining main; the program's main (test_main.cpp) runs the one its first
// argument names. CTest starts the program once per test, so every test keeps a process,
// an application object and an environment of its own.
#include <map>
#include <string>

namespace grouped_tests {

using Entry = int (*)(int argc, char *argv[]);

inline std::map<std::string, Entry> &registry() {
  static std::map<std::string, Entry> entries;
  return entries;
}

// `file` is the test file's __FILE__: ".../tst_x.cpp" registers "tst_x".
inline bool add(const char *file, Entry entry) {
  std::string name(file);
  if (const auto slash = name.find_last_of("/\\"); slash != std::string::npos)
    name.erase(0, slash + 1);
  if (const auto dot = name.rfind('.'); dot != std::string::npos)
    name.erase(dot);
  registry().emplace(std::move(name), entry);
  return true;
}

}  // namespace grouped_tests
