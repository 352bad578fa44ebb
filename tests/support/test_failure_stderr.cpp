#include "test_failure.h"

#include <cstdio>

namespace tarnellcd::test {

// For measurements, which have no test to fail: said where they print.
void failRunningTest(const std::string& what) { std::fprintf(stderr, "%s\n", what.c_str()); }

} // namespace tarnellcd::test
