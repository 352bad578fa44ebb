#pragma once

#include <string>
#include <string_view>

namespace tarnellcd {

// How a plan file's bytes were read.
enum class PlanEncoding {
    Utf8,
    Utf8WithMark,
    Utf16Le,
    Utf16Be,
    Windows1250,
};

struct PlanText {
    std::string utf8; // well-formed UTF-8 whatever the bytes were
    PlanEncoding encoding = PlanEncoding::Utf8;
    // Where the bytes were well-formed UTF-8 too but read as Windows-1250:
    // the letter UTF-8 would have read that Windows-1250 lacks.
    std::string utf8Letter;
};

// A plan file's bytes as UTF-8. A byte order mark decides: UTF-8 (EF BB BF),
// UTF-16LE (FF FE, what Windows PowerShell 5.1's `>` writes) or UTF-16BE
// (FE FF). Without one, text that is not well-formed UTF-8 is Windows-1250
// (what a spreadsheet on a Polish Windows saves as "CSV"). Well-formed UTF-8
// is Windows-1250 only where it holds a two-byte character (U+0080-U+07FF)
// that Windows-1250 lacks, which is how pairs of Windows-1250 capitals read
// ("ÓŁ" as "ӣ"), and where every byte has a Windows-1250 character; otherwise
// it is UTF-8, so a "−" or "✓" among Polish names keeps them. A malformed
// UTF-8 sequence after a mark, an unpaired UTF-16 surrogate, an odd last byte
// and a byte Windows-1250 leaves undefined each become U+FFFD. Never throws.
PlanText decodePlan(std::string_view bytes);

// decodePlan's text alone.
std::string planUtf8(std::string_view bytes);

// The encoding as people are told it: "UTF-8", "UTF-8 (ze znacznikiem
// BOM)", "UTF-16LE", "UTF-16BE", "Windows-1250".
std::string encodingName(PlanEncoding encoding);

// A header folded for matching: lower case, Polish letters without their
// marks, only letters and digits kept ("Opóźnienie transmisji:" gives
// "opoznienietransmisji").
std::string foldHeader(std::string_view utf8);

} // namespace tarnellcd
