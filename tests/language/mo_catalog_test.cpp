/*
 * Reads gettext catalogs from fixture files and from the one built in, and checks what reaches the
 * user. MoCatalog is tested directly for lookups in both byte orders, and Translator on top of it
 * for the fallback to the source text, including when the catalog is damaged. The last test covers
 * fill, which puts values into the texts found.
 */
#include "language/mo_catalog.h"
#include "language/translate.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>

using namespace tarnellcd;
using namespace tarnellcd::language;

namespace {

// A missing file fails the test but does not stop it: the caller then gets an empty string.
std::string fixture(const std::string& order)
{
    const std::string path = std::string(TARNELLCD_FIXTURES) + "/fixture-" + order + ".mo";
    std::ifstream in(path, std::ios::binary);
    EXPECT_TRUE(in) << "no fixture " << path;
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// `bytes` with `from` written over by `to`, of the same length, so that
// nothing else moves.
std::string overwritten(std::string bytes, const std::string& from, const std::string& to)
{
    // The replacement happens only where the text was found, since replace throws on npos. Equal
    // lengths are up to the caller; a longer text would shift the offsets the catalog stores.
    const auto at = bytes.find(from);
    EXPECT_NE(at, std::string::npos) << "no " << from;
    if (at != std::string::npos)
        bytes.replace(at, from.size(), to);
    return bytes;
}

class ByteOrder : public testing::TestWithParam<const char*> {};

} // namespace

TEST_P(ByteOrder, ReadsMessagesPluralsAndContexts)
{
    const MoCatalog catalog = MoCatalog::parse(fixture(GetParam()));
    EXPECT_EQ(catalog.find("no reply"), "brak odpowiedzi");
    EXPECT_EQ(catalog.find("{1} character"), "{1} znak");
    // The forms are held together by NUL bytes, so the length must be given or the view would end
    // at the first one: 8 + 1 + 9 + 1 + 11 = 30, with ó taking two bytes in UTF-8.
    EXPECT_EQ(catalog.forms("{1} character"),
              std::string_view("{1} znak\0{1} znaki\0{1} znaków", 30));
    // Gettext joins a context to its message with the byte 0x04. The same word without its context
    // is a different key and is not found.
    EXPECT_EQ(catalog.find("door\x04open"), "otwarte");
    EXPECT_EQ(catalog.find("open"), std::nullopt);
    EXPECT_EQ(catalog.find("untranslated"), std::nullopt); // msgfmt leaves it out
    EXPECT_EQ(catalog.pluralCount(), 3);
}

INSTANTIATE_TEST_SUITE_P(Fixture, ByteOrder, testing::Values("little", "big"));

TEST(Translator, MissingMessagesFallBackToTheSourceText)
{
    const Translator polish(Language::Polish, fixture("little"));
    ASSERT_EQ(polish.failure(), "");
    EXPECT_STREQ(polish.text("no reply"), "brak odpowiedzi");
    EXPECT_STREQ(polish.text("port lost"), "port lost");
    // 22 picks the second Polish form. The message below is not in the catalog, so there the
    // English rule decides between the two source texts instead.
    EXPECT_EQ(polish.plural("{1} character", "{1} characters", 22), "{1} znaki");
    EXPECT_EQ(polish.plural("{1} byte", "{1} bytes", 22), "{1} bytes");
    EXPECT_EQ(polish.plural("{1} byte", "{1} bytes", 1), "{1} byte");
}

// A catalog cut anywhere, or not a catalog, is refused with its reason, and
// the texts stay English.
TEST(Translator, DamagedCatalogsLeaveEnglish)
{
    const std::string whole = fixture("little");
    struct Damage {
        std::string bytes;
        const char* reason;
    };
    // The cuts fall inside the 28-byte header, just after it, and near the end. The bytes written
    // at offset 8 are the little-endian count of messages, 0xFFFFFFF0 = 4294967280, far more than
    // the file holds. Both plural texts are 18 characters long, as overwritten needs.
    const Damage damages[] = {
        {whole.substr(0, 20), "cut short: 20 bytes"},
        {whole.substr(0, 40), "cut short"},
        {whole.substr(0, whole.size() - 10), "cut short"},
        {"not a catalog at all, just some text", "magic number"},
        {'x' + whole.substr(1), "magic number"},
        {whole.substr(0, 8) + "\xf0\xff\xff\xff" + whole.substr(12), "a table of 4294967280"},
        {overwritten(whole, "nplurals=3; plural", "nplurals=999999999"), "plural forms"},
    };
    for (const Damage& damage : damages) {
        // Translator keeps the error as text and goes on in English, where parse throws for the
        // same bytes.
        const Translator polish(Language::Polish, damage.bytes);
        EXPECT_NE(polish.failure().find(damage.reason), std::string::npos)
            << damage.bytes.size() << " bytes: " << polish.failure();
        EXPECT_STREQ(polish.text("no reply"), "no reply");
        EXPECT_THROW(MoCatalog::parse(damage.bytes), CatalogError);
    }
}

// The catalog built into the programs reads, and speaks Polish.
TEST(Translator, BuiltInPolishCatalogReads)
{
    // Without bytes of its own the Translator uses the built-in catalog.
    const Translator polish(Language::Polish);
    EXPECT_EQ(polish.failure(), "");
    EXPECT_STREQ(polish.text("Options"), "Opcje");
    EXPECT_STREQ(Translator(Language::English).text("Options"), "Options");
}

TEST(Fill, PutsValuesWhereTheTextNamesThem)
{
    EXPECT_EQ(fill("{2} przed {1}", {"a", "b"}), "b przed a");
    EXPECT_EQ(fill("{1}{1}", {"x"}), "xx");
    // With one value given, {3} has nothing to stand for it and {x} is no number, so both stay as
    // written.
    EXPECT_EQ(fill("{3} and {x}", {"a"}), "{3} and {x}");
    EXPECT_EQ(fill("ends {", {"a"}), "ends {");
}
