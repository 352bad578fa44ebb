#include "console_language.h"
#include "run_program.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <string>
#include <vector>

namespace tarnellcd::test {
namespace {

namespace fs = std::filesystem;

// The site's commands speak Polish to these tests.
ProgramResult cli(const std::vector<std::string>& args)
{
    consoleInPolish();
    return runProgram(TARNELLCD_CLI, args);
}

// A plan file in a folder of this test process's own, gone when it ends.
fs::path planFile(const std::string& name, const std::string& bytes)
{
    static const struct Folder {
        fs::path path =
            fs::temp_directory_path() / ("tarnellcd-site-commands-" + std::to_string(::getpid()));
        Folder() { fs::create_directories(path); }
        ~Folder()
        {
            std::error_code ignored;
            fs::remove_all(path, ignored);
        }
    } folder;
    const fs::path path = folder.path / name;
    std::ofstream(path, std::ios::binary) << bytes;
    return path;
}

// The template, saved as a file (a spreadsheet's UTF-8 with its mark),
// checks clean and says what its row would send.
TEST(SiteCommands, TheTemplateChecksCleanAndShowsWhatItSends)
{
    const ProgramResult made = cli({"site", "template"});
    ASSERT_EQ(made.exitCode, 0) << made.err;
    EXPECT_EQ(made.out.substr(0, 3), "\xEF\xBB\xBF") << "a file for a spreadsheet carries its mark";
    const ProgramResult checked = cli({"site", "check", planFile("template.csv", made.out)});
    EXPECT_EQ(checked.exitCode, 0) << checked.err;
    EXPECT_EQ(checked.out, "wiersz 2: Brama wjazdowa: adres 3, bramka 7,5 s, alarm 8,0 s, "
                           "opóźnienie 210, zamek 1,0 s, potwierdzenie 0->1\n"
                           "  wyświetlacz: „Witamy” „Brama wjazdowa” „Proszę czekać” "
                           "„na otwarcie”\n");
}

// `template --out` writes the file a spreadsheet opens, mark included,
// without the shell's redirection (which PowerShell would make UTF-16).
TEST(SiteCommands, TheTemplateGoesIntoAFile)
{
    const fs::path out = planFile("szablon.csv", "");
    fs::remove(out);
    const ProgramResult made = cli({"site", "template", "--out", out.string()});
    ASSERT_EQ(made.exitCode, 0) << made.err;
    std::ifstream in(out, std::ios::binary);
    const std::string bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    EXPECT_EQ(bytes, cli({"site", "template"}).out) << "the same template, with its mark";
    const ProgramResult refused = cli({"site", "template", "--out", "/nonexistent/szablon.csv"});
    EXPECT_EQ(refused.exitCode, 5) << refused.err;
    // A plan filled in already is never written over.
    std::ofstream(out, std::ios::binary) << "nazwa;adres\nBrama;3\n";
    const ProgramResult kept = cli({"site", "template", "--out", out.string()});
    EXPECT_EQ(kept.exitCode, 2) << kept.err;
    std::ifstream again(out, std::ios::binary);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(again), {}), "nazwa;adres\nBrama;3\n");
}

// check says how it read the plan and what a spreadsheet may have done to
// a display line, and still checks clean: those are warnings.
TEST(SiteCommands, CheckSaysTheEncodingAndWarnsOfSpreadsheetValues)
{
    // As Windows PowerShell 5.1's `>` saves text: UTF-16LE with its mark.
    std::string bytes = "\xFF\xFE";
    for (const char c : std::string("nazwa;adres;linia1\r\nB;3;#NAZWA?\r\n"))
        bytes += std::string{c, '\0'};
    const fs::path utf16 = planFile("utf16.csv", bytes);
    const ProgramResult r = cli({"site", "check", utf16.string()});
    EXPECT_EQ(r.exitCode, 0) << r.err;
    EXPECT_NE(r.err.find("odczytany jako UTF-16LE"), std::string::npos) << r.err;
    EXPECT_NE(r.err.find("uwaga: wiersz 2, kolumna C (linia1): „#NAZWA?” to błąd arkusza"),
              std::string::npos)
        << r.err;
    EXPECT_NE(r.out.find("wiersz 2: B: adres 3"), std::string::npos) << r.out;
}

