#include "site/record_content.h"

#include "site/polish_words.h"
#include "site/record_identity.h"
#include "site/row_state.h"
#include "site/site_audit.h"

#include <algorithm>
#include <cstdio>
#include <set>

namespace tarnellcd {
namespace {

constexpr std::string_view kTitle = "Protokół uruchomienia i przekazania";
constexpr std::string_view kNotGiven = "nie podano";
constexpr std::string_view kDraftMark = "PROJEKT — nie do podpisu";

constexpr std::string_view kOkMeaning =
    "W kolumnach „Wysłane ustawienia” i „Wysłane teksty wyświetlacza” jest to, co dziennik "
    "uruchomienia zapisał jako wysłane do sterownika. „OK” znaczy: po zapisie sterownik "
    "odpowiedział pod nowym adresem, dwa razy tak samo. Nie jest to odczyt ustawień: sterownik "
    "nie odsyła tego, co ma zapisane.";
constexpr std::string_view kAuditChecks =
    "Sprawdzenie linii ustala, które adresy odpowiadają na podłączonej linii: czy odpowiada "
    "każdy adres planu, każdy jednym sterownikiem, i czy nie odpowiada żaden adres spoza planu.";
constexpr std::string_view kAuditDoesNotCheck =
    "Nie obejmuje ustawień zapisanych w sterownikach (czasów, potwierdzenia, tekstów "
    "wyświetlacza): sterownik ich nie odsyła.";

const RecordColumn kColumns[] = {
    {"Wiersz planu", 7},
    {"Nazwa", 15},
    {"Adres", 6},
    {"Wysłane ustawienia", 37},
    {"Wysłane teksty wyświetlacza", 19}, // 20 characters of the fixed face
    {"Wynik", 16},
};

struct StateWords {
    RowState state;
    const char* text; // empty: the last entry's own verdict
    bool good;
};

constexpr StateWords kStateWords[] = {
    {RowState::ToDo, "nie uruchomiono", false},
    {RowState::Started, "przerwany w trakcie", false},
    {RowState::Done, "", true},
    {RowState::Changed, "OK, ale zmieniony w planie po uruchomieniu", false},
    {RowState::Failed, "", false},
    {RowState::Skipped, "pominięty", false},
};

const StateWords& wordsOf(RowState state)
{
    for (const StateWords& words : kStateWords)
        if (words.state == state)
            return words;
    return kStateWords[0];
}

constexpr const char* kMonths[] = {"stycznia", "lutego",       "marca",     "kwietnia",
                                   "maja",     "czerwca",      "lipca",     "sierpnia",
                                   "września", "października", "listopada", "grudnia"};

struct Moment {
    int year = 0, month = 0, day = 0;
    std::string clock; // "18:40"
};

// A journal's time, "2027-01-03 18:40:12"; nothing when it is not one.
std::optional<Moment> momentOf(const std::string& time)
{
    Moment moment;
    char dash1 = 0, dash2 = 0;
    int hour = 0, minute = 0;
    if (std::sscanf(time.c_str(), "%4d%c%2d%c%2d %2d:%2d", &moment.year, &dash1, &moment.month,
                    &dash2, &moment.day, &hour, &minute) != 7 ||
        dash1 != '-' || dash2 != '-' || moment.month < 1 || moment.month > 12)
        return std::nullopt;
    char clock[8];
    std::snprintf(clock, sizeof clock, "%02d:%02d", hour % 100, minute % 100);
    moment.clock = clock;
    return moment;
}

// "3 stycznia 2027, 18:40"; a time that is not the journal's, as it stands.
std::string spokenTime(const std::string& time)
{
    const std::optional<Moment> moment = momentOf(time);
    if (!moment)
        return time;
    return std::to_string(moment->day) + " " + kMonths[moment->month - 1] + " " +
           std::to_string(moment->year) + ", " + moment->clock;
}

// "3.01.2027 18:40", for a table's cell.
std::string cellTime(const std::string& time)
{
    const std::optional<Moment> moment = momentOf(time);
    if (!moment)
        return time;
    char date[16];
    std::snprintf(date, sizeof date, "%d.%02d.%04d", moment->day % 100, moment->month % 100,
                  moment->year % 10000);
    return std::string(date) + " " + moment->clock;
}

// "18:40" when `time` falls on the day of `day`, "3.01.2027 18:40" otherwise.
std::string clockOn(const std::string& time, const std::string& day)
{
    const std::optional<Moment> a = momentOf(time);
    const std::optional<Moment> b = momentOf(day);
    if (a && b && a->year == b->year && a->month == b->month && a->day == b->day)
        return a->clock;
    return cellTime(time);
}

bool startsWith(const std::string& text, std::string_view part) { return text.rfind(part, 0) == 0; }

// A line's name in a file's name: ASCII letters, digits, "-" and "_" kept,
// every other character (a separator, a dot, a Polish letter) one "_".
std::string fileNamePart(const std::string& line)
{
    if (line.empty())
        return "bez_nazwy";
    std::string part;
    for (std::size_t at = 0; at < line.size();) {
        const unsigned char c = static_cast<unsigned char>(line[at]);
        const bool kept = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') ||
                          (c >= '0' && c <= '9') || c == '-' || c == '_';
        part += kept ? char(c) : '_';
        // One "_" for a whole character of UTF-8, its lead byte and those after.
        ++at;
        while (!kept && at < line.size() && (static_cast<unsigned char>(line[at]) & 0xC0) == 0x80)
            ++at;
    }
    return part;
}

// The settings as the journal holds them, "adres 3, bramka 7,5 s, ...", in
// two lines: the times, then the rest. The address is the row's own (its
// column shows it); the delay is in the controller's units, said.
RecordCell settingsCell(const std::string& text)
{
    RecordLine times;
    RecordLine rest;
    std::size_t at = 0;
    while (at < text.size()) {
        const std::size_t comma = text.find(", ", at);
        std::string part =
            text.substr(at, comma == std::string::npos ? std::string::npos : comma - at);
        at = comma == std::string::npos ? text.size() : comma + 2;
        if (startsWith(part, "adres "))
            continue;
        if (startsWith(part, "opóźnienie ") && !part.ends_with(" j."))
            part += " j.";
        const bool time =
            startsWith(part, "bramka ") || startsWith(part, "alarm ") || startsWith(part, "zamek ");
        (time ? times : rest).values.push_back(part);
    }
    RecordCell cell;
    for (RecordLine* line : {&times, &rest}) {
        for (std::size_t i = 0; i + 1 < line->values.size(); ++i)
            line->values[i] += ",";
        if (!line->values.empty())
            cell.push_back(*line);
    }
    if (cell.size() == 2 && !cell[0].values.empty())
        cell[0].values.back() += ",";
    return cell;
}

// A row's entries, those of its line and address, in the journal's order.
std::vector<const JournalEntry*> entriesOf(const PlanRow& row,
                                           const std::vector<JournalEntry>& journal)
{
    std::vector<const JournalEntry*> entries;
    const int address = addressByte(row.settings);
    for (const JournalEntry& entry : journal)
        if (entry.row != 0 && entry.address == address && entry.line == row.line)
            entries.push_back(&entry);
    return entries;
}

// Each attempt of a row: an ending entry, or a start the run never ended.
std::vector<const JournalEntry*> attemptsOf(const PlanRow& row,
                                            const std::vector<JournalEntry>& journal)
{
    const std::vector<const JournalEntry*> entries = entriesOf(row, journal);
    std::vector<const JournalEntry*> attempts;
    // A start is followed by its ending; one followed by another start, or
    // by nothing, was cut off: an attempt of its own.
    for (std::size_t i = 0; i < entries.size(); ++i)
        if (entries[i]->verdict != kJournalStarted || i + 1 == entries.size() ||
            entries[i + 1]->verdict == kJournalStarted)
            attempts.push_back(entries[i]);
    return attempts;
}

std::string verdictWords(const JournalEntry& entry)
{
    if (entry.verdict == kJournalStarted)
        return std::string(wordsOf(RowState::Started).text);
    return entry.verdict;
}

// Beyond the last attempt: every one before it ("2 próby: 18:31 brak
// odpowiedzi pod nowym adresem; 18:35 OK"), and a row set up again after
// an OK said to be so, with both times.
std::vector<RecordLine> historyLines(const std::vector<const JournalEntry*>& attempts)
{
    if (attempts.size() < 2)
        return {};
    const std::string& day = attempts.back()->time;
    std::string said = std::to_string(attempts.size()) + " " +
                       polishPlural(attempts.size(), "próba", "próby", "prób") + ":";
    for (std::size_t i = 0; i < attempts.size(); ++i)
        said += std::string(i ? ";" : "") + " " + clockOn(attempts[i]->time, day) + " " +
                verdictWords(*attempts[i]);
    std::vector<RecordLine> lines = {wordsLine(said, Tone::Note)};
    std::vector<std::string> oks;
    for (const JournalEntry* attempt : attempts)
        if (attempt->verdict == kJournalDone)
            oks.push_back(clockOn(attempt->time, day));
    if (oks.size() >= 2 && attempts.back()->verdict == kJournalDone) {
        std::string times;
        for (const std::string& time : oks)
            times += (times.empty() ? "" : ", ") + time;
        lines.push_back(wordsLine("uruchomiony ponownie po OK (wymiana sterownika albo "
                                  "powtórzenie): OK " +
                                      times,
                                  Tone::Note));
    }
    return lines;
}

// What the journal says went out to the controller, never the plan's
// values in its place. A run cut off, or an entry of an older journal, may
// have sent the plan's values then, which no entry tells: said, never
// guessed.
std::vector<RecordCell> sentCells(const RowStatus& status)
{
    if (!status.last)
        return {{wordsLine("—", Tone::Note)}, {wordsLine("—", Tone::Note)}};
    // A display begun and cut off: only its lines are in doubt.
    const bool displayCut = status.last->displayCut && status.last->sentKnown;
    const RecordLine unknown =
        status.moreMayHaveGone && !displayCut
            ? wordsLine("później mogło pójść więcej: dziennik nie mówi co (przerwany zapis albo "
                        "starszy dziennik)",
                        Tone::Fault)
            : RecordLine{};
    const bool untold = !unknown.values.empty();
    const RecordLine nothing = wordsLine("nie wysłano", Tone::Fault);
    RecordCell settings;
    if (status.sent) {
        settings = settingsCell(status.sent->settings);
        if (status.sent != status.last)
            settings.push_back(wordsLine("wysłano " + cellTime(status.sent->time), Tone::Note));
        if (untold)
            settings.push_back(unknown);
    } else {
        settings.push_back(untold ? unknown : nothing);
    }
    RecordCell display;
    if (status.displaySent) {
        for (const std::string& text : status.displaySent->lines)
            display.push_back({{text}, Tone::Plain, true});
        if (untold)
            display.push_back(unknown);
    } else {
        display.push_back(untold ? unknown : nothing);
    }
    if (displayCut)
        display.push_back(wordsLine("zapis tekstów przerwany: wyświetlacz może pokazywać tylko "
                                    "ich część",
                                    Tone::Fault));
    return {settings, display};
}

std::vector<RecordCell> controllerRow(const PlanRow& row, const std::vector<JournalEntry>& journal)
{
    const RowStatus status = rowStatus(row, journal);
    std::vector<RecordCell> cells = {{wordsLine(std::to_string(row.row))},
                                     {wordsLine(rowName(row))},
                                     {wordsLine(std::to_string(addressByte(row.settings)))}};
    for (RecordCell& cell : sentCells(status))
        cells.push_back(std::move(cell));
    const StateWords& words = wordsOf(status.state);
    RecordCell verdict = {wordsLine(*words.text ? words.text : status.last->verdict,
                                    words.good ? Tone::Good : Tone::Fault)};
    if (status.last)
        verdict.push_back(wordsLine(cellTime(status.last->time), Tone::Note));
    for (RecordLine& line : historyLines(attemptsOf(row, journal)))
        verdict.push_back(std::move(line));
    cells.push_back(verdict);
    return cells;
}

// The lines the record shows, in the plan's order; none for a plan of
// one line.
std::vector<std::string> shownLines(const SiteRecord& record)
{
    if (!record.plan->hasLines())
        return {};
    std::vector<std::string> lines = record.plan->lines();
    if (!record.lines.empty())
        lines.erase(std::remove_if(lines.begin(), lines.end(),
                                   [&record](const std::string& line) {
                                       return std::find(record.lines.begin(), record.lines.end(),
                                                        line) == record.lines.end();
                                   }),
                    lines.end());
    return lines;
}

// The rows the record shows: a plan's of one line as they come, else line
// by line.
std::vector<const PlanRow*> shownRows(const SiteRecord& record)
{
    std::vector<const PlanRow*> rows;
    const std::vector<std::string> lines = shownLines(record);
    if (lines.empty())
        for (const PlanRow& row : record.plan->rows)
            rows.push_back(&row);
    for (const std::string& line : lines)
        for (const PlanRow& row : record.plan->rows)
            if (row.line == line)
                rows.push_back(&row);
    return rows;
}

bool among(const std::vector<std::string>& lines, const std::string& line)
{
    return std::find(lines.begin(), lines.end(), line) != lines.end();
}

// The ports the journal says the plan's rows and the audit went out on.
std::string portsUsed(const SiteRecord& record)
{
    std::vector<std::string> ports;
    const std::vector<std::string> lines = shownLines(record);
    const std::vector<const PlanRow*> rows = shownRows(record);
    for (const JournalEntry& entry : record.journal) {
        const bool ours = (entry.row == 0 && (lines.empty() || among(lines, entry.line))) ||
                          std::any_of(rows.begin(), rows.end(), [&entry](const PlanRow* row) {
                              return row->row == entry.row && row->line == entry.line;
                          });
        if (ours && !entry.port.empty() &&
            std::find(ports.begin(), ports.end(), entry.port) == ports.end())
            ports.push_back(entry.port);
    }
    std::string text;
    for (const std::string& port : ports)
        text += (text.empty() ? "" : ", ") + port;
    return text;
}

// Where the journal stands: its last audit, and whether it came after the
// last row set up.
struct JournalFacts {
    const JournalEntry* audit = nullptr;
    bool auditAfterLastOk = false;
    bool anyOk = false; // a row set up as the plan says now
};

// Of `rows`; `line` given: its audits only (a plan of one line takes any).
JournalFacts journalFacts(const SiteRecord& record, const std::vector<const PlanRow*>& rows,
                          const std::string* line)
{
    JournalFacts facts;
    std::set<std::pair<std::string, int>> addresses; // by line
    for (const PlanRow* row : rows)
        addresses.emplace(row->line, addressByte(row->settings));
    for (const JournalEntry& entry : record.journal) {
        if (entry.row == 0 && (!line || entry.line == *line)) {
            facts.audit = &entry;
            facts.auditAfterLastOk = true;
        } else if (entry.row != 0 && entry.verdict == kJournalDone &&
                   addresses.count({entry.line, entry.address})) {
            facts.auditAfterLastOk = false;
        }
    }
    // Set up as the plan says now: an OK to a plan changed since is to do again.
    facts.anyOk = std::any_of(rows.begin(), rows.end(), [&record](const PlanRow* row) {
        return rowStatus(*row, record.journal).state == RowState::Done;
    });
    return facts;
}

// The facts of the record's rows, and where the plan has lines, of each
// line shown apart (its rows, its audits).
struct RecordFacts {
    JournalFacts all;
    std::vector<std::pair<std::string, JournalFacts>> lines;
};

RecordFacts recordFacts(const SiteRecord& record)
{
    RecordFacts facts;
    facts.all = journalFacts(record, shownRows(record), nullptr);
    for (const std::string& line : shownLines(record)) {
        std::vector<const PlanRow*> rows;
        for (const PlanRow& row : record.plan->rows)
            if (row.line == line)
                rows.push_back(&row);
        facts.lines.emplace_back(line, journalFacts(record, rows, &line));
    }
    return facts;
}

// "linii A", as a line is named after "sprawdzenie"; "linii" for a plan's one line.
std::string lineGenitive(const std::string* line)
{
    return line ? "linii" + lineText(*line).substr(std::string("linia").size()) : "linii";
}

std::string rowNamed(const PlanRow& row)
{
    return "wiersz planu " + std::to_string(row.row) + ", " + rowName(row);
}

// "Sprawdzenie linii 3 stycznia 2027, 18:40: niezgodna z planem — nie
// odpowiada adres 184 (wiersz planu 61, Furtka wschodnia)".
// With `line`, that line's ("Sprawdzenie linii A 3 stycznia 2027, ...").
RecordLine auditVerdict(const SiteRecord& record, const JournalFacts& facts,
                        const std::string* line)
{
    const std::string named = lineGenitive(line);
    if (!facts.audit)
        return wordsLine("L" + named.substr(1) + " nie sprawdzono.", Tone::Fault);
    const SiteAudit audit = auditFromEntry(*record.plan, *facts.audit);
    const bool matches = startsWith(facts.audit->verdict, "zgodna");
    std::string text = "Sprawdzenie " + named + " " + spokenTime(facts.audit->time) + ": " +
                       (matches ? "zgodna z planem" : "niezgodna z planem");
    std::string differences;
    for (const AuditLine& line : audit.lines) {
        const std::string where = line.row ? " (" + rowNamed(*line.row) + ")" : "";
        const std::string address = std::to_string(line.address);
        std::string said;
        switch (line.state) {
        case AuditLine::State::Missing:
            said = "nie odpowiada adres " + address + where;
            break;
        case AuditLine::State::Garbled:
            said = "zniekształcona odpowiedź pod adresem " + address + where +
                   ": dwa sterowniki pod jednym adresem?";
            break;
        case AuditLine::State::Unplanned:
            said = "odpowiada adres " + address + " spoza planu";
            break;
        case AuditLine::State::Answers:
            break;
        }
        if (!said.empty())
            differences += (differences.empty() ? " — " : "; ") + said;
    }
    if (!matches && differences.empty()) // an entry whose summary names nothing readable
        differences = " — " + facts.audit->verdict;
    return wordsLine(text + differences + ".", matches ? Tone::Good : Tone::Fault);
}

std::string linesList(const std::vector<std::string>& lines)
{
    std::string text;
    for (const std::string& line : lines)
        text += (text.empty() ? "" : ", ") + lineText(line);
    return text;
}

// What a record of some lines covers, and that the others are left out.
std::string coverText(const SiteRecord& record)
{
    std::vector<std::string> others = record.plan->lines();
    const std::vector<std::string> shown = shownLines(record);
    others.erase(std::remove_if(others.begin(), others.end(),
                                [&shown](const std::string& line) { return among(shown, line); }),
                 others.end());
    return "Protokół obejmuje tylko: " + linesList(shown) + "." +
           (others.empty()
                ? std::string()
                : " Pozostałe linie planu (" + linesList(others) + ") nie są w tym protokole.");
}

std::string rowList(const std::vector<const PlanRow*>& rows)
{
    std::string text;
    for (const PlanRow* row : rows)
        text += (text.empty() ? "" : "; ") + rowNamed(*row);
    return text;
}

// Page one's account: what was set up of how many, each row that was not
// (named), the audit's verdict, and why it is a draft.
std::vector<RecordLine> outcomeLines(const SiteRecord& record, const RecordFacts& facts,
                                     const std::vector<std::string>& reasons)
{
    std::vector<const PlanRow*> failed, notDone, changed;
    std::size_t done = 0;
    const std::vector<const PlanRow*> rows = shownRows(record);
    for (const PlanRow* row : rows) {
        switch (rowStatus(*row, record.journal).state) {
        case RowState::Done:
            ++done;
            break;
        case RowState::Changed:
            changed.push_back(row);
            break;
        case RowState::Failed:
        case RowState::Started:
            failed.push_back(row);
            break;
        case RowState::ToDo:
        case RowState::Skipped:
            notDone.push_back(row);
            break;
        }
    }
    const std::size_t total = rows.size();
    const bool whole = done == total;
    std::vector<RecordLine> lines = {wordsLine("Uruchomiono " + std::to_string(done) + " z " +
                                                   std::to_string(total) +
                                                   (total == 1 ? " sterownika." : " sterowników."),
                                               whole ? Tone::Good : Tone::Fault)};
    const std::pair<const char*, const std::vector<const PlanRow*>*> groups[] = {
        {"Nieudane", &failed},
        {"Nie uruchomiono", &notDone},
        {"Zmienione w planie po uruchomieniu (do uruchomienia ponownie)", &changed},
    };
    for (const auto& [label, rows] : groups)
        if (!rows->empty())
            lines.push_back(wordsLine(std::string(label) + ": " + std::to_string(rows->size()) +
                                          " (" + rowList(*rows) + ").",
                                      Tone::Fault));
    // Each line's own verdict: a line matching says nothing of another.
    bool allMatch = true;
    const auto matches = [](const JournalFacts& of) {
        return of.audit && startsWith(of.audit->verdict, "zgodna");
    };
    if (facts.lines.empty()) {
        lines.push_back(auditVerdict(record, facts.all, nullptr));
        allMatch = matches(facts.all);
    }
    for (const auto& [line, of] : facts.lines) {
        lines.push_back(auditVerdict(record, of, &line));
        allMatch = allMatch && matches(of);
    }
    if (!reasons.empty()) {
        std::string why;
        for (const std::string& reason : reasons)
            why += (why.empty() ? "" : "; ") + reason;
        lines.push_back(wordsLine(std::string(kDraftMark) + ": " + why + ".", Tone::Fault));
    } else if (!whole || !allMatch) {
        lines.push_back(wordsLine("Odbiorca może odebrać obiekt z zastrzeżeniami, wpisując je "
                                  "przy swoim podpisie.",
                                  Tone::Note));
    }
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

// The port, the program and the files the record was made from, in small
// print: what a dispute may need, not what the client reads first.
std::vector<RecordLine> smallPrintLines(const SiteRecord& record)
{
    const std::string ports = portsUsed(record);
    std::vector<RecordLine> lines = {
        wordsLine("Program tarnellcd " + programVersion() +
                      "; port: " + (ports.empty() ? "dziennik nie wymienia portu" : ports) + ".",
                  Tone::Note)};
    if (record.proof) {
        const RecordProof& proof = *record.proof;
        // The hashes in the fixed face, each a line of its own, read as printed.
        // A record of some lines is of their rows alone, hashed as such.
        lines.push_back(wordsLine("Plan: plik " + proof.planFile +
                                      (record.lines.empty()
                                           ? std::string(".")
                                           : ", wiersze: " + linesList(shownLines(record)) + "."),
                                  Tone::Note));
        lines.push_back({{"SHA-256 " + proof.planSha256}, Tone::Note, true});
        lines.push_back(wordsLine("Dziennik: plik " + proof.journalFile + ", " +
                                      std::to_string(proof.journalLength) + " B.",
                                  Tone::Note));
        lines.push_back({{"SHA-256 " + proof.journalSha256}, Tone::Note, true});
    }
    return lines;
}

} // namespace

std::string recordFileName(const std::string& planFile, const std::string& number,
                           std::string_view extension, const std::vector<std::string>& lines)
{
    const std::size_t dot = planFile.rfind('.');
    std::string name =
        planFile.substr(0, dot == 0 ? std::string::npos : dot) + "-protokół-" + number;
    if (!lines.empty())
        name += lines.size() == 1 ? "-linia" : "-linie";
    for (const std::string& line : lines)
        name += "-" + fileNamePart(line);
    return name + std::string(extension);
}

std::string recordCode(const RecordProof& proof)
{
    return proof.number + ":" + std::to_string(proof.journalLength) + ":" +
           proof.planSha256.substr(0, 16) + ":" + proof.journalSha256.substr(0, 16) +
           (proof.linesTag.empty() ? "" : ":" + proof.linesTag);
}

std::vector<std::string> draftReasons(const SiteRecord& record)
{
    const RecordFacts all = recordFacts(record);
    const JournalFacts& facts = all.all;
    std::vector<std::string> reasons;
    if (record.journal.empty())
        reasons.push_back("dziennik uruchomienia nie ma wpisów");
    else if (!facts.anyOk)
        reasons.push_back("żaden sterownik nie został uruchomiony");
    // Each line set up is audited after it; a line nothing was set up on
    // has nothing to audit yet.
    const auto unaudited = [&reasons](const JournalFacts& of, const std::string* line) {
        if (of.anyOk && !of.auditAfterLastOk)
            reasons.push_back(lineGenitive(line) + (of.audit ? " nie sprawdzono po ostatnim "
                                                               "uruchomieniu"
                                                             : " nie sprawdzono"));
    };
    if (all.lines.empty())
        unaudited(facts, nullptr);
    for (const auto& [line, of] : all.lines)
        unaudited(of, &line);
    if (record.details.installer.empty() && record.details.person.empty())
        reasons.push_back("nie podano instalatora");
    if (record.details.client.empty())
        reasons.push_back("nie podano odbiorcy");
    return reasons;
}

std::string programVersion() { return TARNELLCD_RECORD_VERSION; }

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

RecordContent recordContent(const SiteRecord& record, int copies)
{
    const SiteDetails& details = record.details;
    const RecordFacts journal = recordFacts(record);
    const std::vector<std::string> reasons = draftReasons(record);
    RecordContent content;
    content.title = std::string(kTitle);
    if (record.proof) {
        content.number = record.proof->number;
        content.code = recordCode(*record.proof);
        content.title += " nr " + content.number;
    }
    content.site = details.name.empty() ? record.planName : details.name;
    content.date = spokenTime(record.date);
    if (!reasons.empty())
        content.draftMark = kDraftMark;
    content.facts = {
        {"Adres obiektu", factLine(details.address)},
        {"Firma instalatora", factLine(details.installer)},
        {"Osoba uruchamiająca", factLine(details.person)},
        {"Odbiorca", factLine(details.client)},
        {"Sporządzono", wordsLine(spokenTime(record.date))},
    };
    if (!record.lines.empty() && record.plan->hasLines())
        content.facts.push_back({"Zakres", wordsLine(coverText(record))});
    if (copies == 2)
        content.facts.push_back(
            {"Egzemplarze", wordsLine("Sporządzono w dwóch jednobrzmiących egzemplarzach, po "
                                      "jednym dla każdej ze stron.")});
    content.smallPrint = smallPrintLines(record);
    content.outcomeHeading = "Wynik";
    content.outcome = outcomeLines(record, journal, reasons);
    content.columns.assign(std::begin(kColumns), std::end(kColumns));
    const bool byLine = record.plan->hasLines();
    std::string rowsLine; // the line of the row before
    for (const PlanRow* row : shownRows(record)) {
        if (byLine && (content.groups.empty() || row->line != rowsLine))
            content.groups.push_back({lineText(row->line), content.rows.size()});
        rowsLine = row->line;
        content.rows.push_back(controllerRow(*row, record.journal));
    }
    content.okMeaning = {wordsLine(std::string(kOkMeaning), Tone::Note)};
    content.auditHeading = "Sprawdzenie linii";
    content.audit = {wordsLine(std::string(kAuditChecks), Tone::Note),
                     wordsLine(std::string(kAuditDoesNotCheck), Tone::Note)};
    content.notesHeading = "Uwagi";
    std::size_t at = 0;
    while (at < details.notes.size()) {
        const std::size_t end = std::min(details.notes.find('\n', at), details.notes.size());
        content.notes.push_back(wordsLine(details.notes.substr(at, end - at)));
        at = end + 1;
    }
    content.signatures = {
        {"Przekazał (instalator)", present({details.installer, details.person}), {}},
        {"Odebrał (odbiorca)",
         present({details.client}),
         {"Odbieram bez zastrzeżeń / z zastrzeżeniami", "Zastrzeżenia"}},
    };
    content.signatureLines = {"Imię, nazwisko i funkcja", "Miejscowość", "Data", "Podpis"};
    if (copies == 2)
        content.copies = {"egzemplarz instalatora", "egzemplarz odbiorcy"};
    return content;
}

} // namespace tarnellcd
