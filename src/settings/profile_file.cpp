/*
 * Gives key-by-key access to an INI file by reading the whole file on each call. A read picks the
 * file or its seed and hands the text to iniRead. A write resolves the path, applies iniWrite to
 * the current text or the seed's, and replaces the file only if there is something to store.
 */
#include "settings/profile_file.h"

#include "settings/ini_text.h"

#include <fstream>
#include <iterator>
#include <system_error>

namespace tarnellcd {

std::optional<std::string> readWholeFile(const std::filesystem::path& path)
{
    std::error_code error;
    if (!std::filesystem::is_regular_file(path, error))
        return std::nullopt;
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return std::nullopt;
    std::string content((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (in.bad())
        return std::nullopt;
    return content;
}

std::filesystem::path ProfileFile::readsFrom() const
{
    std::error_code error;
    // If the existence check itself fails, the file's own path is used, so the seed stands in only
    // for a file known to be absent.
    if (m_seed.empty() || std::filesystem::exists(m_path, error) || error)
        return m_path;
    return m_seed;
}

std::optional<std::string> ProfileFile::read(std::string_view section, std::string_view key) const
{
    const auto content = readWholeFile(readsFrom());
    if (!content)
        return std::nullopt;
    return iniRead(*content, section, key);
}

void ProfileFile::write(std::string_view section, std::string_view key, std::string_view value)
{
    std::error_code error;
    // Write through a link to the file it names, as the profile services do.
    std::filesystem::path target = std::filesystem::weakly_canonical(m_path, error);
    if (error)
        target = m_path;
    const std::optional<std::string> old = readWholeFile(target);
    if (!old && std::filesystem::exists(target, error))
        throw FileWriteError(m_path); // a directory or an unreadable file: keep it
    const std::string content =
        old ? *old : (m_seed.empty() ? std::nullopt : readWholeFile(m_seed)).value_or("");
    const std::string updated = iniWrite(content, section, key, value, nativeNewline());
    // Requiring `old` means a missing file is created even when the seed already holds this value.
    if (old && updated == content)
        return;
    if (m_createsFolder)
        std::filesystem::create_directories(target.parent_path(), error); // failure shows below
    if (!replaceFileAtomically(target, updated))
        throw FileWriteError(m_path);
}

} // namespace tarnellcd
