/*
 * Answers systemLanguage from the process environment, read with std::getenv.
 */
#include "language/language_choice.h"

#include <cstdlib>

namespace tarnellcd::language {

Language systemLanguage()
{
    return languageOfEnvironment([](const char* name) { return std::getenv(name); });
}

} // namespace tarnellcd::language
