/*
 * Reads what each file holds, then writes them in order, and on a failed write goes back over
 * those already written. The two lists run in step: before[i] belongs to files[i], with an empty
 * entry for a file that did not exist.
 */
#include "settings/files_together.h"

#include <optional>
#include <system_error>

namespace tarnellcd {

void writeFilesTogether(const std::vector<WholeFile>& files)
{
    // What each file held, to put back.
    std::vector<std::optional<std::string>> before;
    for (const WholeFile& file : files) {
        std::error_code error;
        const bool there = std::filesystem::exists(file.path, error);
        if (error)
            throw FilesNotWritten(file.path, {});
        if (!there) {
            before.emplace_back();
            continue;
        }
        auto bytes = readWholeFile(file.path);
        if (!bytes)
            throw FilesNotWritten(file.path, {});
        before.push_back(std::move(bytes));
    }
    for (std::size_t i = 0; i < files.size(); ++i) {
        if (replaceFileAtomically(files[i].path, files[i].bytes))
            continue;
        std::vector<std::filesystem::path> notPutBack;
        // Starts at the last file written: a failure at i = 2 restores 1, then 0, and one at i = 0
        // restores nothing. A failed restoration is noted and the rest still go on.
        for (std::size_t back = i; back-- > 0;) {
            std::error_code error;
            const bool putBack = before[back]
                                     ? replaceFileAtomically(files[back].path, *before[back])
                                     : std::filesystem::remove(files[back].path, error) && !error;
            if (!putBack)
                notPutBack.push_back(files[back].path);
        }
        throw FilesNotWritten(files[i].path, std::move(notPutBack));
    }
}

} // namespace tarnellcd
