#pragma once

#include "settings/field_texts.h"
#include "settings/profile_file.h"
#include "settings/settings_location.h"

#include <filesystem>
#include <string>
#include <string_view>

namespace tarnellcd {

// The program's settings file: the five device values in [Values] and the
// port in [Config]/ComPort. `separator` is the user's decimal separator at
// the moment of the call.
class SettingsFile {
  public:
    explicit SettingsFile(std::filesystem::path path, bool createsFolder = false)
        : m_file(std::move(path), createsFolder)
    {
    }
    explicit SettingsFile(const SettingsPlace& place)
        : m_file(place.file, place.createsFolder, place.seed)
    {
    }

    const std::filesystem::path& path() const { return m_file.path(); }
    // Where the values are read from now: the file, or the one it starts
    // from until its first write.
    std::filesystem::path readsFrom() const { return m_file.readsFrom(); }

    // Fills the fields (no range check) and the port name, with the defaults
    // for what is missing or unreadable. Decimals are read with `separator`,
    // or failing that with `alsoAccepted` when given, and shown with
    // `separator`.
    void load(FieldTexts& fields, std::string& portName, std::string_view separator,
              std::string_view alsoAccepted = {}) const;

    // Converts and writes the fields key by key, in field order; a field that
    // does not convert stops the saving there (the keys before it are
    // written) with its ConversionError. Throws FileWriteError.
    void saveValues(const FieldTexts& fields, std::string_view separator);

    // Throws FileWriteError.
    void savePort(const std::string& portName);

  private:
    ProfileFile m_file;
};

// The settings file beside a program: its path with the extension replaced
// by ".ini", or ".ini" appended where it has none.
std::filesystem::path settingsPathFor(const std::filesystem::path& program);

inline constexpr std::string_view kDefaultPortName = "COM1";

} // namespace tarnellcd
