#pragma once

#include "cli/site_commission.h"
#include "operations/site_places.h"

#include <string>
#include <vector>

namespace tarnellcd::cli {

// `site commission` at several places at once (several --port): round by
// round the person loads every place and says go once, then the places
// work at once; the exit code.
int runPlacesCommission(const CommissionCommand& command, const SitePlan& plan,
                        std::string planBytes, const std::vector<SitePlace>& places);

} // namespace tarnellcd::cli
