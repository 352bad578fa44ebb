#pragma once

#include "protocol/errors.h"

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace tarnellcd {

// Who and where a site's record is for, given once and kept beside the
// plan so that the record can be made again. Every field is UTF-8 and may
// be empty; `notes` may hold line breaks.
struct SiteDetails {
    std::string name;      // the site, as the record's title names it
    std::string address;   // of the site
    std::string installer; // the installer's firm
    std::string person;    // who commissioned the controllers
    std::string client;    // who takes the site over
    std::string notes;
    bool operator==(const SiteDetails&) const = default;
    // Every field a record names is given (the notes may stay empty).
    bool complete() const
    {
        return !name.empty() && !address.empty() && !installer.empty() && !person.empty() &&
               !client.empty();
    }
};

// A details file that exists but cannot be read or is damaged; the message
// names the file, the line and what to do. Nothing is written over it.
class SiteDetailsError : public UserError {
  public:
    using UserError::UserError;
};

// Where the details of the plan at `plan` are kept: plan.csv keeps them in
// plan-obiekt.ini.
std::filesystem::path detailsBeside(const std::filesystem::path& plan);

// The details kept at `path`; nullopt when no file is there. Throws
// SiteDetailsError for a file that cannot be read, is not UTF-8, or holds a
// line it does not know.
std::optional<SiteDetails> readSiteDetails(const std::filesystem::path& path);

// `text` as a details file holds it; `fileName` names it in a fault.
// Throws SiteDetailsError.
SiteDetails parseSiteDetails(std::string_view text, const std::string& fileName);
std::string siteDetailsText(const SiteDetails& details);

// Replaces the file at `path` atomically. Throws FileWriteError.
void writeSiteDetails(const std::filesystem::path& path, const SiteDetails& details);

// The label each field has in the record and the window, in its order.
struct SiteDetailsField {
    std::string_view key; // in the file
    std::string_view label;
    std::string SiteDetails::*member;
};
inline constexpr SiteDetailsField kSiteDetailsFields[] = {
    {"obiekt", "Obiekt", &SiteDetails::name},
    {"adres", "Adres obiektu", &SiteDetails::address},
    {"firma", "Firma instalatora", &SiteDetails::installer},
    {"osoba", "Osoba uruchamiająca", &SiteDetails::person},
    {"odbiorca", "Odbiorca", &SiteDetails::client},
    {"uwagi", "Uwagi", &SiteDetails::notes},
};

} // namespace tarnellcd
