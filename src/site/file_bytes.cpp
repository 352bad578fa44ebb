/*
 * Reads a whole file into a value that says whether it was read, missing or unreadable, and builds
 * a repeatable check that the file still has given bytes. The check goes through the reader passed
 * in, so it need not touch the disk.
 */
#include "site/file_bytes.h"

#include <cerrno>
#include <chrono>
#include <cstring>
#include <fstream>
#include <iterator>
#include <thread>

namespace tarnellcd {

FileBytes readFileBytes(const std::filesystem::path& path)
{
    std::error_code error;
    const auto status = std::filesystem::status(path, error);
    if (status.type() == std::filesystem::file_type::not_found)
        return {FileBytes::Kind::Missing, {}, {}};
    if (status.type() == std::filesystem::file_type::directory)
        return {FileBytes::Kind::Unreadable, {}, "to folder, nie plik"};
    // Cleared so that an older error is not reported as this one's reason.
    errno = 0;
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return {FileBytes::Kind::Unreadable, {}, errno ? std::strerror(errno) : "odmowa odczytu"};
    std::string bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    if (in.bad())
        return {FileBytes::Kind::Unreadable, {}, "błąd odczytu"};
    return {FileBytes::Kind::Read, std::move(bytes), {}};
}

std::function<bool()> stillHolds(FileReader read, std::filesystem::path path, std::string bytes)
{
    return [read = std::move(read), path = std::move(path), bytes = std::move(bytes)] {
        const auto holds = [&] {
            const FileBytes now = read(path);
            // The kind counts too: a missing file also has empty bytes and would otherwise match
            // an empty one.
            return now.kind == FileBytes::Kind::Read && now.bytes == bytes;
        };
        if (holds())
            return true;
        // Blocks the calling thread, but only after a mismatch.
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        return holds();
    };
}

} // namespace tarnellcd
