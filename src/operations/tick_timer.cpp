/*
 * Forwards start and stop to a borrowed QTimer, which must outlive the wrapper.
 */
#include "operations/tick_timer.h"

#include <QTimer>

namespace tarnellcd {

void QTimerTicks::start() { m_timer.start(); }

void QTimerTicks::stop() { m_timer.stop(); }

} // namespace tarnellcd