TEST(SiteCommands, APlanWithFaultsNamesEachAndPrintsNothingToSend)
{
    const fs::path plan =
        planFile("faults.csv", "nazwa;adres;bramka\r\nBrama;3;30\r\nFurtka;3;7,5\r\n");
    const ProgramResult r = cli({"site", "check", plan.string()});
    EXPECT_EQ(r.exitCode, 2);
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(r.err, plan.string() +
                         ": odczytany jako UTF-8\n"
                         "wiersz 2, kolumna C (bramka): '30' poza zakresem 1,0–25,0\n"
                         "wiersz 3, kolumna B (adres): adres 3 ma już wiersz 2 (Brama)\n" +
                         plan.string() + ": błędów w planie: 2; nic nie zostało wysłane\n");
}

// A plan of several lines: each fault after its row's line, the rows
// printed under their lines, the factory address held to each line.
TEST(SiteCommands, CheckSaysAPlanOfSeveralLinesByLine)
{
    const fs::path faulty =
        planFile("linie-bledy.csv", "nazwa;adres;linia\nBrama;3;A\nFurtka;3;B\nSzlaban;3;A\n");
    const ProgramResult refused = cli({"site", "check", faulty.string()});
    EXPECT_EQ(refused.exitCode, 2);
    EXPECT_EQ(refused.out, "");
    EXPECT_EQ(refused.err, faulty.string() +
                               ": odczytany jako UTF-8\n"
                               "linia A: wiersz 4, kolumna B (adres): adres 3 ma już wiersz 2 "
                               "(Brama) na linii A\n" +
                               faulty.string() + ": błędów w planie: 1; nic nie zostało wysłane\n");
    const fs::path plan =
        planFile("linie.csv", "nazwa;adres;linia\nBrama;3;A\nFurtka;3;B\nSzlaban;4;A\n");
    const ProgramResult r = cli({"site", "check", plan.string()});
    EXPECT_EQ(r.exitCode, 0) << r.err;
    const std::vector<std::size_t> at{r.out.find("linia A:\n  wiersz 2: Brama: adres 3,"),
                                      r.out.find("\n  wiersz 4: Szlaban: adres 4,"),
                                      r.out.find("\nlinia B:\n  wiersz 3: Furtka: adres 3,")};
    EXPECT_EQ(at.front(), 0U) << r.out;
    EXPECT_TRUE(at[1] != std::string::npos && at[2] != std::string::npos && at[1] < at[2]) << r.out;
    const ProgramResult factory = cli({"site", "check", plan.string(), "--factory-address", "3"});
    EXPECT_EQ(factory.exitCode, 2) << factory.err;
    EXPECT_TRUE(factory.err.ends_with(
        "linia A: wiersz 2: adres 3 to adres fabryczny: gdy ten wiersz będzie zrobiony, "
        "następnego nowego sterownika nie da się od niego odróżnić, więc musi być ostatnim do "
        "zrobienia: przenieś go na koniec planu\n"))
        << factory.err;
}

// The line map beside the plan is checked with it: each line of the plan
// given a port, no two on one device, every value sound.
TEST(SiteCommands, CheckHoldsThePlanToItsLineMap)
{
    const fs::path plan = planFile("mapa.csv", "adres;linia\n3;A\n3;B\n");
    const std::string map = (plan.parent_path() / "mapa-linie.ini").string();
    const struct {
        const char* name;
        std::string bytes;
        int exitCode;
        std::string said; // the end of stderr
    } cases[] = {
        {"every_line_its_port", "[A]\nport=COM5\n[B]\nport=rfc2217://10.0.0.5:4001\n", 0, ""},
        {"a_line_without_a_port", "[A]\nport=COM5\n[C]\nport=COM6\n", 2,
         map + ": w mapie linii brak linii B planu: dopisz [B] z jej port=\n"},
        {"two_lines_on_one_device", "[A]\nport=COM5\n[B]\nport=\\\\.\\com5\n", 2,
         map + ": linia A i linia B mają jedno urządzenie: „COM5” i „\\\\.\\com5” to ten sam "
               "port; każda linia RS-485 musi mieć własny\n"},
        {"a_bad_value", "[A]\nport=COM5\nadres-fabryczny=300\n[B]\nport=COM6\n", 2,
         map + ": mapa linii, wiersz 3, linia A, adres-fabryczny: 300 poza zakresem 1–246\n"},
    };
    for (const auto& c : cases) {
        std::ofstream(map, std::ios::binary) << c.bytes;
        const ProgramResult r = cli({"site", "check", plan.string()});
        EXPECT_EQ(r.exitCode, c.exitCode) << c.name << ": " << r.err;
        EXPECT_TRUE(r.err.ends_with(c.said)) << c.name << ": " << r.err;
        EXPECT_EQ(r.out.empty(), c.exitCode != 0) << c.name << ": " << r.out;
    }
    fs::remove(map);
}

