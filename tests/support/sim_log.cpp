#include "sim_process.h"

#include <nlohmann/json.hpp>

#include <fstream>

namespace tarnellcd::test {

std::vector<LoggedFrame> SimProcess::log() const
{
    std::vector<LoggedFrame> frames;
    std::ifstream in(m_logPath);
    for (std::string line; std::getline(in, line);) {
        const auto json = nlohmann::json::parse(line);
        frames.push_back({json.at("t_ms").get<double>(), json.at("dir").get<std::string>(),
                          json.at("hex").get<std::string>(), json.value("kind", std::string()),
                          json.value("crc_ok", true)});
    }
    return frames;
}

std::vector<std::string> SimProcess::received() const
{
    std::vector<std::string> hex;
    for (const LoggedFrame& frame : log())
        if (frame.direction == "rx")
            hex.push_back(frame.hex);
    return hex;
}

} // namespace tarnellcd::test
