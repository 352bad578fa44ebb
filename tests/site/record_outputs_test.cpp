#include "site/record_outputs.h"

#include <gtest/gtest.h>

#include <string>

namespace tarnellcd {
namespace {

using namespace std::string_literals;

// A record this program made is told by what it holds, not by its name.
TEST(RecordOutputs, OurRecordsAreToldByTheirContent)
{
    const struct {
        const char* name;
        std::string bytes;
        bool ours;
    } cases[] = {
        // The creator as the PDF writer keeps it: UTF-16BE after its mark.
        {"our_pdf",
         "%PDF-1.4\n/Creator (\xFE\xFF\0t\0a\0r\0n\0e\0l\0l\0c\0d\0 \0"
         "1)"s,
         true},
        {"another_pdf", "%PDF-1.4\n/Creator (LibreOffice)", false},
        {"our_page", "<!DOCTYPE html>\n<meta name=\"generator\" content=\"tarnellcd 1.0\">", true},
        {"our_page_made_before",
         "<!DOCTYPE html>\n<tr><td>Program:</td><td><div class=\"\">tarnellcd 1.0</div>", true},
        {"another_page", "<!DOCTYPE html>\n<p>tarnellcd</p>", false},
        {"a_plan", "nazwa;adres\nBrama;3\n", false},
        {"empty", "", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(isOurRecord(c.bytes), c.ours) << c.name;
}

} // namespace
} // namespace tarnellcd
