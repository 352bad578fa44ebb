/*
 * Records a non-fatal GoogleTest failure, so the test goes on afterwards.
 */
#include "test_failure.h"

#include <gtest/gtest.h>

namespace tarnellcd::test {

void failRunningTest(const std::string& what) { ADD_FAILURE() << what; }

} // namespace tarnellcd::test
