/*
 * Marks the running Qt test function failed without leaving it.
 */
#include "test_failure.h"

#include <QTest>

namespace tarnellcd::test {

void failRunningTest(const std::string& what) { QTest::qFail(what.c_str(), __FILE__, __LINE__); }

} // namespace tarnellcd::test
