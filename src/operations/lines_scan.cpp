/*
 * Runs one blocking scanLine per line side by side, and blocks the caller until the last of them
 * ends. The workers share the input, the watch and two vectors; each writes only at its own index
 * there, so no lock is needed. The watch's callbacks may run on several threads at the same
 * moment.
 */
#include "operations/lines_scan.h"

#include <QThread>

#include <exception>
#include <memory>

namespace tarnellcd {

std::vector<LineScanned> scanLinesAtOnce(const std::vector<LineToScan>& lines,
                                         const LinesScanWatch& watch)
{
    // Sized before a thread starts: the workers hold references into it, which growth would break.
    std::vector<LineScanned> results(lines.size());
    // What a line's thread threw, thrown here once every line has ended.
    std::vector<std::exception_ptr> errors(lines.size());
    // QThreads: a serial port's notifiers live only on those.
    std::vector<std::unique_ptr<QThread>> workers;
    for (std::size_t at = 0; at < lines.size(); ++at) {
        workers.emplace_back(QThread::create([&lines, &watch, &results, &errors, at] {
            try {
                const LineToScan& line = lines[at];
                SerialLink link;
                // `open` must be set, while `progress` may be left empty.
                if (!watch.open(link, at, line.port))
                    return;
                results[at].opened = true;
                results[at].scan = scanLine(
                    link, 1, kLastAddress, line.windowMs.value_or(lineReplyWindowMs(link)),
                    [&watch, at](const ScanProgress& progress) {
                        if (watch.progress)
                            watch.progress(at, progress);
                    },
                    watch.stop);
                link.close();
            } catch (...) {
                // An exception must not leave a thread's function, so it is kept for the caller's
                // thread.
                errors[at] = std::current_exception();
            }
        }));
        workers.back()->start();
    }
    for (const auto& worker : workers)
        worker->wait();
    // The first error in line order wins, and the results of the other lines are dropped with it.
    for (const std::exception_ptr& error : errors)
        if (error)
            std::rethrow_exception(error);
    return results;
}

} // namespace tarnellcd
