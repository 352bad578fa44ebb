#pragma once

namespace tarnellcd {

// The person's answer when a run asks for a row's controller alone on the
// line: set it up now, skip the row, or end the run.
enum class RowAnswer { Go, Skip, End };

} // namespace tarnellcd
