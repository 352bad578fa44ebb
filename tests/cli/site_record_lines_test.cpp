// `site report --line` and `site verify` of records of a plan with lines.
#include "console_language.h"
#include "run_program.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace tarnellcd::test {
namespace {

namespace fs = std::filesystem;

// Sets Polish before each run because the assertions compare Polish messages. `more` goes after
// `args`, which is a copy, so one base command can be reused with different endings.
ProgramResult cli(std::vector<std::string> args, const std::vector<std::string>& more = {})
{
    consoleInPolish();
    args.insert(args.end(), more.begin(), more.end());
    return runProgram(TARNELLCD_CLI, args);
}

// Binary mode keeps the bytes as they are on disk. A file that can't be opened gives an empty
// string, so a search for expected text then fails in the caller.
std::string fileText(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Directory iteration has no specified order, so the names are sorted to make two listings
// comparable with ==.
std::vector<std::string> namesIn(const fs::path& folder)
{
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder))
        names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

// A scratch folder for one test. The process id in its name keeps test processes running at the
// same time apart, but two of these alive in one process would share a path.
struct Folder {
    fs::path path =
        fs::temp_directory_path() / ("tarnellcd-record-lines-" + std::to_string(::getpid()));
    Folder()
    {
        // Clears what an earlier run with the same process id may have left, since the tests
        // compare the folder's whole listing.
        fs::remove_all(path);
        fs::create_directories(path);
    }
    ~Folder()
    {
        // The error_code overload keeps a failed removal from throwing out of the destructor,
        // which would end the test program.
        std::error_code ignored;
        fs::remove_all(path, ignored);
    }
};

// Rows are numbered by their line in the file, with the header as 1: Brama is 2, Furtka 3, Szlaban
// 4. Line A thus owns rows 2 and 4, and address 3 occurs on both lines, so an address alone does
// not identify a row.
const std::string kPlan =
    "nazwa;adres;bramka;linia\nBrama;3;7,5;A\nFurtka;3;7,5;Budynek B\nSzlaban;4;7,5;A\n";
// Continues the settings column after "adres N". The five semicolons close that column and leave
// linia1 to linia4 empty, so OK lands under "wynik".
const std::string kSettings =
    ", bramka 7,5 s, alarm 8,0 s, opóźnienie 210, zamek 1,0 s, potwierdzenie 0->1;;;;;OK;";
// All three rows are done, but only Budynek B has an audit entry, which carries row 0. The whole
// plan's report relies on that gap to say that line A was not checked.
const std::string kJournal =
    "czas;port;wiersz;nazwa;adres przed;adres;ustawienia;linia1;linia2;linia3;linia4;wynik;"
    "odpowiedź;wysłano;linia\n"
    "2027-01-03 18:31:00;COM3;2;Brama;1;3;adres 3" +
    kSettings + "03 04;ustawienia i wyświetlacz;A\n" +
    "2027-01-03 18:32:00;COM4;3;Furtka;1;3;adres 3" + kSettings +
    "03 04;ustawienia i wyświetlacz;Budynek B\n" +
    "2027-01-03 18:33:00;COM3;4;Szlaban;1;4;adres 4" + kSettings +
    "04 04;ustawienia i wyświetlacz;A\n" +
    "2027-01-03 18:40:00;COM4;0;audyt linii;;0;odpowiadają: 3;;;;;zgodna z planem;;nie;Budynek "
    "B\n";

// A record of line B alone: a name the plan lacks is refused with the
// plan's lines, nothing written; the record holds line B's rows, says what
// it covers, its files carry the line. verify holds it to line B's rows:
// line A's edited and its entries added leave it whole (and the whole
// plan's record not), line B's edited do not.
TEST(SiteReportLines, ARecordOfSomeLinesIsMadeAndVerifiedByThem)
{
    const Folder folder;
    const fs::path plan = folder.path / "plan.csv";
    // The temporary stream closes at the end of the statement, so the file is complete before the
    // program under test reads it.
    std::ofstream(plan, std::ios::binary) << kPlan;
    std::ofstream(folder.path / "plan-dziennik.csv", std::ios::binary) << kJournal;
    const std::vector<std::string> report = {"site",   "report",   plan.string(), "--installer",
                                             "Instal", "--client", "Wspólnota"};

    const std::vector<std::string> before = namesIn(folder.path);
    // One known line beside an unknown one: the whole request is refused, not cut down to the line
    // that exists.
    const ProgramResult unknown = cli(report, {"--line", "Budynek B", "--line", "C"});
    EXPECT_EQ(unknown.exitCode, 2) << unknown.err;
    EXPECT_NE(unknown.err.find("plan nie ma linii \"C\"; jego linie: \"A\", \"Budynek B\"; nic "
                               "nie zapisano"),
              std::string::npos)
        << unknown.err;
    EXPECT_EQ(namesIn(folder.path), before);

    const ProgramResult partial = cli(report, {"--line", "Budynek B"});
    ASSERT_EQ(partial.exitCode, 0) << partial.err;
    // The first line of the output is the PDF's path; the HTML page lies beside it under the same
    // stem.
    const std::string pdf = partial.out.substr(0, partial.out.find('\n'));
    EXPECT_TRUE(pdf.ends_with("-1-linia-Budynek_B.pdf")) << partial.out;
    const fs::path page = fs::path(pdf).replace_extension(".html");
    const std::string html = fileText(page);
    EXPECT_NE(html.find("Protokół obejmuje tylko: linia Budynek B. Pozostałe linie planu (linia "
                        "A) nie są w tym protokole."),
              std::string::npos);
    EXPECT_NE(html.find(">linia Budynek B</td>"), std::string::npos);
    EXPECT_EQ(html.find("Szlaban"), std::string::npos) << "line A's row left out";
    EXPECT_EQ(partial.err.find("PROJEKT"), std::string::npos) << partial.err;

    const ProgramResult whole = cli(report);
    ASSERT_EQ(whole.exitCode, 0) << whole.err;
    const std::string wholePdf = whole.out.substr(0, whole.out.find('\n'));
    // The number goes on from the partial record's 1, so both records share one count.
    EXPECT_TRUE(wholePdf.ends_with("-2.pdf")) << whole.out;
    EXPECT_NE(whole.err.find("linii A nie sprawdzono"), std::string::npos) << whole.err;

    // Each call runs the program afresh, so it sees the plan and journal as they are on disk at
    // that moment.
    const auto verify = [&plan](const std::string& how, const std::string& what) {
        return cli({"site", "verify", plan.string(), how, what});
    };
    // Line A's row edited, an audit of line A added.
    std::ofstream(plan, std::ios::binary)
        << "nazwa;adres;bramka;linia\nBrama;3;9;A\nFurtka;3;7,5;Budynek B\nSzlaban;4;7,5;A\n";
    // Appending leaves the earlier entries untouched, so this counts as one entry added after the
    // record: none for Budynek B, one for the other lines.
    std::ofstream(folder.path / "plan-dziennik.csv", std::ios::binary | std::ios::app)
        << "2027-01-03 18:50:00;COM3;0;audyt linii;;0;odpowiadają: 3 4;;;;;zgodna z planem;;nie;"
           "A\n";
    for (const std::string& record : {pdf, page.string()}) {
        const ProgramResult held = verify("--record", record);
        EXPECT_EQ(held.exitCode, 0) << held.out << held.err;
        EXPECT_NE(held.out.find(": zgodny (protokół obejmuje tylko: linia Budynek B); dopisano "
                                "potem 1 wpis:\n  linia Budynek B: nic nie dopisano\n  innych "
                                "linii: 1 wpis (protokół ich nie obejmuje)"),
                  std::string::npos)
            << held.out;
    }
    // Brama's 7,5 became 9, and the whole plan's record covers that row.
    const ProgramResult wholeEdited = verify("--record", wholePdf);
    EXPECT_EQ(wholeEdited.exitCode, 7) << wholeEdited.out;
    EXPECT_NE(wholeEdited.out.find("niezgodny: plan"), std::string::npos) << wholeEdited.out;

    // With the plan restored, only the added journal entry differs. Entries added later are listed
    // but do not break the record, hence exit 0.
    std::ofstream(plan, std::ios::binary) << kPlan;
    const ProgramResult wholeGrown = verify("--record", wholePdf);
    EXPECT_EQ(wholeGrown.exitCode, 0) << wholeGrown.out;
    EXPECT_NE(wholeGrown.out.find(": zgodny; dopisano potem 1 wpis:\n  linia A: 1 wpis:\n    "
                                  "2027-01-03 18:50:00, sprawdzenie linii: zgodna z planem\n  "
                                  "linia Budynek B: nic nie dopisano"),
              std::string::npos)
        << wholeGrown.out;

    // Line B's row edited: the partial record's code, typed, no longer holds.
    const std::size_t at = html.find("tarnellcd-record\" content=\"") + 27;
    // The searched text is 27 characters long, so `at` is where the attribute's value starts, and
    // the code runs up to the next quote.
    const std::string code = html.substr(at, html.find('"', at) - at);
    EXPECT_EQ(std::count(code.begin(), code.end(), ':'), 4) << code;
    // Line A's rows are back at their first values and only Furtka's 7,5 becomes 9, so the
    // mismatch can come from Budynek B's row alone.
    std::ofstream(plan, std::ios::binary)
        << "nazwa;adres;bramka;linia\nBrama;3;7,5;A\nFurtka;3;9;Budynek B\nSzlaban;4;7,5;A\n";
    const ProgramResult edited = verify("--code", code);
    EXPECT_EQ(edited.exitCode, 7) << edited.out;
    EXPECT_NE(edited.out.find("niezgodny: wiersze linia Budynek B w planie"), std::string::npos)
        << edited.out;
}

// A plan of one line has no lines to choose.
TEST(SiteReportLines, APlanOfOneLineRefusesLine)
{
    const Folder folder;
    const fs::path plan = folder.path / "plan.csv";
    // The header has no "linia" column, so even a plausible line name is refused.
    std::ofstream(plan, std::ios::binary) << "nazwa;adres\nBrama;3\n";
    const ProgramResult refused = cli({"site", "report", plan.string(), "--line", "A"});
    EXPECT_EQ(refused.exitCode, 2) << refused.err;
    EXPECT_NE(refused.err.find("plan nie wymienia linii"), std::string::npos) << refused.err;
    // The plan is still the folder's only file: the refusal left neither a record nor a journal.
    EXPECT_EQ(namesIn(folder.path), std::vector<std::string>{"plan.csv"});
}

} // namespace
} // namespace tarnellcd::test
