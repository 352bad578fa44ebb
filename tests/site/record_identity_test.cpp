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
        {std::string(64, 'a'), "ffe054fe7ae0cb6dc65c3af9b61d5209f439851db43d0ba5997337df154668eb"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(sha256Hex(c.bytes), c.digest) << c.bytes.size() << " bytes";
}

// The number stays for the same bytes and advances, dated by the day of
// the record, once either file differs; the file holds it back whole.
TEST(RecordSequence, AdvancesOnlyWhenThePlanOrTheJournalChanged)
{
    const std::string plan(64, 'a'), journal(64, 'b'), grown(64, 'c');
    const RecordSequence first = nextRecord(std::nullopt, plan, journal, "2027-01-03 18:40:00");
    EXPECT_EQ(first.number, "2027-01-03-1");
    EXPECT_EQ(nextRecord(first, plan, journal, "2027-01-09 08:00:00"), first);
    const RecordSequence second = nextRecord(first, plan, grown, "2027-01-09 08:00:00");
    EXPECT_EQ(second.number, "2027-01-09-2");
    EXPECT_EQ(nextRecord(second, grown, grown, "2027-01-09 08:00:00").number, "2027-01-09-3");
    EXPECT_EQ(readRecordSequence(recordSequenceText(second), "p-protokoly.ini"), second);
    for (const char* damaged : {"", "[Protokoly]\nLicznik=2\n", "Licznik=1\nNumer=2027-01-03-1\n",
                                "[Protokoly]\nLicznik=x\nNumer=2027-01-03-1\nPlan=a\nDziennik=b\n"})
        EXPECT_THROW(readRecordSequence(damaged, "p-protokoly.ini"), UserError) << damaged;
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
                              "2027-01-03-1:826:27538EE1070D5FFE:bea76df1a6de507e",
                              "2027-01-03-1:826:27538ee1070d5ff:bea76df1a6de507e",
                              "dziś:826:27538ee1070d5ffe:bea76df1a6de507e"})
        EXPECT_FALSE(parseRecordCode(wrong)) << wrong;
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
// with entries added after them, said; an entry edited, a journal cut, a
// plan changed do not hold, each named.
TEST(RecordCheck, HoldsForTheJournalGrownAndNamesWhatDiffers)
{
    const std::string plan = "nazwa;adres\nBrama;3\n";
    const std::string journal =
        journalHeader() +
        "2027-01-03 18:35:00;COM3;2;Brama;1;3;adres 3;;;;;OK;03 04;ustawienia i wyświetlacz\n";
    const std::string added =
        "2027-01-03 18:40:00;COM3;0;audyt linii;;0;odpowiadają: 3;;;;;zgodna z planem;;nie\n";
    const std::string made = "2027-01-03-1:" + std::to_string(journal.size()) + ":" +
                             sha256Hex(plan).substr(0, 16) + ":" + sha256Hex(journal).substr(0, 16);
    const RecordCode code = *parseRecordCode(made);
    const auto said = [&](const std::string& p, const std::string& j) {
        return recordCheckText(checkRecord(code, p, j), "plan.csv", "plan-dziennik.csv");
    };
    EXPECT_EQ(said(plan, journal), "zgodny");
    EXPECT_EQ(said(plan, journal + added),
              "zgodny; dopisano potem 1 wpis:\n  2027-01-03 18:40:00, sprawdzenie linii: zgodna "
              "z planem");
    EXPECT_EQ(said(plan, journal + added + added).substr(0, 31), "zgodny; dopisano potem 2 wpisy:");
    std::string edited = journal;
    edited.replace(edited.find(";OK;"), 4, ";XX;");
    EXPECT_EQ(said(plan, edited + added).substr(0, 31), "niezgodny: dziennik plan-dzienn");
    EXPECT_NE(said(plan, journal.substr(0, 40)).find("krótszy"), std::string::npos);
    EXPECT_EQ(said(plan + "Furtka;17\n", journal),
              "niezgodny: plan plan.csv nie jest tym, z którego sporządzono protokół");
    EXPECT_TRUE(checkRecord(code, plan, journal + added).journalMatches);
    EXPECT_FALSE(checkRecord(code, plan, edited).journalMatches);
}

} // namespace
} // namespace tarnellcd
