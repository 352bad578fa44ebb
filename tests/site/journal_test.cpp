#include "site/journal_file.h"

#include <gtest/gtest.h>

#include <unistd.h>

#ifdef _WIN32
#include <windows.h>
#endif

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace tarnellcd {
namespace {

namespace fs = std::filesystem;

JournalEntry entryAt(int row, int address, std::string verdict)
{
    JournalEntry entry;
    entry.time = "2026-12-15 08:00:0" + std::to_string(row);
    entry.port = "/dev/ttyUSB0";
    entry.row = row;
    entry.name = "Brama";
    entry.address = address;
    entry.settings = "adres " + std::to_string(address);
    entry.verdict = std::move(verdict);
    entry.sent = entry.verdict == kJournalDone;
    entry.displaySent = entry.sent;
    return entry;
}

// A folder of this test process's own.
struct Folder {
    fs::path path = fs::temp_directory_path() / ("tarnellcd-journal-" + std::to_string(::getpid()));
    Folder()
    {
        fs::remove_all(path);
        fs::create_directories(path);
    }
    ~Folder()
    {
        std::error_code ignored;
        fs::permissions(path, fs::perms::owner_all, ignored);
        fs::remove_all(path, ignored);
    }
    std::string bytes(const std::string& name) const
    {
        std::ifstream in(path / name, std::ios::binary);
        return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    }
};

// Cells a spreadsheet would run as a formula get an apostrophe in front,
// cells CSV must quote are quoted, and each comes back from the journal
// exactly as it went in.
TEST(Journal, EveryCellReadsBackAsItWasWritten)
{
    struct Case {
        const char* name;
        std::string text;
        std::string written; // the name's cell as it stands in the line
        std::string read;
    };
    const std::vector<Case> cases{
        {"minus", "-- WJAZD --", "'-- WJAZD --", "-- WJAZD --"},
        {"plus", "+48 600 100 200", "'+48 600 100 200", "+48 600 100 200"},
        {"equals", "=SUMA(A1:A2)", "'=SUMA(A1:A2)", "=SUMA(A1:A2)"},
        {"at", "@admin", "'@admin", "@admin"},
        {"tab", "\tWcięty", "'\tWcięty", "\tWcięty"},
        // a line break becomes a space, the apostrophe stays for it
        {"carriage_return", "\rPowrót", "' Powrót", " Powrót"},
        {"apostrophe", "'cytat", "''cytat", "'cytat"},
        {"formula_to_quote", "=A1;B1", "\"'=A1;B1\"", "=A1;B1"},
        {"separator_and_quotes", "a;b\"c\"", "\"a;b\"\"c\"\"\"", "a;b\"c\""},
        {"line_break_inside", "a\nb", "a b", "a b"},
        {"polish_letters", "Żółw ąę", "Żółw ąę", "Żółw ąę"},
        {"minus_inside", "1-2", "1-2", "1-2"},
        {"empty", "", "", ""},
    };
    for (const Case& c : cases) {
        JournalEntry entry = entryAt(2, 3, "OK");
        entry.name = c.text;
        entry.lines = {c.text, c.text, c.text, c.text};
        const std::string line = journalLine(entry);
        EXPECT_EQ(line.find('\n'), line.size() - 1) << c.name << ": one line an entry";
        // The cells before the name are plain: time, port, row.
        const std::string before = entry.time + ";" + entry.port + ";2;";
        ASSERT_TRUE(line.starts_with(before)) << c.name << ": " << line;
        EXPECT_EQ(line.substr(before.size(), c.written.size() + 1), c.written + ";")
            << c.name << ": " << line;
        const Journal read = readJournal(journalHeader() + line);
        ASSERT_EQ(read.entries.size(), 1U) << c.name << ": " << line;
        EXPECT_EQ(read.entries[0].name, c.read) << c.name;
        EXPECT_EQ(read.entries[0].lines[0], c.read) << c.name;
        EXPECT_EQ(read.entries[0].lines[3], c.read) << c.name;
        EXPECT_TRUE(read.entries[0].sent) << c.name;
    }
}

// A line cut short (a power cut, a full disk, a killed run) is named and
// left out; the entries after it are kept, as are those of a journal
// begun before the "wysłano" column.
TEST(Journal, ADamagedLineIsNamedAndSkipped)
{
    const std::string header = journalHeader();
    const std::string ok = journalLine(entryAt(2, 3, "OK"));
    const std::string next = journalLine(entryAt(3, 17, "OK"));
    struct Case {
        const char* name;
        std::string bytes;
        std::vector<int> damaged;
        std::size_t entries;
    };
    const std::vector<Case> cases{
        {"cut_inside_a_quote", header + ok.substr(0, 40) + "\"Bra\n" + next, {2}, 1},
        {"cut_before_the_verdict", header + ok.substr(0, ok.find(";OK")) + "\n" + next, {2}, 1},
        {"cut_in_the_sent_cell", header + ok.substr(0, ok.size() - 3) + "\n" + next, {2}, 1},
        {"empty_lines_are_no_damage", header + "\n" + ok + ";;;\n" + next, {}, 2},
        {"a_row_that_is_no_number", header + "x;y;dwa;" + ok.substr(ok.find(";Brama")), {2}, 0},
        {"an_address_no_controller_takes",
         header + journalLine(entryAt(2, 300, "OK")) + next,
         {2},
         1},
        {"blank_lines_before_the_header",
         "\n  \n" + header.substr(3) + ok + "x;\"y\n" + next,
         {5},
         2},
        {"an_older_journal",
         "czas;port;wiersz;nazwa;adres przed;adres;ustawienia;linia1;linia2;"
         "linia3;linia4;wynik;odpowiedź\n2026;COM3;2;B;;3;s;;;;;OK;\n" +
             next,
         {},
         2},
    };
    for (const Case& c : cases) {
        const Journal read = readJournal(c.bytes);
        EXPECT_EQ(read.damagedLines, c.damaged) << c.name;
        EXPECT_EQ(read.entries.size(), c.entries) << c.name;
        if (!read.entries.empty()) {
            EXPECT_EQ(read.entries.back().address, 17) << c.name;
            EXPECT_TRUE(read.entries.front().sent) << c.name << ": OK went out";
        }
    }
}

// Every entry is written, flushed and synced before append() returns, and
// the line cut short before it is ended first.
TEST(Journal, EachEntryIsOnTheDiskBeforeAppendReturns)
{
    const Folder folder;
    const fs::path path = folder.path / "plan-dziennik.csv";
    std::ofstream(path, std::ios::binary) << journalHeader() << "2026-12-15;COM3;2;Bra";
    std::vector<std::string> calls;
    struct Recording : JournalDevice {
        std::vector<std::string>& calls;
        explicit Recording(std::vector<std::string>& c) : calls(c) {}
        void write(std::string_view bytes) override
        {
            calls.push_back("write " + std::string(bytes));
        }
        void flush() override { calls.push_back("flush"); }
        void sync() override { calls.push_back("sync"); }
    };
    JournalFile journal(path,
                        [&calls](const fs::path&) { return std::make_unique<Recording>(calls); });
    journal.append(entryAt(3, 17, "OK"));
    const std::vector<std::string> expected{"write \n" + journalLine(entryAt(3, 17, "OK")), "flush",
                                            "sync"};
    EXPECT_EQ(calls, expected);
}

TEST(Journal, TheRealFileKeepsTheNextEntryWholeAfterACutLine)
{
    const Folder folder;
    const fs::path path = folder.path / "plan-dziennik.csv";
    JournalFile journal(path);
    journal.append(entryAt(2, 3, std::string(kJournalStarted)));
    std::ofstream(path, std::ios::binary | std::ios::app) << "2026-12-15 08:00:09;COM3;2;\"Bra";
    journal.append(entryAt(2, 3, "OK"));
    const Journal read = journal.read();
    ASSERT_EQ(read.entries.size(), 2U) << folder.bytes("plan-dziennik.csv");
    EXPECT_EQ(read.entries[1].verdict, "OK");
    EXPECT_EQ(read.damagedLines, std::vector<int>{3});
    EXPECT_EQ(damagedLinesText(path, read),
              "dziennik " + path.string() +
                  ", wiersz 3: uszkodzony wpis pominięty (ucięty albo zmieniony poza programem)");
}

// What cannot be written says so, naming the file: a folder in the
// journal's place, a path through a file, a full disk.
TEST(Journal, AJournalThatCannotBeWrittenSaysSo)
{
    const Folder folder;
    fs::create_directories(folder.path / "folder.csv");
    EXPECT_THROW(JournalFile(folder.path / "folder.csv").read(), JournalError);
    EXPECT_THROW(JournalFile(folder.path / "folder.csv").append(entryAt(2, 3, "OK")), JournalError);
    // A path through a file (even root cannot make that a folder).
    std::ofstream(folder.path / "plik") << "x";
    try {
        JournalFile(folder.path / "plik" / "plan-dziennik.csv").append(entryAt(2, 3, "OK"));
        ADD_FAILURE() << "a path through a file took the journal";
    } catch (const JournalError& error) {
        EXPECT_NE(std::string(error.what()).find("plan-dziennik.csv: "), std::string::npos)
            << error.what();
    }
    // A full disk refuses the bytes when they leave the program's buffer.
    if (!fs::exists("/dev/full")) {
        GTEST_SKIP() << "no /dev/full to stand for a full disk";
    }
    const auto full = openJournalDevice("/dev/full");
    full->write(journalLine(entryAt(2, 3, "OK")));
    EXPECT_THROW(full->flush(), JournalError);
}

// What went out is kept apart: the settings alone (no reply, so no
// display), or both; a journal begun before the column goes by verdicts.
TEST(Journal, TellsTheSettingsFromTheDisplayThatWentOut)
{
    JournalEntry noReply = entryAt(2, 3, "brak odpowiedzi pod nowym adresem");
    noReply.sent = true;
    const Journal read =
        readJournal(journalHeader() + journalLine(noReply) + journalLine(entryAt(3, 17, "OK")) +
                    journalLine(entryAt(4, 246, "brak sterownika na linii")));
    ASSERT_EQ(read.entries.size(), 3U);
    const std::vector<std::pair<bool, bool>> sent{
        {read.entries[0].sent, read.entries[0].displaySent},
        {read.entries[1].sent, read.entries[1].displaySent},
        {read.entries[2].sent, read.entries[2].displaySent}};
    EXPECT_EQ(sent,
              (std::vector<std::pair<bool, bool>>{{true, false}, {true, true}, {false, false}}));
    EXPECT_NE(journalLine(noReply).find(";ustawienia\n"), std::string::npos);
}

// A journal a spreadsheet saved again under a header of its own is read
// but never written to: the program's lines would not fit under it.
TEST(Journal, AJournalSavedAgainByASpreadsheetIsNotWrittenTo)
{
    const Folder folder;
    const fs::path path = folder.path / "plan-dziennik.csv";
    std::ofstream(path, std::ios::binary) << "czas,port,wiersz,nazwa\n2026,COM3,2,Brama\n";
    EXPECT_THROW(JournalFile(path).checkHeader(), JournalError);
    EXPECT_THROW(JournalFile(path).append(entryAt(2, 3, "OK")), JournalError);
    EXPECT_EQ(JournalFile(path).read().damagedLines, std::vector<int>{2})
        << "read all the same, and what it lacks said";
    // A header cut short by a power cut: the file holds nothing to keep.
    const fs::path cut = folder.path / "ucięty.csv";
    std::ofstream(cut, std::ios::binary) << journalHeader().substr(0, 20);
    try {
        JournalFile(cut).checkHeader();
        ADD_FAILURE() << "a cut header taken";
    } catch (const JournalError& error) {
        EXPECT_NE(std::string(error.what()).find("ucięty nagłówek i żadnego wpisu"),
                  std::string::npos)
            << error.what();
    }
    // Blank lines with no mark would leave the journal's encoding to a guess.
    const fs::path unmarked = folder.path / "bez-znacznika.csv";
    std::ofstream(unmarked, std::ios::binary) << "\r\n";
    EXPECT_THROW(JournalFile(unmarked).checkHeader(), JournalError);
    const fs::path blank = folder.path / "pusty.csv";
    std::ofstream(blank, std::ios::binary) << "\xEF\xBB\xBF\r\n";
    JournalFile(blank).append(entryAt(2, 3, "OK"));
    JournalFile(blank).append(entryAt(3, 17, "OK"));
    EXPECT_EQ(JournalFile(blank).read().entries.size(), 2U) << folder.bytes("pusty.csv");
}

#ifdef _WIN32
// A spreadsheet holds the file it has open against writing: the journal
// says so, naming the file, and suggests why.
TEST(Journal, AFileHeldOpenByASpreadsheetIsRefused)
{
    const Folder folder;
    const fs::path path = folder.path / "plan-dziennik.csv";
    JournalFile(path).append(entryAt(2, 3, "OK"));
    const HANDLE held = ::CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr,
                                      OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    ASSERT_NE(held, INVALID_HANDLE_VALUE);
    try {
        JournalFile(path).append(entryAt(3, 17, "OK"));
        ADD_FAILURE() << "a journal held open took an entry";
    } catch (const JournalError& error) {
        EXPECT_NE(std::string(error.what()).find("plan-dziennik.csv"), std::string::npos)
            << error.what();
        EXPECT_NE(std::string(error.what()).find("czy plik jest otwarty w arkuszu?"),
                  std::string::npos)
            << error.what();
    }
    ::CloseHandle(held);
    EXPECT_EQ(JournalFile(path).read().entries.size(), 1U);
}
#endif

// One run at a time: a second is refused, naming the first; once the first
// lets go, the journal can be taken again.
TEST(Journal, ASecondRunIsRefusedNamingTheHolder)
{
    const Folder folder;
    const fs::path path = folder.path / "plan-dziennik.csv";
    {
        const JournalLock first(path, "tarnellcd-cli site commission, proces 1");
        try {
            const JournalLock second(path, "tarnellcd-cli site audit, proces 2");
            ADD_FAILURE() << "two runs held one journal";
        } catch (const JournalError& error) {
            EXPECT_EQ(std::string(error.what()),
                      "dziennik " + path.string() +
                          " jest w użyciu: tarnellcd-cli site commission, proces 1");
        }
    }
    EXPECT_NO_THROW(JournalLock(path, "tarnellcd-cli site audit, proces 3"));
}

} // namespace
} // namespace tarnellcd
