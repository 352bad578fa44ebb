#include "site/record_content.h"

#include "site/row_state.h"

#include <algorithm>

namespace tarnellcd {
namespace {

constexpr std::string_view kTitle = "Protokół uruchomienia i przekazania";
constexpr std::string_view kNotGiven = "nie podano";

constexpr std::string_view kOkMeaning =
    "Ustawienia i wyświetlacz to to, co dziennik zapisał jako wysłane. „OK” znaczy: po zapisie "
    "sterownik odpowiedział pod nowym adresem co najmniej 6 bajtami, dwa razy tak samo. To nie "
    "jest odczyt ustawień: sterownik nie odsyła tego, co ma zapisane.";
constexpr std::string_view kAuditChecks =
    "Sprawdzenie linii sprawdza, które adresy odpowiadają na połączonej linii: każdy adres planu "
    "odpowiada sam, żadnego nie brak i nie odpowiada żaden spoza planu.";
constexpr std::string_view kAuditDoesNotCheck =
    "Nie sprawdza ustawień, które sterowniki mają zapisane (czasów, potwierdzenia, "
    "wyświetlacza): sterownik ich nie odsyła.";

const RecordColumn kColumns[] = {
    {"Wiersz", 8},
    {"Nazwa", 18},
    {"Adres", 8},
    {"Wysłane ustawienia", 21},
    {"Wysłany wyświetlacz", 20},
    {"Wynik", 13},
    {"Czas", 12},
};

struct StateWords {
    RowState state;
    const char* text; // empty: the last entry's own verdict
    bool good;
};

constexpr StateWords kStateWords[] = {
    {RowState::ToDo, "nie uruchomiono", false},
    {RowState::Started, "rozpoczęty i nieukończony", false},
    {RowState::Done, "", true},
    {RowState::Changed, "OK, ale zmieniony w planie po uruchomieniu", false},
    {RowState::Failed, "", false},
    {RowState::Skipped, "", false},
};

const JournalEntry* lastEntry(const std::vector<JournalEntry>& journal, int row)
{
    const auto found = std::find_if(journal.rbegin(), journal.rend(),
                                    [row](const JournalEntry& entry) { return entry.row == row; });
    return found == journal.rend() ? nullptr : &*found;
}

// The settings as the journal holds them, "adres 3, bramka 7,5 s, ...":
// each setting with its comma is one value.
RecordLine settingsLine(const std::string& text)
{
    RecordLine line;
    std::size_t at = 0;
    while (at < text.size()) {
        const std::size_t comma = text.find(", ", at);
        const std::size_t end = comma == std::string::npos ? text.size() : comma + 1;
        line.values.push_back(text.substr(at, end - at));
        at = comma == std::string::npos ? text.size() : comma + 2;
    }
    return line;
}

// What the journal says went out to the controller, never the plan's
// values in its place. A run cut off, or an entry of an older journal, may
// have sent the plan's values then, which no entry tells: said, never
// guessed.
std::vector<RecordCell> sentCells(const RecordLine& unknown, const RowStatus& status)
{
    const bool untold = !unknown.values.empty();
    RecordCell settings;
    if (status.sent) {
        settings.push_back(settingsLine(status.sent->settings));
        settings.push_back(wordsLine("wysłano " + status.sent->time, Tone::Note));
        if (untold)
            settings.push_back(unknown);
    } else {
        settings.push_back(untold ? unknown : wordsLine("nic nie wysłano", Tone::Fault));
    }
    RecordCell display;
    if (status.displaySent) {
        for (const std::string& text : status.displaySent->lines)
            display.push_back({{text}, Tone::Plain, true});
        if (untold)
            display.push_back(unknown);
    } else {
        display.push_back(untold ? unknown : wordsLine("nie wysłano", Tone::Fault));
    }
    return {settings, display};
}

std::vector<RecordCell> controllerRow(const PlanRow& row, const std::vector<JournalEntry>& journal)
{
    const RowStatus status = rowStatus(row, journal);
    const RecordLine unknown = status.moreMayHaveGone
                                   ? wordsLine("później mogło pójść więcej: dziennik nie mówi co "
                                               "(przerwany zapis albo starszy dziennik)",
                                               Tone::Fault)
                                   : RecordLine{};
    std::vector<RecordCell> cells = {{wordsLine(std::to_string(row.row))},
                                     {wordsLine(rowName(row))},
                                     {wordsLine(std::to_string(addressByte(row.settings)))}};
    for (RecordCell& cell : sentCells(unknown, status))
        cells.push_back(std::move(cell));
    RecordCell verdict;
    RecordCell time;
    for (const StateWords& words : kStateWords) {
        if (words.state != status.state)
            continue;
        verdict.push_back(wordsLine(*words.text ? words.text : status.last->verdict,
                                    words.good ? Tone::Good : Tone::Fault));
        if (status.last)
            time.push_back(wordsLine(status.last->time));
    }
    cells.push_back(verdict);
    cells.push_back(time);
    return cells;
}

// The ports the journal says the plan's rows and the audit went out on.
std::string portsUsed(const SiteRecord& record)
{
    std::vector<std::string> ports;
    for (const JournalEntry& entry : record.journal) {
        const bool ours =
            entry.row == 0 ||
            std::any_of(record.plan->rows.begin(), record.plan->rows.end(),
                        [&entry](const PlanRow& row) { return row.row == entry.row; });
        if (ours && !entry.port.empty() &&
            std::find(ports.begin(), ports.end(), entry.port) == ports.end())
            ports.push_back(entry.port);
    }
    std::string text;
    for (const std::string& port : ports)
        text += (text.empty() ? "" : ", ") + port;
    return text;
}

std::vector<RecordLine> auditLines(const std::vector<JournalEntry>& journal)
{
    std::vector<RecordLine> lines;
    if (const JournalEntry* audit = lastEntry(journal, 0)) {
        const bool matches = audit->verdict.rfind("zgodna", 0) == 0;
        lines.push_back(
            wordsLine(audit->time + ", port " + audit->port + ": linia " + audit->verdict,
                      matches ? Tone::Good : Tone::Fault));
    } else {
        lines.push_back(wordsLine("Linii nie sprawdzono (tarnellcd-cli site audit albo "
                                  "„Sprawdź linię” w oknie obiektu).",
                                  Tone::Fault));
    }
    lines.push_back(wordsLine(std::string(kAuditChecks), Tone::Note));
    lines.push_back(wordsLine(std::string(kAuditDoesNotCheck), Tone::Note));
    return lines;
}

RecordLine factLine(const std::string& value)
{
    return value.empty() ? wordsLine(std::string(kNotGiven), Tone::Note) : wordsLine(value);
}

std::vector<std::string> present(std::initializer_list<std::string> names)
{
    std::vector<std::string> kept;
    for (const std::string& name : names)
        if (!name.empty())
            kept.push_back(name);
    return kept;
}

} // namespace

std::string programVersion() { return TARNELLCD_VERSION; }

RecordLine wordsLine(const std::string& text, Tone tone)
{
    RecordLine line{{}, tone, false};
    std::size_t at = 0;
    while (at < text.size()) {
        const std::size_t space = std::min(text.find_first_of(" \n", at), text.size());
        if (space > at)
            line.values.push_back(text.substr(at, space - at));
        at = space + 1;
    }
    return line;
}

RecordContent recordContent(const SiteRecord& record)
{
    const SiteDetails& details = record.details;
    RecordContent content;
    content.title = kTitle;
    content.site = details.name.empty() ? record.planName : details.name;
    content.date = record.date;
    const std::string ports = portsUsed(record);
    content.facts = {
        {"Adres obiektu", factLine(details.address)},
        {"Firma instalatora", factLine(details.installer)},
        {"Osoba uruchamiająca", factLine(details.person)},
        {"Odbiorca", factLine(details.client)},
        {"Port",
         ports.empty() ? wordsLine("dziennik nie wymienia portu", Tone::Note) : wordsLine(ports)},
        {"Program", wordsLine("tarnellcd " + programVersion())},
        {"Plan", wordsLine(record.planName)},
        {"Sporządzono", wordsLine(record.date)},
    };
    content.columns.assign(std::begin(kColumns), std::end(kColumns));
    for (const PlanRow& row : record.plan->rows)
        content.rows.push_back(controllerRow(row, record.journal));
    content.okMeaning = {wordsLine(std::string(kOkMeaning), Tone::Note)};
    content.auditHeading = "Sprawdzenie linii";
    content.audit = auditLines(record.journal);
    content.notesHeading = "Uwagi";
    std::size_t at = 0;
    while (at < details.notes.size()) {
        const std::size_t end = std::min(details.notes.find('\n', at), details.notes.size());
        content.notes.push_back(wordsLine(details.notes.substr(at, end - at)));
        at = end + 1;
    }
    content.signatures = {
        {"Przekazał (instalator)", present({details.installer, details.person})},
        {"Odebrał (odbiorca)", present({details.client})},
    };
    content.signatureLines = {"Miejscowość", "Data", "Podpis"};
    return content;
}

} // namespace tarnellcd
