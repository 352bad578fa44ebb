#pragma once

class QTimer;

namespace tarnellcd {

// The 100 ms timer whose ticks drive the reply countdown; its owner calls
// DeviceOperations::tick on each timeout.
class TickTimer {
  public:
    virtual ~TickTimer() = default;
    virtual void start() = 0;
    virtual void stop() = 0;
};

// A QTimer (the window's Timer1, or a test's) as the tick timer.
class QTimerTicks : public TickTimer {
  public:
    explicit QTimerTicks(QTimer& timer) : m_timer(timer) {}
    void start() override;
    void stop() override;

  private:
    QTimer& m_timer;
};

} // namespace tarnellcd
