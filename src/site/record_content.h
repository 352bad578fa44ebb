#pragma once

#include "site/journal.h"
#include "site/site_details.h"
#include "site/site_plan.h"

#include <string>
#include <vector>

namespace tarnellcd {

// What the record to hand over is made from.
struct SiteRecord {
    std::string planName; // the plan's file name, the site's name when the details lack one
    std::string date;     // when the record was made
    const SitePlan* plan = nullptr;
    std::vector<JournalEntry> journal;
    SiteDetails details;
};

// How a text is shown: its colour's meaning.
enum class Tone { Plain, Good, Fault, Note };

// One line of the record: values each kept whole ("1->0", "7,5 s"), put
// side by side with a space and wrapped only between two of them.
struct RecordLine {
    std::vector<std::string> values;
    Tone tone = Tone::Plain;
    bool display = false; // a display line: fixed width, its spaces kept
};
using RecordCell = std::vector<RecordLine>;

struct RecordColumn {
    std::string head;
    int percent; // of the table's width
};

struct RecordFact {
    std::string label;
    RecordLine value;
};

struct RecordSignature {
    std::string role;               // "Przekazał (instalator)"
    std::vector<std::string> names; // who signs, where the details say
};

// The record's content, in Polish, as both the HTML page and the PDF show
// it: a title with the site's name, the site's details, the port and the
// program's version, a table of the controllers, what "OK" means, the
// line's audit with what it checks and what it does not, the notes and two
// signature blocks, each with its place, date and signature lines.
struct RecordContent {
    std::string title; // "Protokół uruchomienia i przekazania"
    std::string site;
    std::string date;
    std::vector<RecordFact> facts;
    std::vector<RecordColumn> columns;
    std::vector<std::vector<RecordCell>> rows; // one cell per column
    std::vector<RecordLine> okMeaning;
    std::string auditHeading;
    std::vector<RecordLine> audit;
    std::string notesHeading;
    std::vector<RecordLine> notes; // empty: no notes given
    std::vector<RecordSignature> signatures;
    std::vector<std::string> signatureLines; // "Miejscowość", "Data", "Podpis"
};

// The program's version the record names (the build's project version).
std::string programVersion();

RecordContent recordContent(const SiteRecord& record);

// Words split at spaces, each a value of its own.
RecordLine wordsLine(const std::string& text, Tone tone = Tone::Plain);

} // namespace tarnellcd