TEST(SiteCommands, ATableThatIsNoneOrNoFileIsABadInput)
{
    const ProgramResult open = cli({"site", "check", planFile("open.csv", "adres\n\"3\n")});
    EXPECT_EQ(open.exitCode, 2);
    EXPECT_EQ(open.err, "wiersz 2: cudzysłów otwarty i niezamknięty do końca pliku\n");
    const ProgramResult missing = cli({"site", "check", "/nonexistent/plan.csv"});
    EXPECT_EQ(missing.exitCode, 2);
    EXPECT_EQ(missing.err, "nie można odczytać planu /nonexistent/plan.csv\n");
}

std::string fileText(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The site's details, given once, are kept beside the plan; a later option
// changes only its own field, and a record made without options shows
// what was kept.
TEST(SiteReport, KeepsTheSitesDetailsBesideThePlan)
{
    const fs::path plan = planFile("dane.csv", "nazwa;adres\nBrama;3\n");
    const fs::path kept = plan.parent_path() / "dane-obiekt.ini";
    // Each record beside the plan, numbered anew as the details change: the
    // page is the second file it names.
    const auto report = [&](std::vector<std::string> options) {
        std::vector<std::string> args = {"site", "report", plan.string()};
        args.insert(args.end(), options.begin(), options.end());
        const ProgramResult made = cli(args);
        EXPECT_EQ(made.exitCode, 0) << made.err;
        const std::size_t second = made.out.find('\n') + 1;
        return fileText(made.out.substr(second, made.out.find('\n', second) - second));
    };
    std::string html = report({"--site-name", "Osiedle Łąka", "--client", "Wspólnota"});
    EXPECT_NE(html.find("Osiedle Łąka"), std::string::npos) << html;
    EXPECT_EQ(fileText(kept), "[obiekt]\nobiekt=Osiedle Łąka\nadres=\nfirma=\nosoba=\n"
                              "odbiorca=Wspólnota\nuwagi=\n");
    html = report({"--installer", "Bramex", "--notes", "Piloty: 4\nKlucze: 2"});
    for (const char* shown : {"Osiedle Łąka", "Wspólnota", "Bramex", "Klucze: 2"})
        EXPECT_NE(html.find(shown), std::string::npos) << shown << " in " << html;
    const std::string before = fileText(kept);
    html = report({});
    EXPECT_EQ(fileText(kept), before);
    EXPECT_NE(html.find("Bramex"), std::string::npos) << html;
    html = report({"--client", ""});
    EXPECT_EQ(html.find("Wspólnota"), std::string::npos) << "an empty value clears its field";
    EXPECT_NE(html.find("Bramex"), std::string::npos) << html;
}

// A details file that cannot be read is said, and neither it nor any
// record is written.
TEST(SiteReport, RefusesADetailsFileItCannotReadAndKeepsIt)
{
    struct Case {
        const char* name;
        std::string bytes; // empty: a folder in the file's place
        const char* said;
    };
    const Case cases[] = {
        {"unknown_line", "[obiekt]\nobiekt=A\ntelefon=123\n", "wiersz 3: nieznany wiersz"},
        {"bad_escape", "uwagi=a\\tb\n", "wiersz 1: zły znak po \\"},
        {"not_utf8", "obiekt=\xB3\xB9ka\n", "nie są tekstem UTF-8"},
        {"folder", "", "nie można odczytać danych obiektu"},
    };
    for (const Case& c : cases) {
        const fs::path plan = planFile(std::string(c.name) + ".csv", "nazwa;adres\nBrama;3\n");
        const fs::path kept = plan.parent_path() / (std::string(c.name) + "-obiekt.ini");
        fs::remove_all(kept);
        if (c.bytes.empty())
            fs::create_directory(kept);
        else
            std::ofstream(kept, std::ios::binary) << c.bytes;
        const fs::path page = plan.parent_path() / (std::string(c.name) + ".html");
        const ProgramResult made =
            cli({"site", "report", plan.string(), "--html", page.string(), "--site-name", "Nowa"});
        EXPECT_EQ(made.exitCode, 2) << c.name;
        EXPECT_NE(made.err.find(c.said), std::string::npos) << c.name << ": " << made.err;
        EXPECT_NE(made.err.find(kept.string()), std::string::npos) << c.name << ": " << made.err;
        EXPECT_FALSE(fs::exists(page)) << c.name;
        if (!c.bytes.empty()) {
            EXPECT_EQ(fileText(kept), c.bytes) << c.name;
        }
    }
}

// A record that cannot be made changes nothing: with its journal not to
// be read the details given stay unkept; an output that cannot be written,
// page or PDF alike, is said as the output named wrong.
TEST(SiteReport, ARecordNotMadeKeepsNothing)
{
    const fs::path plan = planFile("nieudany.csv", "nazwa;adres\nBrama;3\n");
    const fs::path folder = plan.parent_path();
    const fs::path kept = folder / "nieudany-obiekt.ini";
    const fs::path journal = folder / "nieudany-dziennik.csv";
    fs::remove_all(kept);
    fs::create_directory(journal);
    const ProgramResult unread = cli({"site", "report", plan.string(), "--html",
                                      (folder / "nieudany.html").string(), "--site-name", "Nowa"});
    EXPECT_NE(unread.exitCode, 0) << unread.err;
    EXPECT_FALSE(fs::exists(kept)) << "details kept for a record not made";
    fs::remove_all(journal);
    const fs::path nowhere = folder / "brak-folderu";
    for (const char* option : {"--html", "--pdf"}) {
        const std::string out = (nowhere / "protokol").string();
        const ProgramResult made = cli({"site", "report", plan.string(), option, out});
        EXPECT_EQ(made.exitCode, 2) << option << ": " << made.err;
        EXPECT_NE(made.err.find("nie można zapisać " + out), std::string::npos)
            << option << ": " << made.err;
    }
}

// The record is never written over the plan, a file kept beside it, or a
// file of the person's own: refused before anything is written, each file
// as it was; over a record it made before, it goes.
TEST(SiteReport, NeverWritesOverAnInput)
{
    const fs::path plan = planFile("wejscia.csv", "nazwa;adres\nBrama;3\n");
    const fs::path folder = plan.parent_path();
    const fs::path journal = folder / "wejscia-dziennik.csv";
    const fs::path kept = folder / "wejscia-obiekt.ini";
    const fs::path own = folder / "moje-notatki.html";
    fs::remove_all(kept);
    std::ofstream(journal, std::ios::binary) << "\xEF\xBB\xBF"
                                             << "czas;port\n";
    std::ofstream(own, std::ios::binary) << "<!DOCTYPE html>\n<p>moje</p>\n";
    const struct {
        std::vector<std::string> outputs;
        const char* said;
    } cases[] = {
        {{"--html", plan.string()}, "to plan obiektu"},
        {{"--pdf", journal.string()}, "to dziennik obiektu"},
        {{"--pdf", (folder / "." / "wejscia.csv").string()}, "to plan obiektu"},
        // Files that do not exist yet, spelled otherwise than the program does.
        {{"--html", (folder / "." / "wejscia-obiekt.ini").string()}, "to dane obiektu"},
        {{"--pdf", (folder / "x" / ".." / "wejscia-dziennik.csv.blokada").string()},
         "to blokada dziennika"},
        {{"--html", (folder / "wejscia-linie.ini").string()}, "to mapa linii obiektu"},
        {{"--pdf", (folder / "r.pdf").string(), "--html", (folder / "." / "r.pdf").string()},
         "nie mogą być jednym plikiem"},
        {{"--html", own.string()}, "nie jest protokołem tego programu"},
    };
    const std::string planBytes = fileText(plan);
    const std::string journalBytes = fileText(journal);
    const std::string ownBytes = fileText(own);
    for (const auto& c : cases) {
        std::vector<std::string> args = {"site", "report", plan.string(), "--site-name", "Nowa"};
        args.insert(args.end(), c.outputs.begin(), c.outputs.end());
        const std::string named = c.outputs[1];
        const ProgramResult made = cli(args);
        EXPECT_EQ(made.exitCode, 2) << named << ": " << made.err;
        EXPECT_NE(made.err.find(c.said), std::string::npos) << named << ": " << made.err;
        EXPECT_EQ(fileText(plan), planBytes) << named;
        EXPECT_EQ(fileText(journal), journalBytes) << named;
        EXPECT_EQ(fileText(own), ownBytes) << named;
        EXPECT_FALSE(fs::exists(kept)) << named << ": details written for a record refused";
        EXPECT_FALSE(fs::exists(folder / "wejscia-dziennik.csv.blokada")) << named;
        EXPECT_FALSE(fs::exists(folder / "r.pdf")) << named;
    }
    const fs::path pdf = folder / "wejscia-protokol.pdf";
    const fs::path page = folder / "wejscia-protokol.html";
    for (int time = 0; time < 2; ++time) {
        const ProgramResult made =
            cli({"site", "report", plan.string(), "--pdf", pdf.string(), "--html", page.string()});
        EXPECT_EQ(made.exitCode, 0) << "record " << time << ": " << made.err;
    }
}

// A record refused, or one of its files not written, leaves the folder as
// it was: no page beside an old PDF, no details kept, an earlier record
// put back.
TEST(SiteReport, IsWrittenWholeOrNotAtAll)
{
    std::string tall = "nazwa;adres\n\"";
    for (int word = 0; word < 3000; ++word)
        tall += "Brama ";
    tall += "\";3\n";
    const fs::path plan = planFile("calosc.csv", tall);
    const fs::path folder = plan.parent_path();
    const fs::path kept = folder / "calosc-obiekt.ini";
    const fs::path pdf = folder / "calosc.pdf";
    const fs::path page = folder / "calosc.html";
    for (const fs::path& made : {kept, pdf, page})
        fs::remove_all(made);
    const ProgramResult refused = cli({"site", "report", plan.string(), "--pdf", pdf.string(),
                                       "--html", page.string(), "--site-name", "Nowa"});
    EXPECT_EQ(refused.exitCode, 2) << refused.err;
    EXPECT_NE(refused.err.find("nie mieści się na jednej stronie"), std::string::npos)
        << refused.err;
    for (const fs::path& made : {kept, pdf, page})
        EXPECT_FALSE(fs::exists(made)) << made << " written for a record refused";

    const fs::path fits = planFile("calosc2.csv", "nazwa;adres\nBrama;3\n");
    const fs::path fitsPdf = folder / "calosc2.pdf";
    fs::remove_all(fitsPdf);
    ASSERT_EQ(cli({"site", "report", fits.string(), "--pdf", fitsPdf.string()}).exitCode, 0);
    const std::string first = fileText(fitsPdf);
    const std::string nowhere = (folder / "brak-folderu" / "calosc2.html").string();
    // The same record again: its PDF left as it is, the page it cannot
    // write said.
    const ProgramResult failed =
        cli({"site", "report", fits.string(), "--pdf", fitsPdf.string(), "--html", nowhere});
    EXPECT_EQ(failed.exitCode, 2) << failed.err;
    EXPECT_NE(failed.err.find("nie można zapisać " + nowhere + "; nic nie zapisano"),
              std::string::npos)
        << failed.err;
    EXPECT_EQ(fileText(fitsPdf), first) << "the PDF written before the page failed stayed";
    // Another record (other details): its new PDF taken away again, the
    // details and the sequence as they were.
    const fs::path fresh = folder / "calosc2-nowy.pdf";
    const std::string sequence = fileText(folder / "calosc2-protokoly.ini");
    const ProgramResult another = cli({"site", "report", fits.string(), "--pdf", fresh.string(),
                                       "--html", nowhere, "--site-name", "Inna"});
    EXPECT_EQ(another.exitCode, 2) << another.err;
    EXPECT_FALSE(fs::exists(fresh));
    EXPECT_FALSE(fs::exists(folder / "calosc2-obiekt.ini")) << "details kept for a record not made";
    EXPECT_EQ(fileText(folder / "calosc2-protokoly.ini"), sequence);
}

// Every file of a folder and its bytes: what a refusal must leave as it was.
std::map<std::string, std::string> folderState(const fs::path& folder)
{
    std::map<std::string, std::string> state;
    for (const fs::directory_entry& entry : fs::directory_iterator(folder))
        state[entry.path().filename().string()] = fileText(entry.path());
    return state;
}

// The record's number stays for the same files and advances once the
// journal grows; each number has its own files beside the plan, and a
// record of one number never goes over another's. verify holds for the
// journal grown, naming what was added, and fails (exit 7) for an entry
// edited in the middle or a plan changed.
TEST(SiteReport, IsNumberedAndVerifiedAgainstItsFiles)
{
    const fs::path plan = planFile("numery/plan.csv", "");
    fs::remove_all(plan.parent_path());
    fs::create_directories(plan.parent_path());
    std::ofstream(plan, std::ios::binary) << "nazwa;adres;bramka\nBrama;3;7,5\nFurtka;17;7,5\n";
    const std::string settings =
        ", bramka 7,5 s, alarm 8,0 s, opóźnienie 210, zamek 1,0 s, potwierdzenie 0->1;;;;;OK;";
    const fs::path journal = plan.parent_path() / "plan-dziennik.csv";
    const std::string entries =
        "czas;port;wiersz;nazwa;adres przed;adres;ustawienia;linia1;linia2;linia3;linia4;wynik;"
        "odpowiedź;wysłano\n"
        "2027-01-03 18:31:00;COM3;2;Brama;1;3;adres 3" +
        settings +
        "03 04;ustawienia i wyświetlacz\n2027-01-03 18:35:00;COM3;3;Furtka;1;17;adres 17" +
        settings + "11 04;ustawienia i wyświetlacz\n";
    std::ofstream(journal, std::ios::binary) << entries;
    const std::vector<std::string> details = {"--installer", "Instal", "--client", "Wspólnota"};
    const auto report = [&](std::vector<std::string> more) {
        std::vector<std::string> args = {"site", "report", plan.string()};
        args.insert(args.end(), details.begin(), details.end());
        args.insert(args.end(), more.begin(), more.end());
        return cli(args);
    };
    const ProgramResult first = report({});
    ASSERT_EQ(first.exitCode, 0) << first.err;
    // Both files named on stdout, the PDF first.
    const std::string pdf1 = first.out.substr(0, first.out.find('\n'));
    EXPECT_NE(pdf1.find("plan-protokół-"), std::string::npos) << first.out;
    EXPECT_EQ(pdf1.substr(pdf1.size() - 6), "-1.pdf");
    EXPECT_NE(first.err.find("PROJEKT"), std::string::npos) << "no audit after the last OK";
    // The same record again: its files, a signature added to one since,
    // left as they are.
    // (A signature is an update appended to the PDF, ending as a PDF ends.)
    std::ofstream(pdf1, std::ios::binary | std::ios::app) << "% podpis\nstartxref\n0\n%%EOF\n";
    const std::string signedPdf = fileText(pdf1);
    const ProgramResult again = report({});
    EXPECT_EQ(again.out, first.out) << "the same files, the same number";
    EXPECT_NE(again.err.find("pozostawiony bez zmian"), std::string::npos) << again.err;
    EXPECT_EQ(fileText(pdf1), signedPdf);

    const std::string audit =
        "2027-01-03 18:40:00;COM3;0;audyt linii;;0;odpowiadają: 3 17;;;;;zgodna z planem;;nie\n";
    std::ofstream(journal, std::ios::binary | std::ios::app) << audit;
    const std::string pdf1Bytes = fileText(pdf1);
    const ProgramResult second = report({});
    ASSERT_EQ(second.exitCode, 0) << second.err;
    const std::string pdf2 = second.out.substr(0, second.out.find('\n'));
    EXPECT_EQ(pdf2.substr(pdf2.size() - 6), "-2.pdf") << second.out;
    EXPECT_EQ(second.err.find("PROJEKT"), std::string::npos) << second.err;
    EXPECT_EQ(fileText(pdf1), pdf1Bytes) << "the first record's file untouched";

    // The same record again: made anew where its page is gone, byte for
    // byte as before; refused where its file is cut short, or holds other
    // copies than those asked for.
    const std::string html2 = pdf2.substr(0, pdf2.size() - 4) + ".html";
    const std::string page2 = fileText(html2);
    fs::remove(html2);
    EXPECT_EQ(report({}).exitCode, 0);
    EXPECT_EQ(fileText(html2), page2) << "the same record reads the same";
    std::ofstream(html2, std::ios::binary) << page2.substr(0, 1500);
    const ProgramResult cut = report({});
    EXPECT_EQ(cut.exitCode, 2);
    EXPECT_NE(cut.err.find("ucięty (niepełny)"), std::string::npos) << cut.err;
    EXPECT_EQ(fileText(html2), page2.substr(0, 1500));
    std::ofstream(html2, std::ios::binary) << page2;
    const auto sameRecord = folderState(plan.parent_path());
    const ProgramResult copies = report({"--copies", "2"});
    EXPECT_EQ(copies.exitCode, 2);
    EXPECT_NE(copies.err.find("ma tu 1 egzemplarz, a teraz zamówiono 2"), std::string::npos)
        << copies.err;
    EXPECT_EQ(folderState(plan.parent_path()), sameRecord);
    // A line still being written is no entry yet: left out, and said.
    std::ofstream(journal, std::ios::binary | std::ios::app) << "2027-01-03 18:45:00;COM3;2";
    const ProgramResult writing = report({});
    EXPECT_EQ(writing.out, second.out) << "the same record: the line unfinished left out";
    EXPECT_NE(writing.err.find("ostatni wiersz nie ma znaku końca wiersza"), std::string::npos)
        << writing.err;
    std::ofstream(journal, std::ios::binary) << entries + audit;

    // Number 2 over number 1's file: refused, the folder as it was.
    const auto before = folderState(plan.parent_path());
    const ProgramResult over = report({"--pdf", pdf1});
    EXPECT_EQ(over.exitCode, 2) << over.err;
    EXPECT_NE(over.err.find("a ten ma nr"), std::string::npos) << over.err;
    EXPECT_EQ(folderState(plan.parent_path()), before);

    // Other details: another paper, so another number, the signed one kept.
    const std::string pdf2Bytes = fileText(pdf2);
    const ProgramResult otherNotes = report({"--notes", "Przekazano 4 piloty."});
    ASSERT_EQ(otherNotes.exitCode, 0) << otherNotes.err;
    EXPECT_NE(otherNotes.out.find("-3.pdf"), std::string::npos) << otherNotes.out;
    EXPECT_EQ(fileText(pdf2), pdf2Bytes);
    // Another plan's record, of the same number, named over this one's.
    const fs::path other = plan.parent_path() / "inny.csv";
    std::ofstream(other, std::ios::binary) << "nazwa;adres\nSzlaban;9\n";
    const auto otherBefore = folderState(plan.parent_path());
    const ProgramResult otherPlan1 =
        cli({"site", "report", other.string(), "--pdf", pdf1, "--client", "X"});
    EXPECT_EQ(otherPlan1.exitCode, 2) << otherPlan1.out;
    EXPECT_EQ(folderState(plan.parent_path()), otherBefore);

    const auto verify = [&](const std::vector<std::string>& how) {
        std::vector<std::string> args = {"site", "verify", plan.string()};
        args.insert(args.end(), how.begin(), how.end());
        return cli(args);
    };
    const ProgramResult grown = verify({"--record", pdf1});
    EXPECT_EQ(grown.exitCode, 0) << grown.err;
    EXPECT_NE(grown.out.find("zgodny; dopisano potem 1 wpis:\n  2027-01-03 18:40:00, sprawdzenie "
                             "linii: zgodna z planem"),
              std::string::npos)
        << grown.out;
    const ProgramResult whole = verify({"--record", pdf2.substr(0, pdf2.size() - 4) + ".html"});
    EXPECT_EQ(whole.exitCode, 0) << whole.err;
    EXPECT_NE(whole.out.find(": zgodny\n"), std::string::npos) << whole.out;
    // The code as at the foot of the page, typed.
    const std::string page = fileText(pdf2.substr(0, pdf2.size() - 4) + ".html");
    const std::size_t at = page.find("tarnellcd-record\" content=\"") + 27;
    const std::string code = page.substr(at, page.find('"', at) - at);
    EXPECT_EQ(verify({"--code", code}).exitCode, 0);
    EXPECT_EQ(verify({"--code", "2027-01-03-1:1:zz"}).exitCode, 2);
    // A plan named wrong is said, never taken for a changed one.
    const ProgramResult typo =
        cli({"site", "verify", (plan.parent_path() / "plam.csv").string(), "--code", code});
    EXPECT_EQ(typo.exitCode, 2) << typo.out;
    EXPECT_NE(typo.err.find("plam.csv"), std::string::npos) << typo.err;

    std::string edited = entries + audit;
    edited.replace(edited.find("18:31"), 5, "18:32");
    std::ofstream(journal, std::ios::binary) << edited;
    const ProgramResult changed = verify({"--code", code});
    EXPECT_EQ(changed.exitCode, 7);
    EXPECT_NE(changed.out.find("niezgodny: dziennik"), std::string::npos) << changed.out;
    std::ofstream(journal, std::ios::binary) << entries + audit;
    std::ofstream(plan, std::ios::binary) << "nazwa;adres;bramka\nBrama;3;7,5\nFurtka;17;9\n";
    const ProgramResult otherPlan = verify({"--code", code});
    EXPECT_EQ(otherPlan.exitCode, 7);
    EXPECT_NE(otherPlan.out.find("niezgodny: plan"), std::string::npos) << otherPlan.out;
    // The sequence moved away: the next number comes after the files'.
    fs::remove(plan.parent_path() / "plan-protokoly.ini");
    const ProgramResult begunAgain = report({});
    ASSERT_EQ(begunAgain.exitCode, 0) << begunAgain.err;
    EXPECT_NE(begunAgain.out.find("-4.pdf"), std::string::npos) << begunAgain.out;
    EXPECT_EQ(fileText(pdf1), pdf1Bytes);
}

// A site named like the marks a record's file carries is made again as
// itself: the marks are read where the program put them, not in the name.
TEST(SiteReport, ASiteNamedLikeItsMarksIsMadeAgain)
{
    const fs::path plan = planFile("znaki.csv", "nazwa;adres\nBrama;3\n");
    for (const char* kind : {"-protokoly.ini", "-obiekt.ini"})
        fs::remove(plan.parent_path() / ("znaki" + std::string(kind)));
    for (const std::string copies : {"1", "2"}) {
        const std::vector<std::string> args = {
            "site",
            "report",
            plan.string(),
            "--pdf",
            (plan.parent_path() / ("znaki-" + copies + ".pdf")).string(),
            "--site-name",
            "Dom, egzemplarze: 2, kod 2027-01-01-1:0:0000000000000000:0000000000000000",
            "--copies",
            copies};
        fs::remove(args[4]);
        ASSERT_EQ(cli(args).exitCode, 0) << copies;
        const ProgramResult again = cli(args);
        EXPECT_EQ(again.exitCode, 0) << copies << ": " << again.err;
        EXPECT_NE(again.err.find("pozostawiony bez zmian"), std::string::npos) << again.err;
    }
}

} // namespace
} // namespace tarnellcd::test
