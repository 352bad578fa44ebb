/*
 * Turns a count into the index of its plural form; a language other than English takes the Polish
 * rule.
 */
#include "language/plural_rule.h"

#include "language/language_choice.h"

namespace tarnellcd::language {

int pluralIndex(Language language, unsigned long n)
{
    if (language == Language::English)
        return n == 1 ? 0 : 1;
    if (n == 1)
        return 0;
    const unsigned long ones = n % 10;
    const unsigned long tens = n % 100;
    // 22 gives 1, while 12 gives 2 because of its tens.
    return ones >= 2 && ones <= 4 && (tens < 10 || tens >= 20) ? 1 : 2;
}

} // namespace tarnellcd::language
