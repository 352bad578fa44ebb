#include "site/record_identity.h"
#include "site/sha256.h"

#include "protocol/errors.h"
#include "site/site_plan.h"

#include <gtest/gtest.h>

namespace tarnellcd {
namespace {

// The standard's own examples, and lengths about a block's edge, where the
// padding takes a second block.
TEST(Sha256, MatchesTheKnownDigests)
{
    const struct {
        std::string bytes;
        const char* digest;
    } cases[] = {
        {"", "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855"},
        {"abc", "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad"},
        {"abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq",
         "248d6a61d20638b8e5c026930c3e6039a33ce45964ff2167f6ecedd419db06c1"},
        {std::string(1000000, 'a'),
         "cdc76e5c9914fb9281a1c7e284d73e67f1809a48a497200e046d39ccc7112cd0"},
        {std::string(55, 'a'), "9f4390f8d30c2dd92ec9f095b65e2b9ae9b0a925a5258e241c9f1e910f734318"},
        {std::string(63, 'a'), "7d3e74a05d7db15bce4ad9ec0658ea98e3f06eeecf16b4c6fff2da457ddc2f34"},
        {std::string(64, 'a'), "ffe054fe7ae0cb6dc65c3af9b61d5209f439851db43d0ba5997337df154668eb"},
        {std::string(119, 'a'), "31eba51c313a5c08226adf18d4a359cfdfd8d2e816b13f4af952f7ea6584dcfb"},
        {std::string(120, 'a'), "2f3d335432c70b580af0e8e1b3674a7c020d683aa5f73aaaedfdc55af904c21c"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(sha256Hex(c.bytes), c.digest) << c.bytes.size() << " bytes";
}

// The number stays for the same sources and advances, dated by the day
// of the record, once the plan, the journal or the details differ, past
// any count a record file beside the plan already has; every code issued
// is kept, and the file holds it all back whole.
TEST(RecordSequence, AdvancesOnlyWhenWhatTheRecordIsMadeOfChanged)
{
    const std::string a(64, 'a'), b(64, 'b'), c(64, 'c');
    const RecordSources sources{a, b, 100, c};
    const RecordSequence first = nextRecord(std::nullopt, sources, 0, "2027-01-03 18:40:00");
    EXPECT_EQ(first.number, "2027-01-03-1");
    EXPECT_EQ(first.issued,
              std::vector<std::string>{"2027-01-03-1:100:aaaaaaaaaaaaaaaa:bbbbbbbbbbbbbbbb"});
    EXPECT_EQ(nextRecord(first, sources, 0, "2027-01-09 08:00:00"), first);
    const RecordSources grown{a, c, 200, c};
    const RecordSequence second = nextRecord(first, grown, 0, "2027-01-09 08:00:00");
    EXPECT_EQ(second.number, "2027-01-09-2");
    EXPECT_EQ(second.issued.size(), 2U);
    EXPECT_EQ(nextRecord(second, {a, c, 200, a}, 0, "2027-01-09 08:00:00").number, "2027-01-09-3")
        << "other details: another paper, another number";
    EXPECT_EQ(nextRecord(std::nullopt, sources, 7, "2027-01-09 08:00:00").number, "2027-01-09-8")
        << "a sequence begun again never reuses a number a record file has";
    EXPECT_EQ(nextRecord(second, sources, 0, "2027-01-10 08:00:00").made, "2027-01-10 08:00:00");
    EXPECT_EQ(nextRecord(first, sources, 0, "2027-01-10 08:00:00").made, "2027-01-03 18:40:00")
        << "the same number, the same moment";
    EXPECT_THROW(nextRecord(first, grown, kLastRecordCount, "2027-01-09 08:00:00"), UserError);
    EXPECT_EQ(readRecordSequence(recordSequenceText(second), "p-protokoly.ini"), second);
    const std::string whole = recordSequenceText(second);
    const auto replaced = [&whole](const std::string& from, const std::string& to) {
        std::string text = whole;
        text.replace(text.find(from), from.size(), to);
        return text;
    };
    for (const std::string& damaged :
         {std::string(), replaced("Licznik=2", "Licznik=2abc"), replaced("Licznik=2", "Licznik=0"),
          replaced("[Protokoly]\n", ""), replaced("Numer=2027-01-09-2", "Numer=2027-01-09--"),
          replaced("Plan=" + a, "Plan=" + std::string(64, 'X')), whole + "Inny=1\n",
          replaced("Sporzadzono=2027-01-09 08:00:00", "Sporzadzono="), "Licznik=2\n" + whole})
        EXPECT_THROW(readRecordSequence(damaged, "p-protokoly.ini"), UserError) << damaged;
    EXPECT_EQ(recordCountInName("plan-protokół-2027-01-09-12.pdf", "plan.csv"), 12);
    EXPECT_EQ(recordCountInName("plan-protokół-2027-01-09-12.html", "plan.csv"), 12);
    EXPECT_FALSE(recordCountInName("inny-protokół-2027-01-09-12.pdf", "plan.csv"));
    EXPECT_FALSE(recordCountInName("plan-protokół.pdf", "plan.csv"));
    EXPECT_FALSE(recordCountInName("plan-protokół-2027-01-09-2147483647.pdf", "plan.csv"));
}

TEST(RecordCode, IsReadBackFromWhatItIsTypedAs)
{
    const auto code = parseRecordCode("2027-01-03-1:826:27538ee1070d5ffe:bea76df1a6de507e");
    ASSERT_TRUE(code);
    EXPECT_EQ(code->number, "2027-01-03-1");
    EXPECT_EQ(code->journalLength, 826U);
    EXPECT_EQ(code->plan, "27538ee1070d5ffe");
    for (const char* wrong : {"", "2027-01-03-1:826:27538ee1070d5ffe",
                              "2027-01-03-1:x:27538ee1070d5ffe:bea76df1a6de507e",
                              "2027-01-03-1:826:27538ee1070d5ff:bea76df1a6de507e",
                              "2027-01-03-1:826:27538ee1070d5ffg:bea76df1a6de507e",
                              "2027-01-03-0:826:27538ee1070d5ffe:bea76df1a6de507e",
                              "dziś:826:27538ee1070d5ffe:bea76df1a6de507e"})
        EXPECT_FALSE(parseRecordCode(wrong)) << wrong;
    // As typed from the paper: its label, spaces, capitals.
    for (const char* typed : {"kod: 2027-01-03-1:826:27538EE1070D5FFE:bea76df1a6de507e ",
                              "KOD:2027-01-03-1 : 826 : 27538ee1070d5ffe : bea76df1a6de507e"}) {
        const auto typedIn = parseRecordCode(typed);
        ASSERT_TRUE(typedIn) << typed;
        EXPECT_EQ(recordCodeText(*typedIn), "2027-01-03-1:826:27538ee1070d5ffe:bea76df1a6de507e");
    }
    // As the PDF writer keeps the title, UTF-16BE, and as the page's head.
    const std::string typed = "2027-01-03-1:826:27538ee1070d5ffe:bea76df1a6de507e";
    std::string title = std::string("%PDF-1.4\n/Title (\xFE\xFF", 18);
    for (const char c : "Protok, kod " + typed)
        title += std::string(1, '\0') + c;
    EXPECT_EQ(recordCodeIn(title + ")"), typed);
    EXPECT_EQ(
        recordCodeIn("<!DOCTYPE html>\n<meta name=\"tarnellcd-record\" content=\"" + typed + "\">"),
        typed);
    EXPECT_FALSE(recordCodeIn("%PDF-1.4\n/Title (x)"));
}

// The journal only grows: a record holds for the bytes it was made from
// with lines added after them, said; an entry edited, a journal cut, a
// line the record read whole made into another, a plan changed, a number
// the sequence never gave these files do not hold, each named.
TEST(RecordCheck, HoldsForTheJournalGrownAndNamesWhatDiffers)
{
    const std::string plan = "nazwa;adres\nBrama;3\n";
    const std::string journal =
        journalHeader() +
        "2027-01-03 18:35:00;COM3;2;Brama;1;3;adres 3;;;;;OK;03 04;ustawienia i wyświetlacz\n";
    const std::string added =
        "2027-01-03 18:40:00;COM3;0;audyt linii;;0;odpowiadają: 3;;;;;zgodna z planem;;nie\n";
    const auto codeOf = [&plan](const std::string& j, const std::string& number) {
        return *parseRecordCode(number + ":" + std::to_string(j.size()) + ":" +
                                sha256Hex(plan).substr(0, 16) + ":" + sha256Hex(j).substr(0, 16));
    };
    const RecordCode code = codeOf(journal, "2027-01-03-1");
    const auto said = [&](const std::string& p, const std::string& j) {
        return recordCheckText(checkRecord(code, p, j, std::nullopt), "plan.csv",
                               "plan-dziennik.csv");
    };
    const std::string unchecked =
        "\n(numeru nie sprawdzono: obok planu nie ma numeracji protokołów)";
    EXPECT_EQ(said(plan, journal), "zgodny" + unchecked);
    EXPECT_EQ(said(plan, journal + added),
              "zgodny; dopisano potem 1 wpis:\n  2027-01-03 18:40:00, sprawdzenie linii: zgodna "
              "z planem" +
                  unchecked);
    EXPECT_EQ(said(plan, journal + added + added).substr(0, 31), "zgodny; dopisano potem 2 wpisy:");
    EXPECT_EQ(said(plan, journal + "2027-01-03 18:4\n")
                  .rfind("zgodny; dopisano potem 1 uszkodzony "
                         "wiersz:",
                         0),
              0U);
    std::string edited = journal;
    edited.replace(edited.find(";OK;"), 4, ";XX;");
    EXPECT_EQ(said(plan, edited + added).substr(0, 31), "niezgodny: dziennik plan-dzienn");
    EXPECT_NE(said(plan, journal.substr(0, 40)).find("krótszy"), std::string::npos);
    EXPECT_EQ(said(plan + "Furtka;17\n", journal),
              "niezgodny: plan plan.csv nie jest tym, z którego sporządzono protokół");
    // Made while the last line lacked its end: a line added to it changes
    // that entry, the bytes before unchanged.
    const std::string cut = journal.substr(0, journal.size() - 17);
    const RecordCode cutCode = codeOf(cut, "2027-01-03-1");
    EXPECT_FALSE(checkRecord(cutCode, plan, cut + " i wyświetlacz\n", std::nullopt).journalMatches);
    EXPECT_TRUE(checkRecord(cutCode, plan, cut + "\n" + added, std::nullopt).journalMatches);
    // The number, against the codes the sequence beside the plan issued: a
    // number it gave other files fails; one it does not know is said.
    RecordSequence sequence;
    sequence.issued = {recordCodeText(code)};
    EXPECT_TRUE(holds(checkRecord(code, plan, journal + added, sequence)));
    const RecordCheck otherFiles = checkRecord(code, plan, journal + added, [&] {
        RecordSequence other;
        other.issued = {recordCodeText(codeOf(journal + added, "2027-01-03-1"))};
        return other;
    }());
    EXPECT_FALSE(holds(otherFiles));
    EXPECT_NE(recordCheckText(otherFiles, "plan.csv", "d.csv").find("nadała ten numer innym"),
              std::string::npos);
    const RecordCheck unknown =
        checkRecord(codeOf(journal, "1999-09-09-7"), plan, journal, sequence);
    EXPECT_TRUE(holds(unknown));
    EXPECT_NE(recordCheckText(unknown, "plan.csv", "d.csv").find("numeracja obok planu go nie zna"),
              std::string::npos);
}

} // namespace
} // namespace tarnellcd
