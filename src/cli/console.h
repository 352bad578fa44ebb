#pragma once

namespace tarnellcd::cli {

// While it lives, the terminal shows the UTF-8 this program writes (the
// status texts are Polish); the terminal's own setting comes back when it
// ends, so that the technician's console is left as it was found. Nothing
// to do where terminals speak UTF-8 already.
class Utf8Console {
  public:
    Utf8Console();
    ~Utf8Console();
    Utf8Console(const Utf8Console&) = delete;
    Utf8Console& operator=(const Utf8Console&) = delete;

  private:
    unsigned m_previousCodePage = 0; // 0: nothing to give back
};

// Whether stderr is a terminal a person watches (a progress line is worth
// drawing there), not a file or a pipe.
bool stderrIsTerminal();

// Whether stdout is a terminal, not a file a program will open.
bool stdoutIsTerminal();

} // namespace tarnellcd::cli
