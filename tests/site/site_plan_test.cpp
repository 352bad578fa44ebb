#include "protocol/cp1250.h"
#include "site/csv_table.h"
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
        std::string line =
            std::to_string(row.row) + " " + rowName(row) + ": " + rowSettingsText(row);
        for (const std::string& text : row.lines)
            line += " |" + text;
        lines.push_back(line);
    }
    return lines;
}

std::vector<std::string> faultLines(const SitePlan& plan)
{
    std::vector<std::string> lines;
    for (const PlanFault& fault : plan.faults)
        lines.push_back(faultText(fault));
    return lines;
}

const std::vector<std::string> kTwoGates{
    "2 Brama wjazdowa: adres 3, bramka 7,5 s, alarm 8,0 s, opóźnienie 210, zamek 1,0 s, "
    "potwierdzenie 0->1 |Witamy |Brama; \"wjazd\" |Proszę czekać |",
    "3 Furtka: adres 17, bramka 12,2 s, alarm 1,0 s, opóźnienie 5, zamek 0,1 s, "
    "potwierdzenie 1 |Furtka |ŻÓŁW |  środek |",
};

struct Spelling {
    const char* name;
    std::string bytes;
};

// One plan as spreadsheets and people write it.
const Spelling kSpellings[] = {
    {"semicolons_utf8_lf",
     "nazwa;adres;bramka;alarm;opoznienie;zamek;potwierdzenie;linia1;linia2;linia3;linia4\n"
     "Brama wjazdowa;3;7,5;8;210;1;0->1;Witamy;\"Brama; \"\"wjazd\"\"\";Proszę czekać;\n"
     "Furtka;17;12,25;1;5;0,1;1;Furtka;ŻÓŁW;  środek;\n"},
    {"commas_points_crlf_bom",
     "\xEF\xBB\xBFname,address,gate,alarm,delay,lock,confirm,line1,line2,line3,line4\r\n"
     "Brama wjazdowa,3,7.5,8,210,1,0->1,Witamy,\"Brama; \"\"wjazd\"\"\",Proszę czekać,\r\n"
     "Furtka,17,\"12,25\",1,5,0.1,1,Furtka,ŻÓŁW,  środek,\r\n"},
    {"tabs_window_labels_any_order",
     "Adres urządzenia:\tNazwa\tTimeout bramki:\tCzas trwania alarmu:\tOPÓŹNIENIE "
     "TRANSMISJI\tCzas otwarcia zamka:\tTyp potwierdzenia\tLinia 1\tLinia 2\tLinia 3\n"
     "3\tBrama wjazdowa\t7,5\t8\t210\t1\t0->1\tWitamy\tBrama; \"wjazd\"\tProszę czekać\n"
     "17\tFurtka\t12,25\t1\t5\t0,1\t1\tFurtka\tŻÓŁW\t  środek\n"},
    {"windows_1250_crlf_blank_rows",
     encodeCp1250("Nazwa;Adres;Bramka;Alarm;Opóźnienie;Zamek;Potwierdzenie;Linia1;Linia2;"
                  "Linia3;Linia4\r\n"
                  "Brama wjazdowa;3;7,5;8;210;1;0->1;Witamy;\"Brama; \"\"wjazd\"\"\";"
                  "Proszę czekać;\r\n"
                  ";;;;;;;;;;\r\n"
                  "Furtka; 17 ;12,25;1;5;0,1;1;Furtka;ŻÓŁW;  środek;\r\n")},
};

class PlanSpelling : public testing::TestWithParam<Spelling> {};

TEST_P(PlanSpelling, ReadsAsTheSamePlan)
{
    const SitePlan plan = readPlan(GetParam().bytes);
    EXPECT_EQ(faultLines(plan), std::vector<std::string>{});
    std::vector<std::string> expected = kTwoGates;
    if (std::string(GetParam().name) == "windows_1250_crlf_blank_rows")
        expected[1].replace(0, 1, "4"); // the blank row keeps its number
    EXPECT_EQ(planLines(plan), expected);
}

