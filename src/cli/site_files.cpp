#include "cli/site_files.h"

#include "cli/exit_codes.h"
#include "settings/path_text.h"

#include <chrono>
#include <ctime>
#include <fstream>
#include <iomanip>
#include <iostream>
#include <iterator>
#include <sstream>
#include <stdexcept>

namespace tarnellcd::cli {
namespace {

std::string fileBytes(const std::string& path)
{
    std::ifstream in(pathFromUtf8(path), std::ios::binary);
    if (!in)
        throw std::invalid_argument("nie można odczytać planu " + path);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

} // namespace

SitePlan checkedPlan(const std::string& path, int& exitCode)
{
    SitePlan plan = readPlan(fileBytes(path));
    for (const PlanFault& fault : plan.faults)
        std::cerr << faultText(fault) << '\n';
    if (!plan.clean()) {
        std::cerr << path << ": błędów w planie: " << plan.faults.size()
                  << "; nic nie zostało wysłane\n";
        exitCode = kExitBadInput;
    }
    return plan;
}

std::filesystem::path journalPath(const std::string& planPath, const std::string& named)
{
    if (!named.empty())
        return pathFromUtf8(named);
    const std::filesystem::path plan = pathFromUtf8(planPath);
    std::filesystem::path journal = plan.stem(); // in the system's own form, Polish letters kept
    journal += "-dziennik.csv";
    return plan.parent_path() / journal;
}

std::string localTime()
{
    const std::time_t now = std::chrono::system_clock::to_time_t(std::chrono::system_clock::now());
    std::tm local{};
#ifdef _WIN32
    localtime_s(&local, &now);
#else
    localtime_r(&now, &local);
#endif
    std::ostringstream text;
    text << std::put_time(&local, "%Y-%m-%d %H:%M:%S");
    return text.str();
}

void record(const std::filesystem::path& path, const JournalEntry& entry)
{
    const bool fresh = !std::filesystem::exists(path) || std::filesystem::file_size(path) == 0;
    std::ofstream out(path, std::ios::binary | std::ios::app);
    if (fresh)
        out << journalHeader();
    out << journalLine(entry);
    if (!out.flush())
        throw std::invalid_argument("nie można zapisać dziennika " + utf8FromPath(path));
}

std::string journalBytes(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

} // namespace tarnellcd::cli
