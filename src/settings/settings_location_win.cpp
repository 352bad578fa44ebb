#include "settings/settings_location.h"

namespace tarnellcd {

// A Windows program keeps its file beside it, installed or not.
SettingsPlace settingsPlaceFor(const std::filesystem::path& beside) { return {beside, false}; }

} // namespace tarnellcd
