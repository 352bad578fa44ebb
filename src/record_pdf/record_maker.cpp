#include "record_pdf/record_maker.h"

#include "language/translate.h"
#include "protocol/errors.h"
#include "record_pdf/record_pdf.h"
#include "settings/path_text.h"
#include "site/file_bytes.h"
#include "site/journal_file.h"
#include "site/plan_text.h"
#include "site/record_content.h"
#include "site/record_identity.h"
#include "site/record_outputs.h"
#include "site/sha256.h"
#include "site/site_plan.h"
#include "site/site_report.h"

#include <algorithm>

namespace tarnellcd {
namespace {

namespace fs = std::filesystem;

// A file read whole; missing is empty where `missingIsEmpty`, else none.
std::optional<std::string> bytesOf(const fs::path& path, bool missingIsEmpty)
{
    const FileBytes file = readFileBytes(path);
    if (file.kind == FileBytes::Kind::Unreadable)
        throw UserError(
            fill(tr_("cannot read {1}: {2}; nothing written"), {utf8FromPath(path), file.why}));
    if (file.kind == FileBytes::Kind::Missing)
        return missingIsEmpty ? std::optional<std::string>("") : std::nullopt;
    return file.bytes;
}

// The highest count a record file beside the plan carries in its name: a
// sequence begun again never gives a number one of them has.
int highestCountBeside(const fs::path& plan, const std::string& planFile)
{
    int highest = 0;
    std::error_code error;
    const fs::path folder = plan.parent_path().empty() ? fs::path(".") : plan.parent_path();
    for (fs::directory_iterator it(folder, error), end; !error && it != end; it.increment(error))
        if (const auto count = recordCountInName(utf8FromPath(it->path().filename()), planFile))
            highest = std::max(highest, *count);
    return highest;
}

// The lines asked for, in the plan's order of lines, each once; a name
// the plan does not have is refused with those it has.
std::vector<std::string> chosenLines(const SitePlan& plan, const std::vector<std::string>& asked,
                                     const fs::path& path)
{
    if (asked.empty())
        return {};
    if (!plan.hasLines())
        throw UserError(fill(tr_("{1}: the plan names no lines (it has no linia column), so a "
                                 "record of some lines cannot be made; nothing written"),
                             {utf8FromPath(path)}));
    const std::vector<std::string> all = plan.lines();
    std::string named;
    for (const std::string& line : all)
        named += (named.empty() ? "\"" : ", \"") + line + "\"";
    for (const std::string& line : asked)
        if (std::find(all.begin(), all.end(), line) == all.end())
            throw UserError(fill(tr_("{1}: the plan has no line \"{2}\"; its lines: {3}; "
                                     "nothing written"),
                                 {utf8FromPath(path), line, named}));
    std::vector<std::string> lines;
    for (const std::string& line : all)
        if (std::find(asked.begin(), asked.end(), line) != asked.end())
            lines.push_back(line);
    return lines;
}

} // namespace

MadeRecord makeSiteRecord(const RecordRequest& request)
{
    const std::string planBytes = *bytesOf(request.plan, true);
    const SitePlan plan = readPlan(planBytes);
    if (!plan.clean())
        throw UserError(
            fill(tr_("{1}: faults in the plan; no record made"), {utf8FromPath(request.plan)}));
    const std::vector<std::string> lines = chosenLines(plan, request.lines, request.plan);
    // A record of some lines holds to their rows alone: another line's
    // edited since leaves it whole.
    const std::string planSha256 =
        lines.empty() ? sha256Hex(planBytes) : sha256Hex(planLinesText(plan, lines));
    const std::string tag = lines.empty() ? std::string() : linesTag(lines);
    // Up to its last line's end: a line still being written, or cut short,
    // is no entry yet, and a code taken mid-line could never hold again.
    std::string journalBytes = *bytesOf(request.journal, true);
    const std::size_t lastEnd = journalBytes.find_last_of('\n');
    const std::size_t whole = lastEnd == std::string::npos ? 0 : lastEnd + 1;
    const bool tailLeftOut = whole < journalBytes.size();
    journalBytes.erase(whole);
    const Journal journal = readJournal(journalBytes);
    const fs::path sequencePath = recordSequenceBeside(request.plan);
    std::optional<RecordSequence> last;
    if (const auto text = bytesOf(sequencePath, false))
        last = readRecordSequence(*text, sequencePath);
    const std::string planFile = utf8FromPath(request.plan.filename());
    const RecordSequence sequence =
        nextRecord(last,
                   {planSha256, sha256Hex(journalBytes), journalBytes.size(),
                    sha256Hex(siteDetailsText(request.details)), tag},
                   highestCountBeside(request.plan, planFile), request.now);

    std::optional<fs::path> pdf = request.pdf;
    std::optional<fs::path> html = request.html;
    if (!pdf && !html) {
        const fs::path folder = request.plan.parent_path();
        pdf = folder / pathFromUtf8(recordFileName(planFile, sequence.number, ".pdf", lines));
        html = folder / pathFromUtf8(recordFileName(planFile, sequence.number, ".html", lines));
    }
    const RecordProof proof{sequence.number,
                            planFile,
                            utf8FromPath(request.journal.filename()),
                            sequence.planSha256,
                            sequence.journalSha256,
                            journalBytes.size(),
                            pdf ? utf8FromPath(pdf->filename()) : std::string(),
                            tag};
    std::vector<fs::path> outputs;
    for (const auto& output : {pdf, html})
        if (output)
            outputs.push_back(*output);
    const std::string code = recordCode(proof);
    if (const auto refused = recordOutputRefusal(outputs, request.plan, request.journal, code,
                                                 request.copies, readFileBytes))
        throw UserError(*refused);
    // The same record made before stays as it is: it may carry a signature
    // added to it since, and holds what this one would.
    const auto madeBefore = [&code](const fs::path& path) {
        const FileBytes there = readFileBytes(path);
        return there.kind == FileBytes::Kind::Read && recordCodeIn(there.bytes) == code;
    };

    // The number's own moment, so that a record made again reads the same.
    const SiteRecord record{utf8FromPath(request.plan.stem()),
                            sequence.made,
                            &plan,
                            journal.entries,
                            request.details,
                            proof,
                            lines};
    MadeRecord made;
    made.number = sequence.number;
    made.numberAdvanced = !last || !(*last == sequence);
    made.draftReasons = draftReasons(record);
    made.damagedJournalLines = journal.damagedLines;
    made.journalTailLeftOut = tailLeftOut;
    // Every file made before any is written; the PDF first, the sequence last.
    std::vector<WholeFile> files;
    for (const fs::path& output : outputs)
        if (madeBefore(output))
            made.keptAsTheyWere.push_back(output);
        else if (output == pdf)
            files.push_back({output, recordPdf(recordContent(record, request.copies))});
        else
            files.push_back({output, siteRecordHtml(record, request.copies)});
    made.written = outputs;
    if (request.detailsChanged)
        files.push_back({detailsBeside(request.plan), siteDetailsText(request.details)});
    if (made.numberAdvanced)
        files.push_back({sequencePath, recordSequenceText(sequence)});
    writeFilesTogether(files);
    return made;
}

std::string recordNotWrittenText(const FilesNotWritten& error)
{
    std::string left;
    for (const fs::path& path : error.notPutBack())
        left += (left.empty() ? "" : ", ") + utf8FromPath(path);
    return left.empty()
               ? fill(tr_("cannot write {1}; nothing written"), {utf8FromPath(error.path())})
               : fill(tr_("cannot write {1}; these could not be put back as they were: {2}"),
                      {utf8FromPath(error.path()), left});
}

} // namespace tarnellcd
