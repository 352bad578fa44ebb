#pragma once

#include "protocol/frame_reader.h"
#include "sim/controller_line.h"
#include "sim/sim_options.h"

#include <atomic>
#include <cstdio>
#include <deque>
#include <string_view>
#include <vector>

namespace tarnellcd::sim {

// The controllers on the master end of a pseudo-terminal: reads bytes, cuts
// frames, logs them, answers reply requests after the configured delay.
class Simulator {
  public:
    Simulator(const SimOptions& options, int lineFd, std::FILE* log, std::FILE* screen);

    // Runs until `stop` is set or the line is to vanish. Each time `play` is
    // set, puts the --play bytes on the line and clears it; each time `swap`
    // is set, takes the controllers off the line and puts one fresh from the
    // factory in their place (at the first --address, with the initial
    // settings), as a technician does between two controllers of a site.
    // Returns normally.
    void run(const std::atomic<bool>& stop, std::atomic<bool>& play, std::atomic<bool>& swap);

  private:
    struct DueReply {
        double atMs;
        std::vector<std::uint8_t> bytes;
    };

    void receive(std::span<const std::uint8_t> bytes);
    void onFrame(const FrameReader::Frame& frame);
    void sendDueReplies();
    void send(const std::vector<std::uint8_t>& bytes);
    // Sends and logs `bytes` as "tx", with `kind` ("echo") where given.
    void sendLogged(const std::vector<std::uint8_t>& bytes, std::string_view kind = {});
    int pollTimeoutMs() const;

    const SimOptions& m_options;
    int m_line;
    std::FILE* m_log;
    std::FILE* m_screen;
    ControllerLine m_controllers;
    FrameReader m_reader;
    std::deque<DueReply> m_replies;
    bool m_settling = false; // a settings write came: the next answer waits --settle more
    std::size_t m_received = 0;
    double m_nextPlayMs = 0; // --play-every
};

} // namespace tarnellcd::sim
