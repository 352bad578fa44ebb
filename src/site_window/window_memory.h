#pragma once

#include "settings/profile_file.h"
#include "settings/settings_location.h"

#include <QByteArray>

#include <optional>
#include <stdexcept>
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

    // Where a fresh controller answers; nullopt: none given, the whole line
    // is scanned for it.
    std::optional<int> factoryAddress() const
    {
        const auto text = m_file.read("Obiekt", "AdresFabryczny");
        if (!text)
            return std::nullopt;
        try {
            const int address = std::stoi(*text);
            if (address >= 1 && address <= 246)
                return address;
        } catch (const std::exception&) {
        }
        return std::nullopt;
    }
    void keepFactoryAddress(std::optional<int> address)
    {
        m_file.write("Obiekt", "AdresFabryczny", address ? std::to_string(*address) : "");
    }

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
