#pragma once

#include "settings/profile_file.h"
#include "settings/settings_location.h"

#include <QByteArray>

#include <string>

namespace tarnellcd {

// What the site window keeps of itself between runs (the last plan, its
// size and place), in a file of its own beside tarnellcd.ini and placed by
// the same rule: never in the main window's file, never in the registry.
class WindowMemory {
  public:
    explicit WindowMemory(const SettingsPlace& place)
        : m_file(place.file, place.createsFolder, place.seed)
    {
    }

    std::string lastPlan() const { return m_file.read("Obiekt", "Plan").value_or(""); }
    void keepPlan(const std::string& utf8Path) { m_file.write("Obiekt", "Plan", utf8Path); }

    QByteArray geometry() const
    {
        return QByteArray::fromBase64(
            QByteArray::fromStdString(m_file.read("Obiekt", "Okno").value_or("")));
    }
    void keepGeometry(const QByteArray& geometry)
    {
        m_file.write("Obiekt", "Okno", geometry.toBase64().toStdString());
    }

    const std::filesystem::path& path() const { return m_file.path(); }

  private:
    ProfileFile m_file;
};

} // namespace tarnellcd
