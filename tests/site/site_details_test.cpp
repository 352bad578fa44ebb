#include "site/site_details.h"

#include <gtest/gtest.h>

namespace tarnellcd {
namespace {

// Whatever a field holds comes back as it went in: line breaks, a
// backslash, an equals sign, a section's brackets.
TEST(SiteDetails, EveryFieldComesBackAsWritten)
{
    const SiteDetails details{"Osiedle [A] = 1",
                              "ul. Długa 5\\7",
                              "Bramex",
                              "Jan",
                              "",
                              "Piloty: 4\nKlucze: 2\n\\n zostaje"};
    EXPECT_EQ(parseSiteDetails(siteDetailsText(details), "d.ini"), details);
}

// As an editor on Windows saves it: a byte order mark and CRLF.
TEST(SiteDetails, ReadsAWindowsEditorsFile)
{
    const SiteDetails read =
        parseSiteDetails("\xEF\xBB\xBF[obiekt]\r\nobiekt=Łąka\r\n\r\nuwagi=a\\nb\r\n", "d.ini");
    EXPECT_EQ(read.name, "Łąka");
    EXPECT_EQ(read.notes, "a\nb");
}

TEST(SiteDetails, AreKeptBesideThePlan)
{
    EXPECT_EQ(detailsBeside("/a/plan obiektu.csv"),
              std::filesystem::path("/a/plan obiektu-obiekt.ini"));
}

} // namespace
} // namespace tarnellcd
