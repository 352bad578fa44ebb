#pragma once

#include <array>
#include <optional>
#include <string_view>

namespace tarnellcd {

// The columns of a site plan: a controller's name, its five settings, its
// confirmation type, its four display lines and the RS-485 line it is on
// (optional: a plan without it is one line).
enum class PlanColumn {
    Name,
    Address,
    Gate,
    Alarm,
    Delay,
    Lock,
    Confirm,
    Line1,
    Line2,
    Line3,
    Line4,
    SiteLine,
};

inline constexpr std::size_t kPlanColumnCount = 12;

// The names in column order; a template writes all but the last, "linia",
// which only a site of several lines needs.
inline constexpr std::array<std::string_view, kPlanColumnCount> kPlanColumnNames{
    "nazwa",         "adres",  "bramka", "alarm",  "opoznienie", "zamek",
    "potwierdzenie", "linia1", "linia2", "linia3", "linia4",     "linia"};

// The column a header names: its Polish name with or without Polish letters,
// the window's label, or its English name, in any case.
std::optional<PlanColumn> columnNamed(std::string_view header);

// The display line a column holds, 0 to 3, or -1.
int displayLineOf(PlanColumn column);

} // namespace tarnellcd
