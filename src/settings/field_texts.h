#pragma once

#include "protocol/device_settings.h"
#include "protocol/field_rules.h"

#include <string>

namespace tarnellcd {

// The five settings fields as the settings file sees them: the window's
// edits, or a DeviceSettings for the command line.
class FieldTexts {
  public:
    virtual ~FieldTexts() = default;
    virtual std::string text(Field field) const = 0;
    virtual void setText(Field field, const std::string& text) = 0;
};

class DeviceSettingsTexts : public FieldTexts {
  public:
    explicit DeviceSettingsTexts(DeviceSettings& settings) : m_settings(settings) {}
    std::string text(Field field) const override { return m_settings.text(field); }
    void setText(Field field, const std::string& text) override { m_settings.text(field) = text; }

  private:
    DeviceSettings& m_settings;
};

} // namespace tarnellcd
