#include "qt_support.h"

#include <QDeadlineTimer>
#include <QEventLoop>
#include <QTimer>

namespace tarnellcd::test {

bool waitUntil(const std::function<bool()>& done, int timeoutMs)
{
    if (done())
        return true;
    // The loop sleeps between checks, so the process stays idle while it waits.
    const QDeadlineTimer deadline(timeoutMs);
    QEventLoop loop;
    QTimer check;
    check.setInterval(5);
    QObject::connect(&check, &QTimer::timeout, [&] {
        if (done() || deadline.hasExpired())
            loop.quit();
    });
    check.start();
    loop.exec();
    return done();
}

} // namespace tarnellcd::test
