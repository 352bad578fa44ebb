#include "fuzz_input.h"
#include "harnesses.h"
#include "protocol/cp1250.h"
#include "protocol/text_frame.h"
#include "site/csv_table.h"
#include "site/site_plan.h"

namespace tarnellcd::fuzz {

int sitePlan(const std::uint8_t* data, std::size_t size)
{
    SitePlan plan;
    try {
        plan = readPlan({reinterpret_cast<const char*>(data), size});
    } catch (const CsvError&) {
        return 0;
    }
    for (const PlanFault& fault : plan.faults)
        if (faultText(fault).empty())
            broken("a fault with no text");
    if (!plan.clean())
        return 0;
    // A clean plan goes on the line as it reads: its frames build and its
    // display lines fit.
    for (const PlanRow& row : plan.rows) {
        if (rowSettingsText(row).empty())
            broken("a clean row with no settings text");
        for (const std::string& line : row.lines)
            if (encodeCp1250(line).size() > kDisplayLineLength)
                broken("a clean row with a display line over 20 characters");
    }
    return 0;
}

} // namespace tarnellcd::fuzz
