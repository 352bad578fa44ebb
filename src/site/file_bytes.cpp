#include "site/file_bytes.h"

#include <cerrno>
#include <cstring>
#include <fstream>
#include <iterator>

namespace tarnellcd {

FileBytes readFileBytes(const std::filesystem::path& path)
{
    std::error_code error;
    const auto status = std::filesystem::status(path, error);
    if (status.type() == std::filesystem::file_type::not_found)
        return {FileBytes::Kind::Missing, {}, {}};
    if (status.type() == std::filesystem::file_type::directory)
        return {FileBytes::Kind::Unreadable, {}, "to folder, nie plik"};
    errno = 0;
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return {FileBytes::Kind::Unreadable, {}, errno ? std::strerror(errno) : "odmowa odczytu"};
    std::string bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    if (in.bad())
        return {FileBytes::Kind::Unreadable, {}, "błąd odczytu"};
    return {FileBytes::Kind::Read, std::move(bytes), {}};
}

} // namespace tarnellcd