INSTANTIATE_TEST_SUITE_P(Spellings, PlanSpelling, testing::ValuesIn(kSpellings),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(SitePlan, EmptyCellsTakeTheWindowsInitialValuesAndBlankLines)
{
    const SitePlan plan = readPlan("adres;bramka;linia2\n5;;\n");
    EXPECT_EQ(faultLines(plan), std::vector<std::string>{});
    EXPECT_EQ(planLines(plan),
              std::vector<std::string>{"2 wiersz 2: adres 5, bramka 7,5 s, alarm 8,0 s, "
                                       "opóźnienie 210, zamek 1,0 s, potwierdzenie 0->1 | | | |"});
}

struct FaultyPlan {
    const char* name;
    std::string text;
    std::vector<std::string> faults;
};

const FaultyPlan kFaultyPlans[] = {
    {"every_fault_of_every_row",
     "nazwa;adres;bramka;alarm;opoznienie;zamek;potwierdzenie;linia1\n"
     "Brama;300;abc;25,1;0;0,09;2->1;123456789012345678901\n"
     "Furtka;246;25;1;255;0,1;0;Strzałka →\n",
     {"wiersz 2, kolumna B (adres): '300' poza zakresem 1–246",
      "wiersz 2, kolumna C (bramka): 'abc' nie jest liczbą z zakresu 1,0–25,0",
      "wiersz 2, kolumna D (alarm): '25,1' poza zakresem 1,0–25,0",
      "wiersz 2, kolumna E (opoznienie): '0' poza zakresem 1–255",
      "wiersz 2, kolumna F (zamek): '0,09' poza zakresem 0,1–25,0",
      "wiersz 2, kolumna G (potwierdzenie): '2->1': typ potwierdzenia to 0->1, 1->0, 0 albo 1",
      "wiersz 2, kolumna H (linia1): 21 znaków, wiersz wyświetlacza ma najwyżej 20",
      "wiersz 3, kolumna H (linia1): znaku „→” nie ma w Windows-1250, w którym tekst idzie "
      "na wyświetlacz"}},
    {"an_address_twice",
     "nazwa;adres\nBrama;3\nFurtka;4\nSzlaban;0x3\n",
     {"wiersz 4, kolumna B (adres): adres 3 ma już wiersz 2 (Brama)"}},
    {"unknown_and_repeated_columns",
     "adres;uwagi;Adres urządzenia\n3;x;4\n",
     {"wiersz 1, kolumna B (uwagi): nieznana kolumna; znane: nazwa, adres, bramka, alarm, "
      "opoznienie, zamek, potwierdzenie, linia1, linia2, linia3, linia4",
      "wiersz 1, kolumna C (Adres urządzenia): ta sama kolumna co A (adres)"}},
    {"no_address_column", "nazwa;bramka\nBrama;7,5\n", {"wiersz 1: brak kolumny adresu (adres)"}},
    {"cells_past_the_header",
     "adres\n3;;x\n",
     {"wiersz 2, kolumna C: komórka poza kolumnami nagłówka"}},
    {"no_controller", "adres;nazwa\n;\n", {"plan: plan nie ma ani jednego sterownika"}},
};

class PlanFaults : public testing::TestWithParam<FaultyPlan> {};

TEST_P(PlanFaults, AreNamedByRowAndColumn)
{
    EXPECT_EQ(faultLines(readPlan(GetParam().text)), GetParam().faults);
}

INSTANTIATE_TEST_SUITE_P(Plans, PlanFaults, testing::ValuesIn(kFaultyPlans),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(SitePlan, AQuoteLeftOpenNamesItsRow)
{
    try {
        readPlan("adres;nazwa\n3;Brama\n4;\"Furtka\n5;Szlaban\n");
        FAIL() << "a quote left open read as a plan";
    } catch (const CsvError& error) {
        EXPECT_STREQ(error.what(), "wiersz 3: cudzysłów otwarty i niezamknięty do końca pliku");
    }
}

TEST(SitePlan, TheTemplateReadsBackAsOneCleanRow)
{
    for (const bool bom : {false, true}) {
        const SitePlan plan = readPlan(planTemplate(bom));
        EXPECT_TRUE(plan.clean()) << testing::PrintToString(faultLines(plan));
        ASSERT_EQ(plan.rows.size(), 1U);
        EXPECT_EQ(plan.rows[0].lines[2], "Proszę czekać");
    }
}

} // namespace
} // namespace tarnellcd
