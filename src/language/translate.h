#pragma once

#include "language/language_choice.h"
#include "language/mo_catalog.h"

#include <initializer_list>
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace tarnellcd {

// A text for people in the language chosen (language::useLanguage), looked
// up by its English source text; the source text itself where the catalog
// lacks it. The marks xgettext extracts (--keyword=tr_ --keyword=trn_:1,2).
// The pointer stays valid until the language is chosen again.
const char* tr_(const char* msgid);
// The form of a count's text the language's plural rule takes ("1 znak",
// "22 znaki", "25 znaków"); `singular` or `plural` by the English rule where
// the catalog lacks it. Put the count in with fill().
std::string trn_(const char* singular, const char* plural, unsigned long n);
// Marks a text kept in a table for the catalog; tr_() translates it where used.
constexpr const char* N_(const char* text) { return text; }

// `text` with {1}, {2}, ... {9} replaced by `values` in that order, so a
// translation can put them where its sentence needs them. A number past the
// values given stays as written.
std::string fill(std::string_view text, std::initializer_list<std::string_view> values);
std::string fill(std::string_view text, std::span<const std::string_view> values);

} // namespace tarnellcd

namespace tarnellcd::language {

// One language's texts: its catalog read from `mo` (the program's own,
// built in, when none is given). A catalog that cannot be read leaves the
// English source texts, and failure() says why.
class Translator {
  public:
    explicit Translator(Language language);
    Translator(Language language, std::string_view mo);

    const char* text(const char* msgid) const;
    std::string plural(const char* singular, const char* plural, unsigned long n) const;
    Language language() const { return m_language; }
    const std::string& failure() const { return m_failure; }

  private:
    Language m_language;
    std::optional<MoCatalog> m_catalog;
    std::string m_failure;
};

// The programs' texts from now on: the console chooses the system's
// language (the default, taken at the first text), the windows Polish.
// Choose before other threads start.
void useLanguage(Language language);
Language currentLanguage();

// The compiled catalog built into the programs (empty for English, whose
// texts are the source texts).
std::string_view builtInCatalog(Language language);

} // namespace tarnellcd::language
