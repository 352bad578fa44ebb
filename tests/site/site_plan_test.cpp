/*
 * Checks how the bytes of a plan file become rows, faults and warnings. One table writes the same
 * plan in several encodings, separators, header names and layouts, and each must give the same two
 * rows. Another holds faulty plans with the exact messages expected, by row and column. Both go
 * through readPlan and are compared as text made by planLines and faultLines. Warnings are kept
 * apart from faults, and a quote left open is thrown as CsvError instead of being listed.
 */
#include "protocol/cp1250.h"
#include "site/csv_table.h"
#include "site/journal.h"
#include "site/site_plan.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace tarnellcd {
namespace {

// What a plan puts on the line, row by row, in words.
std::vector<std::string> planLines(const SitePlan& plan)
{
    std::vector<std::string> lines;
    for (const PlanRow& row : plan.rows) {
        // The first number is the row in the file, with the header as row 1. A row without a name
        // is called by that number, so an unnamed first row begins "2 wiersz 2:".
        std::string line =
            std::to_string(row.row) + " " + rowName(row) + ": " + rowSettingsText(row);
        // Every display line gets its bar even when it is empty, so a row with four blank lines
        // ends in " | | | |" and a line too few would show.
        for (const std::string& text : row.lines)
            line += " |" + text;
        lines.push_back(line);
    }
    return lines;
}

// Keeps the order in which readPlan lists the faults, so the tests that compare the result fix
// that order too.
std::vector<std::string> faultLines(const SitePlan& plan)
{
    std::vector<std::string> lines;
    for (const PlanFault& fault : plan.faults)
        lines.push_back(faultText(fault));
    return lines;
}

// UTF-8 text, of the Basic Multilingual Plane, as UTF-16 with its mark.
std::string utf16(std::string_view utf8, bool bigEndian)
{
    std::string bytes = bigEndian ? "\xFE\xFF" : "\xFF\xFE";
    // Takes one character per turn. The text has to be valid UTF-8 that ends on a whole character,
    // because the bytes after a lead byte are taken without looking for the end.
    for (std::size_t pos = 0; pos < utf8.size();) {
        const auto lead = static_cast<unsigned char>(utf8[pos++]);
        // The number of bytes that follow the lead: none below 0x80, one below 0xE0, otherwise
        // two.
        const int extra = lead < 0x80 ? 0 : lead < 0xE0 ? 1 : 2;
        // The mask drops the length bits of the lead byte, and each following byte adds six bits.
        // For "ż", bytes C5 BC: C5 & 1F is 5, then 5 << 6 | 3C gives 17C.
        unsigned unit = extra == 0 ? lead : lead & (extra == 1 ? 0x1F : 0x0F);
        for (int i = 0; i < extra; ++i)
            unit = unit << 6 | (static_cast<unsigned char>(utf8[pos++]) & 0x3F);
        const char high = static_cast<char>(unit >> 8);
        const char low = static_cast<char>(unit & 0xFF);
        // The braces make a string of exactly two chars, so the zero high byte of an ASCII letter
        // is kept. 17C is written as 01 7C in big-endian order and as 7C 01 in little-endian.
        bytes += bigEndian ? std::string{high, low} : std::string{low, high};
    }
    return bytes;
}

// What every spelling must read as. The gate time written 12,25 comes out as 12,2, the doubled
// quotes become single ones, and the two spaces before "środek" stay, since blanks in a display
// line are part of its text. The fourth display line is empty in both rows.
const std::vector<std::string> kTwoGates{
    "2 Brama wjazdowa: adres 3, bramka 7,5 s, alarm 8,0 s, opóźnienie 210, zamek 1,0 s, "
    "potwierdzenie 0->1 |Witamy |Brama; \"wjazd\" |Proszę czekać |",
    "3 Furtka: adres 17, bramka 12,2 s, alarm 1,0 s, opóźnienie 5, zamek 0,1 s, "
    "potwierdzenie 1 |Furtka |ŻÓŁW |  środek |",
};

// The bytes are a whole file as it would lie on disk, and encoding is what readPlan must report
// for it. The Furtka is in row 3, right after the header and the first gate, unless a blank row
// stands between them: blank rows give no plan row but still count in the numbering.
struct Spelling {
    const char* name;
    std::string bytes;
    PlanEncoding encoding;
    int secondRow = 3; // the Furtka's row, after any blank rows
};

// Has to stay above kSpellings, whose UTF-16 entries are made from it: objects like these are
// built in the order they are defined in the file.
const std::string kSemicolonsCrlf =
    "nazwa;adres;bramka;alarm;opoznienie;zamek;potwierdzenie;linia1;linia2;linia3;linia4\r\n"
    "Brama wjazdowa;3;7,5;8;210;1;0->1;Witamy;\"Brama; \"\"wjazd\"\"\";Proszę czekać;\r\n"
    "Furtka;17;12,25;1;5;0,1;1;Furtka;ŻÓŁW;  środek;\r\n";

// One plan as spreadsheets, consoles and people write it.
const Spelling kSpellings[] = {
    {"semicolons_utf8_lf",
     "nazwa;adres;bramka;alarm;opoznienie;zamek;potwierdzenie;linia1;linia2;linia3;linia4\n"
     "Brama wjazdowa;3;7,5;8;210;1;0->1;Witamy;\"Brama; \"\"wjazd\"\"\";Proszę czekać;\n"
     "Furtka;17;12,25;1;5;0,1;1;Furtka;ŻÓŁW;  środek;\n",
     PlanEncoding::Utf8},
    {"commas_points_crlf_bom",
     "\xEF\xBB\xBFname,address,gate,alarm,delay,lock,confirm,line1,line2,line3,line4\r\n"
     "Brama wjazdowa,3,7.5,8,210,1,0->1,Witamy,\"Brama; \"\"wjazd\"\"\",Proszę czekać,\r\n"
     "Furtka,17,\"12,25\",1,5,0.1,1,Furtka,ŻÓŁW,  środek,\r\n",
     PlanEncoding::Utf8WithMark},
    {"tabs_window_labels_any_order",
     "Adres urządzenia:\tNazwa\tTimeout bramki:\tCzas trwania alarmu:\tOPÓŹNIENIE "
     "TRANSMISJI\tCzas otwarcia zamka:\tTyp potwierdzenia\tLinia 1\tLinia 2\tLinia 3\n"
     "3\tBrama wjazdowa\t7,5\t8\t210\t1\t0->1\tWitamy\tBrama; \"wjazd\"\tProszę czekać\n"
     "17\tFurtka\t12,25\t1\t5\t0,1\t1\tFurtka\tŻÓŁW\t  środek\n",
     PlanEncoding::Utf8},
    {"windows_1250_crlf_blank_rows",
     encodeCp1250("Nazwa;Adres;Bramka;Alarm;Opóźnienie;Zamek;Potwierdzenie;Linia1;Linia2;"
                  "Linia3;Linia4\r\n"
                  "Brama wjazdowa;3;7,5;8;210;1;0->1;Witamy;\"Brama; \"\"wjazd\"\"\";"
                  "Proszę czekać;\r\n"
                  ";;;;;;;;;;\r\n"
                  "Furtka; 17 ;12,25;1;5;0,1;1;Furtka;ŻÓŁW;  środek;\r\n"),
     PlanEncoding::Windows1250, 4},
    // Windows PowerShell 5.1's `site template > plan.csv`, filled in.
    {"utf16le_powershell", utf16(kSemicolonsCrlf, false), PlanEncoding::Utf16Le},
    {"utf16be", utf16(kSemicolonsCrlf, true), PlanEncoding::Utf16Be},
    // Alt+Enter in a name's cell, a row of spaces and tabs left between.
    {"names_over_lines_rows_of_spaces",
     "nazwa;adres;bramka;alarm;opoznienie;zamek;potwierdzenie;linia1;linia2;linia3;linia4\n"
     "\"Brama\r\nwjazdowa\";3;7,5;8;210;1;0->1;Witamy;\"Brama; \"\"wjazd\"\"\";Proszę czekać;\n"
     " ;\t; \t ;;;;;;;;\n"
     "\"\tFurtka\n\";17;12,25;1;5;0,1;1;Furtka;ŻÓŁW;  środek;\n",
     PlanEncoding::Utf8, 4},
};

// Each spelling runs as a test of its own, so one that fails does not hide the others.
class PlanSpelling : public testing::TestWithParam<Spelling> {};

TEST_P(PlanSpelling, ReadsAsTheSamePlan)
{
    const SitePlan plan = readPlan(GetParam().bytes);
    EXPECT_EQ(faultLines(plan), std::vector<std::string>{});
    EXPECT_TRUE(plan.warnings.empty());
    // Compared by name so that a failure prints the encoding in words.
    EXPECT_EQ(encodingName(plan.encoding), encodingName(GetParam().encoding));
    std::vector<std::string> expected = kTwoGates;
    // Works on a copy of the shared rows. The expected text begins with a one-digit row number,
    // which is swapped for this spelling's own: "3 Furtka" becomes "4 Furtka" after a blank row.
    expected[1].replace(0, 1, std::to_string(GetParam().secondRow));
    EXPECT_EQ(planLines(plan), expected);
}

INSTANTIATE_TEST_SUITE_P(Spellings, PlanSpelling, testing::ValuesIn(kSpellings),
                         [](const auto& info) { return std::string(info.param.name); });

// A file that is valid in both encodings, with the name it must get. In Windows-1250 "ÓŁ" is the
// bytes D3 A3, which as UTF-8 are the one letter "ӣ". The other way round, "Ŝ" in UTF-8 is C5 9C,
// which Windows-1250 reads as "Ĺś". Neither "ӣ" nor "Ŝ" exists in Windows-1250, and that decides
// the reading.
struct Unmarked {
    const char* name;
    std::string bytes;
    std::string rowName;
    std::string lacked; // what UTF-8 would have read, named in the warning
};

// Without a mark, UTF-8 that says what Windows-1250 cannot reads as
// Windows-1250, and the plan says so.
const Unmarked kUnmarked[] = {
    {"windows_1250_capitals_valid_as_utf8", encodeCp1250("nazwa;adres\nPÓŁNOC;3\n"), "PÓŁNOC", "ӣ"},
    {"utf8_name_with_a_letter_1250_lacks", "nazwa;adres\nŜtefan;3\n", "Ĺśtefan", "Ŝ"},
};

class UnmarkedPlan : public testing::TestWithParam<Unmarked> {};

TEST_P(UnmarkedPlan, ReadsAsWindows1250)
{
    const SitePlan plan = readPlan(GetParam().bytes);
    EXPECT_EQ(encodingName(plan.encoding), "Windows-1250");
    ASSERT_EQ(plan.rows.size(), 1U);
    EXPECT_EQ(plan.rows[0].name, GetParam().rowName);
    // Exactly one warning: the plan is read without stopping, and the user is told about the guess
    // once.
    ASSERT_EQ(plan.warnings.size(), 1U);
    // The Polish quotes are part of what is searched for, so the letter has to be named as a
    // quotation and not merely occur somewhere in the message.
    EXPECT_NE(plan.warnings[0].message.find("„" + GetParam().lacked + "”"), std::string::npos)
        << plan.warnings[0].message;
}

INSTANTIATE_TEST_SUITE_P(Plans, UnmarkedPlan, testing::ValuesIn(kUnmarked),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(SitePlan, EmptyCellsTakeTheWindowsInitialValuesAndBlankLines)
{
    // The gate cell is there but empty, while the alarm, delay, lock and confirmation columns are
    // absent altogether. Both must end in the same initial values. Only the address has none, as
    // the empty_addresses case below shows.
    const SitePlan plan = readPlan("adres;bramka;linia2\n5;;\n");
    EXPECT_EQ(faultLines(plan), std::vector<std::string>{});
    EXPECT_EQ(planLines(plan),
              std::vector<std::string>{"2 wiersz 2: adres 5, bramka 7,5 s, alarm 8,0 s, "
                                       "opóźnienie 210, zamek 1,0 s, potwierdzenie 0->1 | | | |"});
}

// The faults are the complete expected list, in order, as faultText words them.
struct FaultyPlan {
    const char* name;
    std::string text;
    std::vector<std::string> faults;
};

// Reading goes on after a fault: row 2 of the first case has seven, told by column. Row 3 there
// holds values on the limits, 246, 25, 1, 255 and 0,1, which pass, so only its arrow is told. That
// case needs its byte order mark, because without one the arrow, which Windows-1250 lacks, would
// make the file read as Windows-1250. In the second case 0x3 is read as 3 and so repeats the
// address of row 2.
const FaultyPlan kFaultyPlans[] = {
    {"every_fault_of_every_row",
     "\xEF\xBB\xBFnazwa;adres;bramka;alarm;opoznienie;zamek;potwierdzenie;linia1\n"
     "Brama;300;abc;25,1;0;0,09;2->1;123456789012345678901\n"
     "Furtka;246;25;1;255;0,1;0;Strzałka →\n"
     "Szlaban;17;;;;;;12345678901234567890123\n",
     {"wiersz 2, kolumna B (adres): '300' poza zakresem 1–246",
      "wiersz 2, kolumna C (bramka): 'abc' nie jest liczbą z zakresu 1,0–25,0",
      "wiersz 2, kolumna D (alarm): '25,1' poza zakresem 1,0–25,0",
      "wiersz 2, kolumna E (opoznienie): '0' poza zakresem 1–255",
      "wiersz 2, kolumna F (zamek): '0,09' poza zakresem 0,1–25,0",
      "wiersz 2, kolumna G (potwierdzenie): '2->1': typ potwierdzenia to 0->1, 1->0, 0 albo 1",
      "wiersz 2, kolumna H (linia1): 21 znaków, linia wyświetlacza ma najwyżej 20",
      "wiersz 3, kolumna H (linia1): znaku „→” nie ma w Windows-1250, w którym tekst idzie "
      "na wyświetlacz",
      "wiersz 4, kolumna H (linia1): 23 znaki, linia wyświetlacza ma najwyżej 20"}},
    {"an_address_twice",
     "nazwa;adres\nBrama;3\nFurtka;4\nSzlaban;0x3\n",
     {"wiersz 4, kolumna B (adres): adres 3 ma już wiersz 2 (Brama)"}},
    {"unknown_and_repeated_columns",
     "adres;uwagi;Adres urządzenia\n3;x;4\n",
     {"wiersz 1, kolumna B (uwagi): nieznana kolumna; znane: nazwa, adres, bramka, alarm, "
      "opoznienie, zamek, potwierdzenie, linia1, linia2, linia3, linia4, linia",
      "wiersz 1, kolumna C (Adres urządzenia): ta sama kolumna co A (adres)"}},
    // A byte Windows-1250 leaves undefined: in neither encoding.
    {"windows_1250_undefined_byte",
     encodeCp1250("nazwa;adres\nBrama Łąka;3\n") + "Furtka\x81;4\n",
     {"wiersz 3, kolumna A: bajt bez znaku w Windows-1250: plik nie jest ani w Windows-1250, ani "
      "w UTF-8; zapisz plan w arkuszu jako „CSV UTF-8”"}},
    // The site's other files, opened as its plan, are said to be what they are.
    {"the_journal",
     journalHeader() + "\n",
     {"plan: to dziennik obiektu (…-dziennik.csv), nie plan: otwórz plan, obok którego leży "
      "(jego nazwa bez „-dziennik”)"}},
    {"the_record_pdf",
     "%PDF-1.4\n%\xE2\xE3\n",
     {"plan: to protokół w PDF, nie plan: otwórz plan, z którego go zrobiono"}},
    {"the_record_html",
     "<!DOCTYPE html>\n<html lang=\"pl\">\n",
     {"plan: to protokół w HTML (albo inna strona), nie plan: otwórz plan, z którego go "
      "zrobiono"}},
    {"the_details",
     "[obiekt]\nobiekt=Osiedle\n",
     {"plan: to dane obiektu do protokołu (…-obiekt.ini), nie plan: otwórz plan, obok którego "
      "leżą"}},
    {"the_line_map",
     "[A]\nport=COM5\n",
     {"plan: to mapa linii obiektu (…-linie.ini), nie plan: otwórz plan, obok którego leży"}},
    {"no_address_column", "nazwa;bramka\nBrama;7,5\n", {"wiersz 1: brak kolumny adresu (adres)"}},
    {"cells_past_the_header",
     "adres\n3;;x\n",
     {"wiersz 2, kolumna C: komórka poza kolumnami nagłówka"}},
    {"no_controller", "adres;nazwa\n;\n \t; \n", {"plan: plan nie ma ani jednego sterownika"}},
    // Not the window's initial address: the rows would share it.
    {"empty_addresses",
     "nazwa;adres;bramka\nBrama;;7,5\nFurtka; \t;7,5\nSzlaban\n",
     {"wiersz 2, kolumna B (adres): brak adresu: każdy sterownik musi mieć swój adres",
      "wiersz 3, kolumna B (adres): brak adresu: każdy sterownik musi mieć swój adres",
      "wiersz 4, kolumna B (adres): brak adresu: każdy sterownik musi mieć swój adres"}},
    {"control_characters_in_display_lines",
     "adres;linia1;linia2;linia3;linia4\n3;\"Brama\nwjazdowa\";\"Brama\r\";a\tb;x\x7F\n"
     "4;Witamy;\x01;;\n",
     {"wiersz 2, kolumna B (linia1): znak sterujący (np. koniec wiersza) w linii wyświetlacza",
      "wiersz 2, kolumna C (linia2): znak sterujący (np. koniec wiersza) w linii wyświetlacza",
      "wiersz 2, kolumna D (linia3): znak sterujący (np. koniec wiersza) w linii wyświetlacza",
      "wiersz 2, kolumna E (linia4): znak sterujący (np. koniec wiersza) w linii wyświetlacza",
      "wiersz 3, kolumna C (linia2): znak sterujący (np. koniec wiersza) w linii wyświetlacza"}},
    // What could not be read stands as U+FFFD, which the display lacks.
    {"malformed_utf8_after_its_mark",
     "\xEF\xBB\xBF"
     "adres;linia1\n3;A\xFF\n",
     {"wiersz 2, kolumna B (linia1): znaku „\uFFFD” nie ma w Windows-1250, w którym tekst "
      "idzie na wyświetlacz"}},
    {"utf16_surrogate_alone",
     utf16("adres;linia1\r\n3;A", false) + "\x3D\xD8",
     {"wiersz 2, kolumna B (linia1): znaku „\uFFFD” nie ma w Windows-1250, w którym tekst "
      "idzie na wyświetlacz"}},
};

class PlanFaults : public testing::TestWithParam<FaultyPlan> {};

TEST_P(PlanFaults, AreNamedByRowAndColumn)
{
    // The whole list is compared, so an extra fault fails as surely as a lacking one. For a
    // journal or another of the site's files opened as a plan, this means one message about the
    // file and none about its columns or rows.
    EXPECT_EQ(faultLines(readPlan(GetParam().text)), GetParam().faults);
}

INSTANTIATE_TEST_SUITE_P(Plans, PlanFaults, testing::ValuesIn(kFaultyPlans),
                         [](const auto& info) { return std::string(info.param.name); });

// What a spreadsheet did to a display line is said, the plan still clean.
TEST(SitePlan, WarnsOfErrorValuesAndDatesInDisplayLines)
{
    // Ordinary text and the fraction 1/2 stand among the damaged cells and must give no warning.
    // The date in row 3 has a space before it: it is still recognised, and the message quotes it
    // with the space.
    const SitePlan plan =
        readPlan("adres;linia1;linia2\n3;#NAZWA?;1/2\n4;Witamy; 01.lut\n5;#N/A;1-Feb\n");
    EXPECT_EQ(faultLines(plan), std::vector<std::string>{});
    std::vector<std::string> warnings;
    for (const PlanFault& warning : plan.warnings)
        warnings.push_back(faultText(warning));
    EXPECT_EQ(warnings,
              (std::vector<std::string>{
                  "wiersz 2, kolumna B (linia1): „#NAZWA?” to błąd arkusza, nie tekst: popraw "
                  "komórkę w arkuszu",
                  "wiersz 3, kolumna C (linia2): „ 01.lut” wygląda na datę: arkusz zamienił ułamek "
                  "lub tekst na datę; ustaw kolumnę jako Tekst",
                  "wiersz 4, kolumna B (linia1): „#N/A” to błąd arkusza, nie tekst: popraw "
                  "komórkę w arkuszu",
                  "wiersz 4, kolumna C (linia2): „1-Feb” wygląda na datę: arkusz zamienił ułamek "
                  "lub tekst na datę; ustaw kolumnę jako Tekst",
              }));
}

TEST(SitePlan, AQuoteLeftOpenNamesItsRow)
{
    // The open quote swallows the rest of the file, so there are no rows to hang a fault on and
    // readPlan throws. The message names row 3, where the quote opens, and not the last row, where
    // the text runs out.
    try {
        readPlan("adres;nazwa\n3;Brama\n4;\"Furtka\n5;Szlaban\n");
        // Reached only if nothing was thrown; without it the test would pass in that case.
        FAIL() << "a quote left open read as a plan";
    } catch (const CsvError& error) {
        EXPECT_STREQ(error.what(), "wiersz 3: cudzysłów otwarty i niezamknięty do końca pliku");
    }
}

TEST(SitePlan, TheTemplateReadsBackAsOneCleanRow)
{
    // The template is tried with and without a byte order mark, since its Polish letters have to
    // be read rightly either way.
    for (const bool bom : {false, true}) {
        const SitePlan plan = readPlan(planTemplate(bom));
        EXPECT_TRUE(plan.clean()) << testing::PrintToString(faultLines(plan));
        ASSERT_EQ(plan.rows.size(), 1U);
        // Index 2 is the third display line. Its "ę" and "ć" would come out changed if the
        // template were read in the wrong encoding.
        EXPECT_EQ(plan.rows[0].lines[2], "Proszę czekać");
    }
}

} // namespace
} // namespace tarnellcd
