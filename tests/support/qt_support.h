#pragma once

#include "link/status_sink.h"

#include <functional>
#include <string>
#include <vector>

namespace tarnellcd::test {

// Runs the event loop until `done` holds or `timeoutMs` passes; returns done().
bool waitUntil(const std::function<bool()>& done, int timeoutMs);

// Every status text shown, in order.
struct StatusLog : StatusSink {
    std::vector<std::string> texts;
    void showStatus(const std::string& text) override { texts.push_back(text); }
    std::string last() const { return texts.empty() ? std::string() : texts.back(); }
};

} // namespace tarnellcd::test
