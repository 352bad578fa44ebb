#pragma once

#include <string>

namespace tarnellcd::test {

// Fails the test that is running with `what`, in whichever framework runs
// it (each test program links the one of its own).
void failRunningTest(const std::string& what);

} // namespace tarnellcd::test
