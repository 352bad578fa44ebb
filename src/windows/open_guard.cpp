#include "windows/open_guard.h"

#include <QApplication>
#include <QEvent>
#include <QWidget>

#include <utility>

namespace tarnellcd {
namespace {

bool isUserInput(QEvent::Type type)
{
    switch (type) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::MouseMove:
    case QEvent::NonClientAreaMouseButtonPress:
    case QEvent::NonClientAreaMouseButtonRelease:
    case QEvent::NonClientAreaMouseButtonDblClick:
    case QEvent::NonClientAreaMouseMove:
    case QEvent::Wheel:
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
    case QEvent::ShortcutOverride:
    case QEvent::Shortcut:
    case QEvent::InputMethod:
    case QEvent::ContextMenu:
    case QEvent::TouchBegin:
    case QEvent::TouchUpdate:
    case QEvent::TouchEnd:
    case QEvent::TouchCancel:
    case QEvent::TabletPress:
    case QEvent::TabletMove:
    case QEvent::TabletRelease:
    case QEvent::NativeGesture:
    case QEvent::Gesture:
    case QEvent::DragEnter:
    case QEvent::DragMove:
    case QEvent::Drop:
        return true;
    default:
        return false;
    }
}

} // namespace

OpenGuard::OpenGuard(QWidget& window) : m_window(window) {}

OpenGuard::~OpenGuard() { release(); }

OpenGuard::Operation::Operation(OpenGuard& guard) : m_guard(guard) { ++m_guard.m_operations; }

OpenGuard::Operation::~Operation()
{
    if (--m_guard.m_operations > 0 || !m_guard.m_holding)
        return;
    // Input that came in the open's last slice, or in the pauses after it,
    // waits in the queue: dropped too, or it would start the next operation
    // as soon as this one returns.
    QCoreApplication::processEvents(QEventLoop::AllEvents);
    m_guard.release();
}

void OpenGuard::wait()
{
    if (m_operations == 0)
        return;
    if (!m_holding) {
        m_holding = true;
        // Why a filter on the whole application: processEvents with
        // ExcludeUserInputEvents only delays the platform's input, which then
        // starts a second write the moment the first returns, and events
        // sent directly pass it anyway; a flag in the handlers would miss
        // the menu's shortcuts, the port window's buttons and the close box.
        // The filter sees every event of the window thread, whatever its way.
        qApp->installEventFilter(this);
        QApplication::setOverrideCursor(Qt::WaitCursor);
    }
    QCoreApplication::processEvents(QEventLoop::AllEvents);
}

OpenGuard::Held OpenGuard::takeHeld() { return std::exchange(m_held, Held::Nothing); }

void OpenGuard::release()
{
    if (!m_holding)
        return;
    m_holding = false;
    qApp->removeEventFilter(this);
    QApplication::restoreOverrideCursor();
}

bool OpenGuard::eventFilter(QObject* watched, QEvent* event)
{
    const QEvent::Type type = event->type();
    if (isUserInput(type)) {
        // Accepted, so that a shortcut's override counts as taken and no
        // shortcut fires for the key.
        event->accept();
        return true;
    }
    if (type == QEvent::Quit && watched == qApp) {
        // A quit closes every window; the window, busy, would refuse, and
        // the quit would be lost.
        m_held = Held::Quit;
        event->ignore();
        return true;
    }
    if (type == QEvent::Close && watched == &m_window) {
        if (m_held == Held::Nothing)
            m_held = Held::Close;
        event->ignore();
        return true;
    }
    if (type == QEvent::Close && event->spontaneous() && watched->isWidgetType()) {
        // Another window's close box. The program's own closes (a tooltip
        // timing out) go through.
        event->ignore();
        return true;
    }
    return false;
}

} // namespace tarnellcd
