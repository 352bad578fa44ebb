#pragma once

// The language the programs a test starts speak: they take this process's
// environment. Each test that reads their texts says which it reads.

#include <cstdlib>

namespace tarnellcd::test {

inline void consoleInEnglish()
{
    ::unsetenv("LANGUAGE");
    ::setenv("LC_ALL", "C", 1);
}

inline void consoleInPolish()
{
    ::unsetenv("LANGUAGE");
    ::setenv("LC_ALL", "pl_PL.UTF-8", 1);
}

// English texts, Polish numbers: the separator a Polish window reads
// decimals with (LC_NUMERIC), the messages of the C locale.
inline void consoleInEnglishWithPolishNumbers()
{
    ::unsetenv("LC_ALL");
    ::unsetenv("LANGUAGE");
    ::setenv("LC_NUMERIC", "pl_PL.UTF-8", 1);
    ::setenv("LC_MESSAGES", "C", 1);
    ::setenv("LANG", "pl_PL.UTF-8", 1);
}

} // namespace tarnellcd::test
