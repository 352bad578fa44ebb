/*
 * Prints the broken property on stderr, then aborts, so the run ends there.
 */
#include "fuzz_input.h"

#include <cstdio>
#include <cstdlib>

namespace tarnellcd::fuzz {

void broken(const char* property)
{
    std::fprintf(stderr, "property broken: %s\n", property);
    std::abort();
}

} // namespace tarnellcd::fuzz
