#pragma once

#include "site/journal.h"
#include "site/site_details.h"
#include "site/site_plan.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace tarnellcd {

// What ties a record to the files it was made from: its number, and the
// plan's and the journal's bytes as they were.
struct RecordProof {
    std::string number;      // "2027-01-03-1": the date and the plan's record sequence
    std::string planFile;    // "plan.csv"
    std::string journalFile; // "plan-dziennik.csv"
    std::string planSha256;  // hex, lowercase
    std::string journalSha256;
    std::uintmax_t journalLength = 0; // bytes; the journal only grows
    std::string pdfFile;              // the PDF made with it, which the page names; empty: none
    // A record of some lines only: their tag (linesTag), which its code
    // carries, and the plan's hash is of those lines (planLinesText).
    std::string linesTag = {};
};

// What a record's footer carries, short enough to type from the paper:
// "2027-01-03-1:18342:0123456789abcdef:fedcba9876543210" (the number, the
// journal's length and 16 hex digits of each hash: plan's, journal's).
std::string recordCode(const RecordProof& proof);

// A record's file beside its plan: "plan.csv", "2027-01-03-1", ".pdf" give
// "plan-protokół-2027-01-03-1.pdf"; with `lines` chosen, "A" and "Budynek
// B", "plan-protokół-2027-01-03-1-linie-A-Budynek_B.pdf": in a line's name
// each character but a letter, a digit, "-" and "_" becomes "_", so that no
// name makes a path.
std::string recordFileName(const std::string& planFile, const std::string& number,
                           std::string_view extension, const std::vector<std::string>& lines = {});

// What the record to hand over is made from.
struct SiteRecord {
    std::string planName; // the plan's file name, the site's name when the details lack one
    std::string date;     // when the record was made
    const SitePlan* plan = nullptr;
    std::vector<JournalEntry> journal;
    SiteDetails details;
    std::optional<RecordProof> proof; // none: a page made without its files (a test's)
    // Of a plan with lines, the lines the record is of (handed over apart);
    // empty: every line. Each one the plan's.
    std::vector<std::string> lines = {};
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

// Where a plan has lines, its table's rows go line by line: a line's
// heading ("linia A") stands before the row `firstRow` of the content.
struct RecordGroup {
    std::string heading;
    std::size_t firstRow = 0;
};

struct RecordFact {
    std::string label;
    RecordLine value;
};

struct RecordSignature {
    std::string role;                  // "Przekazał (instalator)"
    std::vector<std::string> names;    // who signs, where the details say
    std::vector<std::string> ownLines; // lines only this party fills, before the shared ones
};

// The record's content, in Polish, as both the HTML page and the PDF show
// it: a title with the site's name, the site's details, in small print the
// port, the program and the files with their hashes, the outcome (counts,
// the rows not set up, the audit's verdict, why it is a draft), a table of
// the controllers, what "OK" means, what the line's audit checks and what
// it does not, the notes and two signature blocks, each with its lines.
// Where the plan has lines: the controllers line by line, in the plan's
// order of lines, and each line's last audit with its own verdict; a
// record of some lines holds only theirs, and says which on page one.
struct RecordContent {
    std::string title; // "Protokół uruchomienia i przekazania nr …"
    std::string site;
    std::string date;
    std::string number;    // empty: none
    std::string code;      // on every page's foot; empty: none
    std::string draftMark; // "PROJEKT — nie do podpisu" on every page; empty: to sign
    std::vector<RecordFact> facts;
    std::vector<RecordLine> smallPrint;
    std::string outcomeHeading;
    std::vector<RecordLine> outcome;
    std::vector<RecordColumn> columns;
    std::vector<std::vector<RecordCell>> rows; // one cell per column
    std::vector<RecordGroup> groups;           // empty: a plan of one line, its rows as they come
    std::vector<RecordLine> okMeaning;
    std::string auditHeading;
    std::vector<RecordLine> audit;
    std::string notesHeading;
    std::vector<RecordLine> notes; // empty: no notes given
    std::vector<RecordSignature> signatures;
    std::vector<std::string> signatureLines; // "Miejscowość", "Data", "Podpis"
    std::vector<std::string> copies;         // each copy's party; empty: one copy
};

// Why the record is a draft not to be signed, each reason in a few words;
// empty: it may be signed.
std::vector<std::string> draftReasons(const SiteRecord& record);

// The program's version the record names (the build's project version).
std::string programVersion();

// `copies` 2: one copy for each party, each saying so.
RecordContent recordContent(const SiteRecord& record, int copies = 1);

// Words split at spaces, each a value of its own.
RecordLine wordsLine(const std::string& text, Tone tone = Tone::Plain);

} // namespace tarnellcd
