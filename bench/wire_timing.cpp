// Times the settings write on the wire: 20 writes against the simulator,
// then the median and maximum deviation of the two frame gaps from 200 ms and
// 100 ms (as the simulator saw the frames arrive), and the time from the
// reply's arrival to the "OK!" verdict. Run: build/bench/wire_timing [RUNS]
#include "operations/device_operations.h"
#include "operations/status_texts.h"
#include "protocol/frame_log.h"
#include "qt_support.h"
#include "sim_process.h"

#include <QCoreApplication>
#include <QTimer>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

namespace {

using namespace tarnellcd;

// Keeps the time and text of the latest verdict. Every other status text is ignored, so verdictMs
// is the moment the verdict was shown and not that of some progress message.
struct TimedStatus : StatusSink {
    double verdictMs = 0;
    std::string verdict;
    void showStatus(const std::string& text) override
    {
        if (text == kVerifiedStatus || text == kVerifyFailedStatus) {
            verdictMs = monotonicMs();
            verdict = text;
        }
    }
};

struct Summary {
    double median;
    double max;
};

// Takes its own copy because sorting reorders it, and needs at least one value. With 20 values the
// median is index 10, the upper of the two middle ones, not their mean.
Summary summarise(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return {values[values.size() / 2], values.back()};
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    // Text that is no number becomes 0 in atoi and is raised to 1, so summarise() never gets an
    // empty list.
    const int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 20;
    test::SimProcess sim; // 20 ms reply delay
    TimedStatus status;
    QTimer timer;
    timer.setInterval(100);
    QTimerTicks ticks(timer);
    DeviceOperations ops(status, ticks);
    // The countdown advances only through these ticks, so a verdict can trail the reply by up to
    // one 100 ms interval.
    QObject::connect(&timer, &QTimer::timeout, [&] { ops.tick(); });

    std::vector<double> firstGap, secondGap, replyToVerdict;
    for (int run = 0; run < runs; ++run) {
        // The simulator's log keeps growing over the runs, so this run's entries are found by
        // their offset from here.
        const std::size_t before = sim.log().size();
        ops.writeSettings(sim.device(), DeviceSettings{}, ",");
        test::waitUntil([&] { return !ops.counting(); }, 3000);
        const auto log = sim.log();
        // Four new entries are needed: the three frames at before to before + 2, and the reply at
        // before + 3.
        if (log.size() < before + 4 || status.verdict != kVerifiedStatus) {
            std::fprintf(stderr, "run %d: no verdict \"OK!\"\n", run + 1);
            return 1;
        }
        // Early and late count alike: frames seen at 1000 and 1201.5 ms give 1.5, and so do frames
        // at 1000 and 1198.5.
        firstGap.push_back(std::fabs(log[before + 1].tMs - log[before].tMs - 200));
        secondGap.push_back(std::fabs(log[before + 2].tMs - log[before + 1].tMs - 100));
        replyToVerdict.push_back(status.verdictMs - log[before + 3].tMs);
    }
    const Summary g1 = summarise(firstGap), g2 = summarise(secondGap);
    const Summary rv = summarise(replyToVerdict);
    std::printf("runs: %d\n", runs);
    std::printf("0x7F -> 0x7E gap, deviation from 200 ms: median %.2f ms, max %.2f ms\n", g1.median,
                g1.max);
    std::printf("0x7E -> 0x04 gap, deviation from 100 ms: median %.2f ms, max %.2f ms\n", g2.median,
                g2.max);
    std::printf("reply sent -> verdict: median %.2f ms, max %.2f ms (a tick comes every 100 ms)\n",
                rv.median, rv.max);
    const bool met =
        g1.median <= 2 && g2.median <= 2 && g1.max <= 10 && g2.max <= 10 && rv.max < 100;
    std::printf("targets (median <= 2 ms, max <= 10 ms, verdict at the first tick): %s\n",
                met ? "met" : "NOT met");
    return 0;
}
