#include "harnesses.h"
#include "language/translate.h"

#include <cstdlib>
#include <string>

namespace tarnellcd::fuzz {

int moCatalog(const std::uint8_t* data, std::size_t size)
{
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    try {
        const language::MoCatalog catalog = language::MoCatalog::parse(bytes);
        if (catalog.pluralCount() < 1)
            std::abort();
    } catch (const language::CatalogError& e) {
        if (std::string(e.what()).empty())
            std::abort();
    }
    // Read as the Polish catalog, whatever it holds: every text comes back
    // as a text, its own where the catalog is refused.
    const language::Translator polish(language::Language::Polish, bytes);
    if (polish.text("no reply") == nullptr)
        std::abort();
    for (const unsigned long n : {0UL, 1UL, 2UL, 5UL, 22UL})
        (void)polish.plural("{1} byte", "{1} bytes", n);
    if (!polish.failure().empty() && std::string(polish.text("no reply")) != "no reply")
        std::abort();
    return 0;
}

} // namespace tarnellcd::fuzz
