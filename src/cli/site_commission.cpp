/*
 * Commissions a plan's controllers from the console. runCommission reads the plan, settles the
 * ports and either passes several places on to runPlacesCommission or drives one port through
 * runSite. During that run ConsoleFront is called back to ask the person, open the port, catch
 * Ctrl-C and print each row's outcome. The way the run ended then goes through endOfRun, which
 * prints a closing message where one is needed and turns the ending into an exit code, using the
 * verdict table when a row failed.
 */
#include "cli/site_commission.h"

#include "language/translate.h"

#include "cli/cli_report.h"
#include "cli/exit_codes.h"
#include "cli/interrupt.h"
#include "cli/open_port.h"
#include "cli/site_files.h"
#include "cli/site_lines.h"
#include "cli/site_places_command.h"
#include "operations/site_run.h"
#include "settings/path_text.h"
#include "site/row_state.h"

#include <cmath>
#include <iostream>

namespace tarnellcd::cli {
namespace {

using Verdict = CommissionResult::Verdict;
using Answer = SiteRunFront::Answer;

struct VerdictExit {
    Verdict verdict;
    int exitCode;
};

// Several verdicts share a code: Several, Another and Differ all end with kExitSeveral,
// NoController and NoReply with kExitNoReply. The shell sees the kind of trouble, and the printed
// verdict tells them apart.
constexpr VerdictExit kVerdictExits[] = {
    {Verdict::Done, kExitDone},       {Verdict::NoController, kExitNoReply},
    {Verdict::Several, kExitSeveral}, {Verdict::Another, kExitSeveral},
    {Verdict::NoReply, kExitNoReply}, {Verdict::Differ, kExitSeveral},
    {Verdict::Port, kExitPort},       {Verdict::Stopped, kExitStopped},
};

} // namespace

// Looks the verdict up in the table. A verdict with no entry ends as a port failure, so a new one
// added without an entry is never reported as success.
int verdictExitCode(Verdict verdict)
{
    for (const VerdictExit& entry : kVerdictExits)
        if (entry.verdict == verdict)
            return entry.exitCode;
    return kExitPort;
}

namespace {

// The console's side of the run: the prompt on stderr and stdin, each
// row's outcome on stdout, the status texts and the wire log on stderr.
class ConsoleFront : public SiteRunFront {
  public:
    ConsoleFront(const CommissionCommand& command, std::size_t siteAddresses)
        : m_command(command), m_report(true, command.logPath, command.verbose),
          m_siteAddresses(siteAddresses)
    {
    }

    // Asks until it gets an answer it knows: any other text, even "s" with a space before it,
    // brings the prompt up again.
    Answer ask(const PlanRow& row) override
    {
        for (;;) {
            std::cerr << fill(tr_("Connect this controller alone: {1} (address {2}). Enter: go "
                                  "on, s: skip, q: end"),
                              {rowName(row), std::to_string(addressByte(row.settings))})
                      << std::endl;
            std::string answer;
            // The end of input counts as the wish to end. Without this, a closed or used-up stdin
            // would repeat the prompt for ever.
            if (!std::getline(std::cin, answer))
                return Answer::End;
            if (!answer.empty() && answer.back() == '\r')
                answer.pop_back(); // a Windows console's line end
            if (answer.empty())
                return Answer::Go;
            if (answer == "s" || answer == "S")
                return Answer::Skip;
            if (answer == "q" || answer == "Q")
                return Answer::End;
        }
    }

    bool open(SerialLink& link, const std::string& port) override
    {
        // On failure the flag below stays unset, so the timing is still reported at the first open
        // that succeeds.
        if (!openOrExplain(link, port, m_report))
            return false;
        // Once a run: every row's open measures much the same.
        if (!m_roundTripSaid) {
            sayRoundTrip(link, LineUse::Write, m_command.verbose);
            // A window given by the user is used as it is; otherwise it is worked out from the
            // link, which has to be open by now.
            sayAsksAhead(m_command.windowMs.value_or(lineReplyWindowMs(link)));
        }
        m_roundTripSaid = true;
        return true;
    }

    StatusSink& status() override { return m_report; }
    void sent(std::span<const std::uint8_t> frame) override { m_report.logSent(frame); }

    void lineWorkBegins() override
    {
        // Forgets an earlier Ctrl-C before catching new ones. The other way round, a press between
        // the two calls would be wiped out and the row would go on.
        resetInterrupt();
        catchInterrupt();
    }
    // Ctrl-C ends the program again once the row's outcome is on the disk
    // (while the person is asked); a Ctrl-C that came during the row stays
    // seen until the run looks at it.
    void lineWorkEnds() override { releaseInterrupt(); }
    bool stopRequested() override { return interrupted(); }

    void rowEnded(const PlanRow& row, const JournalEntry& entry) override
    {
        std::cout << fill(tr_("row {1}: {2}: {3}"),
                          {std::to_string(row.row), rowName(row), entry.verdict})
                  << std::endl;
        // rfind from position 0 can match only at the very start, so this tests for a prefix. The
        // hint about scanning is printed only for verdicts that begin with these words, and it
        // goes to stderr, apart from the outcome on stdout.
        if (entry.verdict.rfind("odpowiedzi różne", 0) == 0)
            std::cerr << fill(tr_("Leave one controller on the line and see who answers: "
                                  "tarnellcd-cli scan --port {1}"),
                              {m_command.port})
                      << std::endl;
    }

