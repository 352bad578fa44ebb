#pragma once

#include "operations/device_operations.h"
#include "qt_support.h"
#include "sim_process.h"

#include <QTimer>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace tarnellcd::test {

// DeviceOperations on a real 100 ms timer, reporting into a status log.
class OperationsTest : public testing::Test {
  protected:
    OperationsTest()
    {
        m_timer.setInterval(100);
        QObject::connect(&m_timer, &QTimer::timeout, [this] { m_ops.tick(); });
    }

    // Runs the countdown to its verdict.
    bool finishCountdown(int timeoutMs = 3000)
    {
        return waitUntil([this] { return !m_ops.counting(); }, timeoutMs);
    }

    std::vector<std::string> countdownTexts() const
    {
        std::vector<std::string> texts;
        for (const std::string& text : m_status.texts)
            if (!text.empty() && std::isdigit(static_cast<unsigned char>(text[0])))
                texts.push_back(text);
        return texts;
    }

    StatusLog m_status;
    QTimer m_timer;
    QTimerTicks m_ticks{m_timer};
    DeviceOperations m_ops{m_status, m_ticks};
    DeviceSettings m_settings; // the window's initial texts
};

} // namespace tarnellcd::test
