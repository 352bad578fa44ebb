#include "cli/site_places_command.h"

#include "language/translate.h"

#include "cli/cli_report.h"
#include "cli/exit_codes.h"
#include "cli/interrupt.h"
#include "cli/open_port.h"
#include "cli/site_files.h"
#include "settings/path_text.h"

#include <iostream>
#include <memory>
#include <mutex>
#include <sstream>

namespace tarnellcd::cli {
namespace {

// One line to stderr at a time, whichever place writes it.
std::mutex& outputMutex()
{
    static std::mutex mutex;
    return mutex;
}

void sayLine(std::ostream& out, const std::string& text)
{
    const std::lock_guard lock(outputMutex());
    out << text << std::endl;
}

// A place's status texts, each line with the place's port before it.
class PlaceStatus : public StatusSink {
  public:
    explicit PlaceStatus(std::string port) : m_port(std::move(port)) {}
    void showStatus(const std::string& text) override { sayLine(std::cerr, m_port + ": " + text); }

  private:
    std::string m_port;
};

// What one place's row says and asks, for the run over one line.
class PlaceFront : public SiteRunFront {
  public:
    PlaceFront(std::string port, CliReport& wireLog)
        : m_port(std::move(port)), m_status(m_port), m_wireLog(wireLog)
    {
    }

    Answer ask(const PlanRow&) override { return Answer::Go; } // the round asked
    bool open(SerialLink& link, const std::string& port) override
    {
        return openOrExplain(link, port, m_status);
    }
    StatusSink& status() override { return m_status; }
    void sent(std::span<const std::uint8_t> frame) override
    {
        const std::lock_guard lock(outputMutex());
        m_wireLog.logSent(frame);
    }
    // Ctrl-C is caught for the whole round, not by each place.
    bool stopRequested() override { return interrupted(); }
    void siteAsked(const CommissionResult& result) override
    {
        if (result.sweepAsked > 0)
            sayLine(std::cerr, m_port + ": " +
                                   fill(trn_("asked {1} address of the site, {2} ms each",
                                             "asked {1} addresses of the site, {2} ms each",
                                             result.sweepAsked),
                                        {std::to_string(result.sweepAsked),
                                         std::to_string(result.sweepWindowMs)}));
    }
    void rowEnded(const PlanRow& row, const JournalEntry& entry) override
    {
        sayLine(std::cout, m_port + ": " +
                               fill(tr_("row {1}: {2}: {3}"),
                                    {std::to_string(row.row), rowName(row), entry.verdict}));
    }
    void warn(const std::string& text) override { sayLine(std::cerr, m_port + ": " + text); }

  private:
    std::string m_port;
    PlaceStatus m_status;
    CliReport& m_wireLog;
};

// "COM5: Brama (3)"
std::string seatText(const SitePlace& place, const PlanRow& row)
{
    return place.port + ": " + rowName(row) + " (" + std::to_string(addressByte(row.settings)) +
           ")";
}

// The numbers of the places to leave out, 1 to `count`, as typed: "2", "1 3",
// "1,3"; nullopt for anything else.
std::optional<std::set<std::size_t>> placeNumbers(const std::string& answer, std::size_t count)
{
    std::string spaced = answer;
    for (char& c : spaced)
        if (c == ',' || c == ';')
            c = ' ';
    std::istringstream words(spaced);
    std::set<std::size_t> numbers;
    std::string word;
    while (words >> word) {
        if (word.find_first_not_of("0123456789") != std::string::npos || word.size() > 3)
            return std::nullopt;
        const std::size_t number = std::stoul(word);
        if (number < 1 || number > count)
            return std::nullopt;
        numbers.insert(number);
    }
    return numbers;
}

class ConsolePlaces : public PlacesFront {
  public:
    ConsolePlaces(const CommissionCommand& command, const std::vector<SitePlace>& places)
        : m_places(places), m_wireLog(true, command.logPath, command.verbose)
    {
        for (const SitePlace& place : places)
            m_fronts.push_back(std::make_unique<PlaceFront>(place.port, m_wireLog));
    }

    std::optional<std::set<std::size_t>> round(const std::vector<PlaceSeat>& seats) override
    {
        // Ctrl-C ends the program while the person is asked, and stops the
        // places once they work.
        releaseInterrupt();
        std::string list;
        for (const PlaceSeat& seat : seats)
            list += (list.empty() ? "" : ", ") + seatText(m_places[seat.place], *seat.row);
        for (;;) {
            sayLine(std::cerr,
                    fill(tr_("Connect the controllers — {1}; Enter: all, or the numbers of "
                             "the places to skip"),
                         {list}));
            std::string answer;
            if (!std::getline(std::cin, answer))
                return std::nullopt;
            if (!answer.empty() && answer.back() == '\r')
                answer.pop_back(); // a Windows console's line end
            if (answer == "q" || answer == "Q")
                return std::nullopt;
            if (const auto numbers = placeNumbers(answer, seats.size())) {
                std::set<std::size_t> skipped;
                for (const std::size_t number : *numbers)
                    skipped.insert(seats[number - 1].place);
                resetInterrupt();
                catchInterrupt();
                return skipped;
            }
        }
    }

    SiteRunFront& place(std::size_t place) override { return *m_fronts.at(place); }

    void placeEnded(std::size_t place, const SiteRunEnd& end) override
    {
        if (end.kind == SiteRunEnd::Kind::RowFailed || end.kind == SiteRunEnd::Kind::Port)
            sayLine(std::cerr,
                    fill(tr_("{1}: this place stops; the others go on"), {m_places[place].port}));
    }

    void warn(const std::string& text) override { sayLine(std::cerr, text); }

  private:
    const std::vector<SitePlace>& m_places;
    CliReport m_wireLog;
    std::vector<std::unique_ptr<PlaceFront>> m_fronts;
};

// The run's end as one line's run would have it: where a place stopped on
// a failed row or port, that failure (its verdict, the first place's), even
// when the person ended the run after it; a stop stays a stop.
SiteRunEnd asOneEnd(const PlacesRunEnd& end)
{
    if (end.kind == SiteRunEnd::Kind::Stopped || end.kind == SiteRunEnd::Kind::PlanChanged)
        return {end.kind, CommissionResult::Verdict::Stopped};
    for (const SiteRunEnd::Kind failed : {SiteRunEnd::Kind::RowFailed, SiteRunEnd::Kind::Port})
        for (const auto& place : end.places)
            if (place && place->kind == failed)
                return *place;
    return {end.kind, CommissionResult::Verdict::Done};
}

} // namespace

int runPlacesCommission(const CommissionCommand& command, const SitePlan& plan,
                        std::string planBytes, const std::vector<SitePlace>& places)
{
    JournalFile journal(journalPath(command.plan, command.journal));
    const PlacesRunOptions options{places, command.factoryAddress, command.windowMs,
                                   runHolder("commission"),
                                   planStillOnDisk(command.plan, std::move(planBytes))};
    ConsolePlaces front(command, places);
    const PlacesRunEnd end = runPlaces(plan, journal, options, front);
    releaseInterrupt();
    return endOfRun(asOneEnd(end), command.plan, journal);
}

} // namespace tarnellcd::cli
