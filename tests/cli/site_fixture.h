#pragma once

// What the site commands' tests share: a folder for a plan and its
// journal, the CLI run with answers on its stdin, and a plan of three rows.

#include "console_language.h"
#include "run_program.h"
#include "sim_process.h"

#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace tarnellcd::test {

namespace fs = std::filesystem;

// The factory address of the simulator's fresh controllers.
inline const std::string kFactoryRequest = "01 04 00 00 00 00 0A F0";
// The plan's addresses.
inline const std::string kRequestTo3 = "03 04 00 00 00 00 E8 F1";
inline const std::string kRequestTo17 = "11 04 00 00 00 00 9A F2";
inline const std::string kRequestTo246 = "F6 04 00 00 00 00 4D E5";

// The reply window where the factory address answers: the quick check
// ends each ask once the reply has come, so a wide window costs nothing
// there, and a reply late on a busy machine would send the check to a scan
// whose requests are not the row's frames. (Two controllers there fall back
// to a scan that waits it out at an address or two past it.)
inline const std::string kAnsweredWindow = "1000";
// Where a scan decides, a window for each address it asks: the whole line
// when nothing answers at the factory address, or the addresses past it
// that tell a copy of the request from an echo. Its own asking again takes
// in a late reply.
inline const std::string kScanWindow = "20";

// The site's commands speak Polish to these tests.
inline ProgramResult cli(const std::vector<std::string>& args, const std::string& input = {})
{
    consoleInPolish();
    return runProgram(TARNELLCD_CLI, args, 120000, input);
}

// A folder of the test's own for a plan, its journal and its answers (of
// this process's own: another run of the tests may be going on).
struct SiteFolder {
    fs::path folder;

    explicit SiteFolder(const std::string& name)
        : folder(fs::temp_directory_path() /
                 ("tarnellcd-site-" + std::to_string(::getpid()) + "-" + name))
    {
        fs::remove_all(folder);
        fs::create_directories(folder);
    }
    ~SiteFolder() { fs::remove_all(folder); }

    std::string file(const std::string& name, const std::string& bytes) const
    {
        std::ofstream(folder / name, std::ios::binary) << bytes;
        return (folder / name).string();
    }
    std::string journal() const
    {
        std::ifstream in(folder / "plan-dziennik.csv", std::ios::binary);
        return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    }
};

inline std::vector<std::string> lines(const std::string& text)
{
    std::vector<std::string> out;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);)
        out.push_back(line);
    return out;
}

inline std::vector<std::string> operator+(std::vector<std::string> a,
                                          const std::vector<std::string>& b)
{
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

inline bool isReplyRequest(const std::string& frame)
{
    return frame.size() == 23 && frame.substr(2, 15) == " 04 00 00 00 00";
}

inline std::size_t count(const std::string& text, const std::string& part)
{
    std::size_t found = 0;
    for (auto at = text.find(part); at != std::string::npos; at = text.find(part, at + 1))
        ++found;
    return found;
}

inline const std::string kPlan =
    "nazwa;adres;bramka;alarm;opoznienie;zamek;potwierdzenie;linia1;linia2;linia3;linia4\n"
    "Brama wjazdowa;3;7,5;8;210;1;0->1;Witamy;Brama wjazdowa;Proszę czekać;\n"
    "Furtka;17;12,25;2;5;0,1;1;Furtka;ŻÓŁW;;koniec\n"
    "Szlaban;246;25;25;255;25;1->0;;;;\n";

// What `frames` and `text-frame` say a row sends: its settings write, its
// two display pairs, and the reply request twice more.
inline std::vector<std::string> rowFrames(const std::vector<std::string>& values,
                                          const std::vector<std::string>& display)
{
    std::vector<std::string> frames =
        lines(cli(std::vector<std::string>{"frames", "--decimal-separator", "."} + values).out);
    for (const std::string pair : {"1", "2"}) {
        const std::size_t first = pair == "1" ? 0 : 2;
        const ProgramResult text = cli({"text-frame", "--address", values[1], "--pair", pair,
                                        display[first], display[first + 1]});
        frames.push_back(lines(text.out).at(0));
    }
    frames.push_back(frames.at(2));
    frames.push_back(frames.at(2));
    return frames;
}

inline std::vector<std::string> withoutRequests(std::vector<std::string> frames)
{
    std::erase_if(frames, isReplyRequest);
    return frames;
}

// Waits (up to `limitMs`) for `done`; false when it did not come.
template <typename Condition> bool waitFor(Condition done, int limitMs)
{
    const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(limitMs);
    while (!done()) {
        if (std::chrono::steady_clock::now() > until)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return true;
}

} // namespace tarnellcd::test
