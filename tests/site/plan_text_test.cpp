#include "site/plan_text.h"

#include <gtest/gtest.h>

#include <string>

namespace tarnellcd {
namespace {

struct Encoded {
    const char* name;
    // UTF-16 rows with zero bytes give their length, as a zero would end the literal early. The
    // malformed row splits its literal before B, because \xC5B would be one escape; FF and C5 then
    // give one U+FFFD each.
    std::string bytes;
    // A surrogate pair is one character here: D83D DE00 gives U+1F600.
    std::string utf8;
    std::string encoding; // as people are told it
};

// "Łódź" and others as editors, spreadsheets and consoles save them.
const Encoded kEncoded[] = {
    {"ascii_is_utf8", "adres;nazwa\r\n3;Brama\r\n", "adres;nazwa\r\n3;Brama\r\n", "UTF-8"},
    {"empty_is_utf8", "", "", "UTF-8"},
    {"utf8_polish", "\xC5\x81\xC3\xB3\x64\xC5\xBA", "Łódź", "UTF-8"},
    {"utf8_with_mark", "\xEF\xBB\xBF\xC5\x81\xC3\xB3\x64\xC5\xBA", "Łódź",
     "UTF-8 (ze znacznikiem BOM)"},
    {"utf8_with_mark_keeps_what_1250_lacks", "\xEF\xBB\xBF\xC5\x9C", "Ŝ",
     "UTF-8 (ze znacznikiem BOM)"},
    {"utf8_with_mark_malformed_bytes",
     "\xEF\xBB\xBF"
     "A\xFF\xC5"
     "B",
     "A\uFFFD\uFFFDB", "UTF-8 (ze znacznikiem BOM)"},
    {"utf16le_polish", std::string("\xFF\xFE\x41\x01\xF3\x00\x64\x00\x7A\x01", 10), "Łódź",
     "UTF-16LE"},
    {"utf16be_polish", std::string("\xFE\xFF\x01\x41\x00\xF3\x00\x64\x01\x7A", 10), "Łódź",
     "UTF-16BE"},
    {"utf16le_surrogate_pair", std::string("\xFF\xFE\x3D\xD8\x00\xDE\x41\x00", 8), "\U0001F600A",
     "UTF-16LE"},
    {"utf16be_surrogate_pair", std::string("\xFE\xFF\xD8\x3D\xDE\x00\x00\x41", 8), "\U0001F600A",
     "UTF-16BE"},
    {"utf16le_odd_last_byte", std::string("\xFF\xFE\x41\x00\x42", 5), "A\uFFFD", "UTF-16LE"},
    {"utf16le_high_surrogate_alone", std::string("\xFF\xFE\x3D\xD8\x41\x00", 6), "\uFFFDA",
     "UTF-16LE"},
    {"utf16le_high_surrogate_last", std::string("\xFF\xFE\x41\x00\x3D\xD8", 6), "A\uFFFD",
     "UTF-16LE"},
    {"utf16le_low_surrogate_alone", std::string("\xFF\xFE\x00\xDE\x41\x00", 6), "\uFFFDA",
     "UTF-16LE"},
    {"utf16le_nothing_after_mark", "\xFF\xFE", "", "UTF-16LE"},
    // Windows-1250 capitals in pairs are valid UTF-8 by accident: "ÓŁ" reads
    // as "ӣ", "ĘŻ" as "ʯ", "ĘŚ" as "ʌ", none of which Windows-1250 has.
    {"windows_1250_capitals_polnoc", "\x50\xD3\xA3\x4E\x4F\x43", "PÓŁNOC", "Windows-1250"},
    {"windows_1250_capitals_ksiezyc", "KSI\xCA\xAFYC", "KSIĘŻYC", "Windows-1250"},
    {"windows_1250_capitals_ges", "G\xCA\x8C", "GĘŚ", "Windows-1250"},
    {"windows_1250_polish", "\xA3\xF3\x64\x9F", "Łódź", "Windows-1250"},
    {"windows_1250_undefined_byte", "A\x81\xB9", "A\uFFFDą", "Windows-1250"},
    // Without a mark, a two-byte letter Windows-1250 lacks reads as it...
    {"utf8_letter_1250_lacks", "\xC5\x9C", "Ĺś", "Windows-1250"},
    // ...but a character beyond two bytes is UTF-8's alone (LibreOffice's
    // default save), and so is a text whose Windows-1250 reading has a byte
    // it leaves undefined ("−" is E2 88 92).
    {"utf8_minus_sign_among_polish", "Żółta brama −", "Żółta brama −", "UTF-8"},
    {"utf8_check_mark", "Brama ✓", "Brama ✓", "UTF-8"},
    {"utf8_letter_1250_lacks_beside_undefined_byte", "Ŝtefan −", "Ŝtefan −", "UTF-8"},
};

class PlanEncodings : public testing::TestWithParam<Encoded> {};

TEST_P(PlanEncodings, AreToldAndReadAsUtf8)
{
    const PlanText text = decodePlan(GetParam().bytes);
    EXPECT_EQ(text.utf8, GetParam().utf8);
    EXPECT_EQ(encodingName(text.encoding), GetParam().encoding);
    // The call that returns just the text must agree with the full decoding.
    EXPECT_EQ(planUtf8(GetParam().bytes), GetParam().utf8);
}

INSTANTIATE_TEST_SUITE_P(Files, PlanEncodings, testing::ValuesIn(kEncoded),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
} // namespace tarnellcd
