#pragma once

#include <QObject>

class QWidget;

namespace tarnellcd {

// Keeps a window alive while one of its operations waits on a network open,
// and lets nothing else run: the operations stay on the window thread, and
// none may start inside another.
//
// An operation runs inside an OpenGuard::Operation. While its open waits,
// wait() lets the window paint and its thread's timers fire; user input is
// dropped for good, not delayed; a close of the window and a quit are held
// for the window to carry out once the operation has ended (takeHeld); the
// busy cursor shows. All of that ends with the operation.
class OpenGuard : public QObject {
  public:
    enum class Held { Nothing, Close, Quit };

    explicit OpenGuard(QWidget& window);
    ~OpenGuard() override;
    OpenGuard(const OpenGuard&) = delete;
    OpenGuard& operator=(const OpenGuard&) = delete;

    // One operation, from its start to its end or its exception.
    class Operation {
      public:
        explicit Operation(OpenGuard& guard);
        ~Operation();
        Operation(const Operation&) = delete;
        Operation& operator=(const Operation&) = delete;

      private:
        OpenGuard& m_guard;
    };

    // One slice of an open's wait, at most kOpenWaitSliceMs apart. Outside
    // an operation it does nothing: the open blocks, as a serial one does.
    void wait();

    // True from an operation's first wait() to its end.
    bool holding() const { return m_holding; }

    // What the last operation held, cleared by the call. A quit outranks a
    // close, since it closes the window too.
    Held takeHeld();

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    void release();

    QWidget& m_window;
    int m_operations = 0; // nested depth; one in practice
    bool m_holding = false;
    Held m_held = Held::Nothing;
};

} // namespace tarnellcd
