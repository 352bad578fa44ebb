#include "cli/console.h"

#include <windows.h>

#include <io.h>

#include <cstdio>

namespace tarnellcd::cli {

// A Windows console shows bytes in its own code page (852 or 1250 in
// Poland), which outlives this program; output redirected to a file stays
// UTF-8 either way. Without a console there is no code page (0).
Utf8Console::Utf8Console() : m_previousCodePage(GetConsoleOutputCP())
{
    if (m_previousCodePage != 0)
        SetConsoleOutputCP(CP_UTF8);
}

Utf8Console::~Utf8Console()
{
    if (m_previousCodePage != 0)
        SetConsoleOutputCP(m_previousCodePage);
}

bool stderrIsTerminal() { return _isatty(_fileno(stderr)) != 0; }

} // namespace tarnellcd::cli
