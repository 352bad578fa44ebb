#include "cli/console.h"

#include <windows.h>

#include <io.h>

#include <atomic>
#include <cstdio>

namespace tarnellcd::cli {
namespace {

// The code page to give back when the console ends the program (Ctrl-C with
// nothing else to catch it, Ctrl-Break, the window closed): read on the
// thread the console starts for its handlers.
std::atomic<UINT> g_codePageToGiveBack{0};

BOOL WINAPI giveCodePageBack(DWORD)
{
    if (const UINT codePage = g_codePageToGiveBack.load(); codePage != 0)
        SetConsoleOutputCP(codePage);
    return FALSE; // the program ends as it would have
}

} // namespace

// A Windows console shows bytes in its own code page (852 or 1250 in
// Poland), which outlives this program; output redirected to a file stays
// UTF-8 either way. Without a console there is no code page (0).
Utf8Console::Utf8Console() : m_previousCodePage(GetConsoleOutputCP())
{
    if (m_previousCodePage == 0)
        return;
    g_codePageToGiveBack = m_previousCodePage;
    SetConsoleCtrlHandler(giveCodePageBack, TRUE);
    SetConsoleOutputCP(CP_UTF8);
}

Utf8Console::~Utf8Console()
{
    if (m_previousCodePage == 0)
        return;
    SetConsoleOutputCP(m_previousCodePage);
    SetConsoleCtrlHandler(giveCodePageBack, FALSE);
    g_codePageToGiveBack = 0;
}

bool stderrIsTerminal() { return _isatty(_fileno(stderr)) != 0; }
bool stdoutIsTerminal() { return _isatty(_fileno(stdout)) != 0; }

} // namespace tarnellcd::cli