    void warn(const std::string& text) override { std::cerr << text << std::endl; }

    void siteAsked(const CommissionResult& result) override
    {
        // Nothing was asked of the other addresses, so there is no count or window worth telling.
        if (result.sweepAsked == 0)
            return;
        std::cerr << fill(trn_("asked {1} address of the site, {2} ms each",
                               "asked {1} addresses of the site, {2} ms each", result.sweepAsked),
                          {std::to_string(result.sweepAsked), std::to_string(result.sweepWindowMs)})
                  << std::endl;
    }

  private:
    // Once a run: how long a row's asking before its write may take.
    void sayAsksAhead(int windowMs) const
    {
        if (m_siteAddresses == 0)
            return;
        // Rounded up, so that the time named is not too short: 40 addresses at 60 ms make 2400 ms,
        // or 2.4 s, said as 3 s. The cast to double makes the product and the division fractional.
        const long seconds =
            std::lround(std::ceil(static_cast<double>(m_siteAddresses) * windowMs / 1000.0));
        std::cerr << fill(trn_("before each write the plan's {1} address is asked, each for as "
                               "long as the row's controller takes to answer and at most {2} ms: "
                               "up to {3} s a row on a quiet line",
                               "before each write the plan's {1} addresses are asked, each for as "
                               "long as the row's controller takes to answer and at most {2} ms: "
                               "up to {3} s a row on a quiet line",
                               m_siteAddresses),
                          {std::to_string(m_siteAddresses), std::to_string(windowMs),
                           std::to_string(seconds)})
                  << std::endl;
    }

    // A reference and not a copy: the command must outlive this object. In runCommission it is the
    // local copy with its port filled in, which rowEnded needs for its hint.
    const CommissionCommand& m_command;
    CliReport m_report;
    std::size_t m_siteAddresses;
    bool m_roundTripSaid = false;
};

// Ending by choice and having nothing to do count as success, just as finishing all the rows does.
// The return after the switch covers a value outside the listed kinds.
int exitCodeOf(const SiteRunEnd& end)
{
    switch (end.kind) {
    case SiteRunEnd::Kind::AllDone:
    case SiteRunEnd::Kind::Ended:
    case SiteRunEnd::Kind::NothingToDo:
        return kExitDone;
    case SiteRunEnd::Kind::RowFailed:
        return verdictExitCode(end.verdict);
    case SiteRunEnd::Kind::Stopped:
        return kExitStopped;
    case SiteRunEnd::Kind::Port:
        return kExitPort;
    case SiteRunEnd::Kind::PlanChanged:
        return kExitBadInput;
    }
    return kExitPort;
}

} // namespace

// Each step that can fail returns before the journal is opened: first the plan, then the ports,
// then --row with several places. The plan's bytes are moved once on either path, to the run over
// several places or to the check that the plan is still the one on the disk.
int runCommission(const CommissionCommand& command)
{
    int exitCode = kExitDone;
    std::string bytes;
    const SitePlan plan = checkedPlan(command.plan, exitCode, &bytes);
    if (!plan.clean())
        return exitCode;
    const auto ports = sitePorts(plan, command.plan, command.ports, exitCode);
    if (!ports)
        return exitCode;
    if (ports->kind == SitePorts::Kind::Places) {
        // Zero means that --row was not given. One row belongs to one port, so it cannot be shared
        // out over several places.
        if (command.row != 0) {
            std::cerr << tr_("--row sets up one row at one port: give one --port") << std::endl;
            return kExitBadInput;
        }
        return runPlacesCommission(command, plan, std::move(bytes), ports->places);
    }
    // The caller's command is const and has no single port yet, so a copy carries the one
    // sitePorts settled on.
    CommissionCommand one = command;
    one.port = ports->port;
    JournalFile journal(journalPath(command.plan, command.journal));
    const SiteRunOptions options{one.port,
                                 command.row,
                                 command.factoryAddress,
                                 command.windowMs,
                                 runHolder("commission"),
                                 planStillOnDisk(command.plan, std::move(bytes))};
    // The journal may add the addresses its rows had before: "up to" is the
    // plan's.
    ConsoleFront front(one, siteAddresses(plan, {}).size());
    // runSite does the whole run while the arguments are being evaluated; endOfRun then sees only
    // how it ended.
    return endOfRun(runSite(plan, journal, options, front), command.plan, journal);
}

// The messages go to stderr, which leaves the rows' outcomes alone on stdout. Only three endings
// get a text here: a failed row has been reported by rowEnded, and the others pass straight to
// their exit code.
int endOfRun(const SiteRunEnd& end, const std::string& planPath, const JournalFile& journal)
{
    if (end.kind == SiteRunEnd::Kind::NothingToDo)
        std::cerr << fill(tr_("every row of the plan is done already ({1})"),
                          {utf8FromPath(journal.path())})
                  << '\n';
    if (end.kind == SiteRunEnd::Kind::Stopped)
        std::cerr << tr_("stopped (Ctrl+C)") << std::endl;
    if (end.kind == SiteRunEnd::Kind::PlanChanged)
        std::cerr << planChangedText(planPath) << std::endl;
    return exitCodeOf(end);
}

} // namespace tarnellcd::cli
