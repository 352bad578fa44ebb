/*
 * Checks the plural rule twice over: as the bare index from pluralIndex, and as the finished
 * phrase that Translator and fill make with the fixture catalog. An index that disagreed with the
 * order of the catalog's forms would show in the phrase.
 */
#include "language/plural_rule.h"

#include "language/language_choice.h"
#include "language/translate.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>

using namespace tarnellcd;
using namespace tarnellcd::language;

TEST(PluralRule, PolishAndEnglishForms)
{
    struct Row {
        unsigned long n;
        int polish;
        const char* word;
    };
    // The last two digits matter: 22 and 122 take form 1, but 12 and 112 take form 2. Form 0 is
    // for 1 alone, so 21 and 1001 take form 2.
    const Row rows[] = {{0, 2, "znaków"},  {1, 0, "znak"},     {2, 1, "znaki"},
                        {4, 1, "znaki"},   {5, 2, "znaków"},   {12, 2, "znaków"},
                        {14, 2, "znaków"}, {21, 2, "znaków"},  {22, 1, "znaki"},
                        {23, 1, "znaki"},  {25, 2, "znaków"},  {112, 2, "znaków"},
                        {122, 1, "znaki"}, {1001, 2, "znaków"}};
    std::ifstream in(std::string(TARNELLCD_FIXTURES) + "/fixture-little.mo", std::ios::binary);
    const Translator polish(Language::Polish, std::string(std::istreambuf_iterator<char>(in), {}));
    for (const Row& row : rows) {
        EXPECT_EQ(pluralIndex(Language::Polish, row.n), row.polish) << row.n;
        EXPECT_EQ(pluralIndex(Language::English, row.n), row.n == 1 ? 0 : 1) << row.n;
        EXPECT_EQ(
            fill(polish.plural("{1} character", "{1} characters", row.n), {std::to_string(row.n)}),
            std::to_string(row.n) + " " + row.word);
    }
}
