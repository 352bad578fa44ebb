/*
 * Serves the program's messages through one process-wide Translator. It is made at the first
 * lookup from the system's language, unless useLanguage has put one in place before; tr_, trn_ and
 * currentLanguage reach it through active(). A message without a translation, or a catalog that
 * cannot be read, gives the English source text. fill then sets values into the numbered places of
 * a text.
 */
#include "language/translate.h"

#include "language/plural_rule.h"

#include <cstdio>
#include <memory>
#include <mutex>

namespace tarnellcd::language {
namespace {

std::unique_ptr<Translator>& activeSlot()
{
    static std::unique_ptr<Translator> active;
    return active;
}

std::unique_ptr<Translator> loaded(Language language)
{
    auto translator = std::make_unique<Translator>(language);
    // Said in English because there is no catalog to translate it with; the translator is still
    // returned and answers with the source texts.
    if (!translator->failure().empty())
        std::fprintf(stderr,
                     "tarnellcd: the catalog of messages cannot be read (%s); messages are in "
                     "English\n",
                     translator->failure().c_str());
    return translator;
}

// The system's language unless one was chosen before the first text; once,
// whichever thread asks first.
const Translator& active()
{
    static std::once_flag chosen;
    std::call_once(chosen, [] {
        if (!activeSlot())
            activeSlot() = loaded(systemLanguage());
    });
    return *activeSlot();
}

} // namespace

Translator::Translator(Language language) : Translator(language, builtInCatalog(language)) {}

Translator::Translator(Language language, std::string_view mo) : m_language(language)
{
    // Empty bytes mean no catalog but also no failure, so nothing is reported.
    if (mo.empty())
        return;
    try {
        m_catalog = MoCatalog::parse(mo);
    } catch (const CatalogError& e) {
        m_failure = e.what();
    }
}

// The pointer is either the caller's msgid or one into this translator's catalog, and lives no
// longer than its source.
const char* Translator::text(const char* msgid) const
{
    if (!m_catalog)
        return msgid;
    const auto found = m_catalog->find(msgid);
    // Each message ends in the catalog's own NUL, kept by its std::string.
    return found ? found->data() : msgid;
}

std::string Translator::plural(const char* singular, const char* plural, unsigned long n) const
{
    if (m_catalog) {
        if (auto forms = m_catalog->forms(singular)) {
            const int wanted = pluralIndex(m_language, n);
            // Cuts one form off the front per round: for 5 in Polish index 2 is wanted, reached
            // after two cuts. When the entry has fewer forms than that, its last one is returned.
            for (int index = 0;; ++index) {
                const auto end = forms->find('\0');
                if (index == wanted || end == std::string_view::npos)
                    return std::string(forms->substr(0, end));
                forms = forms->substr(end + 1);
            }
        }
    }
    // The source texts are English, so the English rule picks between them whatever the language.
    return pluralIndex(Language::English, n) == 0 ? singular : plural;
}

// Call it before other threads ask for texts, as the slot is written outside the once-flag, and
// before a tr_ result is kept: replacing the translator frees the catalog such a pointer may lead
// into.
void useLanguage(Language language) { activeSlot() = loaded(language); }

Language currentLanguage() { return active().language(); }

} // namespace tarnellcd::language

namespace tarnellcd {

const char* tr_(const char* msgid) { return language::active().text(msgid); }

std::string trn_(const char* singular, const char* plural, unsigned long n)
{
    return language::active().plural(singular, plural, n);
}

std::string fill(std::string_view text, std::initializer_list<std::string_view> values)
{
    return fill(text, std::span<const std::string_view>(values.begin(), values.size()));
}

std::string fill(std::string_view text, std::span<const std::string_view> values)
{
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        // A single digit from 1 to 9 between braces; "{10}" is copied as plain text.
        if (text[i] == '{' && i + 2 < text.size() && text[i + 1] >= '1' && text[i + 1] <= '9' &&
            text[i + 2] == '}') {
            const auto index = static_cast<std::size_t>(text[i + 1] - '1');
            // A place without a value stays as written: "{3}" with two values remains "{3}".
            if (index < values.size()) {
                // Appended without being scanned again, so a value that itself contains "{1}" is
                // kept as it is.
                out += values[index];
                i += 2;
                continue;
            }
        }
        out += text[i];
    }
    return out;
}

} // namespace tarnellcd
