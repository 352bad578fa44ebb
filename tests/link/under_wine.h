#pragma once

namespace tarnellcd::test {

// Whether this Windows program runs under Wine (which runs the tests for
// Windows here) rather than on Windows; never on other systems.
bool underWine();

} // namespace tarnellcd::test
