/*
 * Checks a plan and its journal against the code of a record. The code is given directly or taken
 * out of a record file, then parsed and compared with the bytes of both files and with the record
 * sequence kept beside the plan. A missing choice, an unreadable file or a malformed code ends in
 * UserError before anything is printed; a finished comparison prints its result and decides the
 * exit code.
 */
#include "cli/site_verify_command.h"

#include "cli/exit_codes.h"
#include "cli/site_files.h"
#include "language/translate.h"
#include "protocol/errors.h"
#include "settings/path_text.h"
#include "site/file_bytes.h"
#include "site/record_identity.h"

#include <iostream>

namespace tarnellcd::cli {
namespace {

// A file verify must read: one missing is said, never taken for empty
// (a name typed wrong is no proof of a changed file).
std::string bytesOf(const std::filesystem::path& path)
{
    const FileBytes file = readFileBytes(path);
    if (file.kind != FileBytes::Kind::Read)
        throw UserError(
            fill(tr_("cannot read {1}: {2}"),
                 {utf8FromPath(path),
                  file.kind == FileBytes::Kind::Missing ? tr_("no such file") : file.why}));
    return file.bytes;
}

std::string codeOf(const VerifyCommand& command)
{
    // Equal emptiness means both were given or neither was; past this check exactly one source
    // remains.
    if (command.record.empty() == command.code.empty())
        throw UserError(tr_("site verify: give --record FILE or --code CODE"));
    if (!command.code.empty())
        return command.code;
    const FileBytes record = readFileBytes(pathFromUtf8(command.record));
    if (record.kind != FileBytes::Kind::Read)
        throw UserError(
            fill(tr_("cannot read {1}: {2}"),
                 {command.record,
                  record.kind == FileBytes::Kind::Missing ? tr_("no such file") : record.why}));
    const std::optional<std::string> code = recordCodeIn(record.bytes);
    if (!code)
        throw UserError(fill(tr_("{1} carries no record code: not a record of this program, "
                                 "or one made before records had a code"),
                             {command.record}));
    // Returned as found: runVerify parses it the same way as a code typed by hand.
    return *code;
}

} // namespace

int runVerify(const VerifyCommand& command)
{
    const std::string text = codeOf(command);
    const std::optional<RecordCode> code = parseRecordCode(text);
    if (!code)
        throw UserError(fill(tr_("\"{1}\" is not a record code (NUMBER:LENGTH:16 hex:16 hex, as "
                                 "at the foot of each page)"),
                             {text}));
    const std::filesystem::path plan = pathFromUtf8(command.plan);
    const std::filesystem::path journal = journalPath(command.plan, command.journal);
    std::optional<RecordSequence> sequence;
    const std::filesystem::path sequencePath = recordSequenceBeside(plan);
    // A missing sequence file leaves `sequence` empty and the check goes on without it; one that
    // is there but cannot be read throws in bytesOf.
    if (const FileBytes kept = readFileBytes(sequencePath); kept.kind != FileBytes::Kind::Missing)
        sequence = readRecordSequence(bytesOf(sequencePath), sequencePath);
    // The plan must be readable whatever the code says. The journal may be missing, but just for a
    // code whose journal length is 0; with a length of 120, say, bytesOf throws.
    const std::string planBytes = bytesOf(plan);
    // A record made before any entry had no journal to read.
    const std::string journalBytes =
        code->journalLength == 0 && readFileBytes(journal).kind == FileBytes::Kind::Missing
            ? std::string()
            : bytesOf(journal);
    const RecordCheck check = checkRecord(*code, planBytes, journalBytes, sequence);
    std::cout << "protokół nr " << code->number << ": "
              << recordCheckText(check, utf8FromPath(plan), utf8FromPath(journal)) << std::endl;
    return holds(check) ? kExitDone : kExitMismatch;
}

} // namespace tarnellcd::cli
