#include "settings/files_together.h"

#include "settings/profile_file.h"

#include <optional>
#include <system_error>

namespace tarnellcd {

void writeFilesTogether(const std::vector<WholeFile>& files)
{
    // What each file held, to put back.
    std::vector<std::optional<std::string>> before;
    for (const WholeFile& file : files) {
        std::error_code error;
        if (!std::filesystem::exists(file.path, error)) {
            before.emplace_back();
            continue;
        }
        auto bytes = readWholeFile(file.path);
        if (!bytes)
            throw FileWriteError(file.path);
        before.push_back(std::move(bytes));
    }
    for (std::size_t i = 0; i < files.size(); ++i) {
        if (replaceFileAtomically(files[i].path, files[i].bytes))
            continue;
        for (std::size_t back = i; back-- > 0;) {
            std::error_code error;
            if (before[back])
                replaceFileAtomically(files[back].path, *before[back]);
            else
                std::filesystem::remove(files[back].path, error);
        }
        throw FileWriteError(files[i].path);
    }
}

} // namespace tarnellcd
