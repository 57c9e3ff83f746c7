#pragma once
// Put before every test file of an area's program (the unity build's code before each
// include, tests/CMakeLists.txt): Qt Test's main macros then register the test
// (test_registry.h) instead of defining main. The body is Qt Test's own main.
#include <QtTest/qtest.h>

#include "test_registry.h"

#undef QTEST_MAIN_WRAPPER
#define QTEST_MAIN_WRAPPER(TestObject, ...)                                                  \
  static int groupedTestMain_##TestObject(int argc, char *argv[]) {                         \
    TESTLIB_SELFCOVERAGE_START(#TestObject)                                                   \
    QT_PREPEND_NAMESPACE(QTest::Internal::callInitMain)<TestObject>();                        \
    __VA_ARGS__                                                                               \
    TestObject tc;                                                                            \
    QTEST_SET_MAIN_SOURCE_PATH                                                                \
    return QTest::qExec(&tc, argc, argv);                                                     \
  }                                                                                           \
  [[maybe_unused]] static const bool groupedTestAdded_##TestObject =                          \
      ::grouped_tests::add(__FILE__, &groupedTestMain_##TestObject);
