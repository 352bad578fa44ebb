#include "language/language_choice.h"

#include <windows.h>

namespace tarnellcd::language {

// The language of the user's interface, not of the number format: a
// Polish Windows set to English formats still speaks English to them.
Language systemLanguage()
{
    return PRIMARYLANGID(GetUserDefaultUILanguage()) == LANG_POLISH ? Language::Polish
                                                                    : Language::English;
}

} // namespace tarnellcd::language
