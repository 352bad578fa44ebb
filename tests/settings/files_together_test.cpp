#include "settings/files_together.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>

namespace tarnellcd {
namespace {

namespace fs = std::filesystem;

std::string bytesAt(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// Written all or none: where a later file cannot be written, one replaced
// before it holds its old bytes again and one made before it is gone.
TEST(FilesTogether, PutsBackWhatWasWrittenWhenALaterFileFails)
{
    const fs::path folder =
        fs::temp_directory_path() /
        ("tarnellcd-together-" +
         std::to_string(std::chrono::steady_clock::now().time_since_epoch().count()));
    fs::remove_all(folder);
    fs::create_directories(folder);
    const fs::path kept = folder / "stary.pdf";
    const fs::path made = folder / "nowy.html";
    const fs::path nowhere = folder / "brak-folderu" / "plik.ini";
    std::ofstream(kept, std::ios::binary) << "stary";
    try {
        writeFilesTogether({{kept, "nowy"}, {made, "strona"}, {nowhere, "dane"}});
        ADD_FAILURE() << "a file in a missing folder was written";
    } catch (const FilesNotWritten& error) {
        EXPECT_EQ(error.path(), nowhere);
        EXPECT_TRUE(error.notPutBack().empty());
    }
    EXPECT_EQ(bytesAt(kept), "stary");
    EXPECT_FALSE(fs::exists(made));
    writeFilesTogether({{kept, "nowy"}, {made, "strona"}});
    EXPECT_EQ(bytesAt(kept), "nowy");
    EXPECT_EQ(bytesAt(made), "strona");
    fs::remove_all(folder);
}

} // namespace
} // namespace tarnellcd
