/*
 * Checks the text form of a line map, which gives each named line of a plan its port and,
 * optionally, a factory address and an answer window. Maps are written with lineMapText and read
 * back with readLineMap, so most expectations compare a whole map or a whole message and not a
 * fragment. Text that breaks a rule ends in a LineMapError whose message says what is wrong, while
 * two lines sharing a device are reported by samePortFault, which is handed the resolver that
 * turns a port name into a device. The file tests run in a scratch folder and depend on their
 * order: what writeLineMap may replace is decided by what the preceding step left on disk.
 */
#include "remote/network_address.h"
#include "settings/profile_file.h"
#include "site/line_map.h"
#include "site/line_ports.h"
#include "site/record_outputs.h"
#include "site/site_plan.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <string>
#include <vector>

namespace tarnellcd {
namespace {

namespace fs = std::filesystem;

// Names a section cannot hold plainly come back as they went, each on the
// section's one line.
TEST(LineMap, EveryNameRoundTrips)
{
    // An escape is a backslash and the two hexadecimal digits of the byte, so "]" (5D) turns "a]b"
    // into "[a\5Db]". The backslash itself has to be escaped too: a line really named "a\5D" goes
    // out as "[a\5C5D]", as otherwise it would read back as "a]". Spaces are escaped at the ends,
    // where reading trims blanks, but the one inside "Budynek B" stays.
    const struct {
        const char* name;
        std::string line;
        std::string section; // as the file has it
    } cases[] = {
        {"plain", "A", "[A]"},
        {"inner_space", "Budynek B", "[Budynek B]"},
        {"closing_bracket", "a]b", "[a\\5Db]"},
        {"opening_bracket", "[x", "[\\5Bx]"},
        {"equals", "x=y", "[x\\3Dy]"},
        {"semicolon_first", ";p", "[\\3Bp]"},
        {"hash_first", "#1", "[\\231]"},
        {"leading_and_trailing_spaces", " A ", "[\\20A\\20]"},
        {"line_break", "nowa\nlinia", "[nowa\\0Alinia]"},
        {"backslash", "a\\5D", "[a\\5C5D]"},
        {"polish_letters", "Żółw", "[Żółw]"},
        {"empty_the_plans_one_line", "", "[]"},
    };
    for (const auto& c : cases) {
        LineMap map;
        map.lines[c.line] = LineSettings{"COM5", 1, 55};
        const std::string text = lineMapText(map);
        // The first line alone must equal the section, which shows that a name with a line break
        // in it does not spill onto a second line.
        EXPECT_EQ(text.substr(0, text.find('\n')), c.section) << c.name;
        EXPECT_EQ(text, c.section + "\nport=COM5\nadres-fabryczny=1\nokno-odpowiedzi=55\n")
            << c.name;
        EXPECT_EQ(readLineMap(text), map) << c.name << ": " << text;
        EXPECT_TRUE(isLineMap(text)) << c.name;
    }
    // All the names together in one map, so that a name escaped into another's spelling would show
    // as a lost or swapped section.
    LineMap all;
    // The size is taken before the new element goes in, so the ports run from /dev/ttyUSB0 to
    // /dev/ttyUSB11. Being distinct, they reveal settings that land under the wrong name.
    for (const auto& c : cases)
        all.lines[c.line] = LineSettings{"/dev/ttyUSB" + std::to_string(all.lines.size()), {}, {}};
    EXPECT_EQ(readLineMap(lineMapText(all)), all) << lineMapText(all);
}

// What a person writes by hand reads: a byte order mark, CRLF, comments,
// blanks around names, keys and values, keys in any case; a key this
// program does not know is kept and written back.
TEST(LineMap, ReadsWhatAPersonWritesAndKeepsUnknownKeys)
{
    // Line B has its window before its factory address and spells the latter in capitals; neither
    // may matter to the reader.
    const std::string text = "\xEF\xBB\xBF; linie osiedla\r\n"
                             "[ A ]\r\n"
                             " Port = COM5 \r\n"
                             "Kolor=niebieski\r\n"
                             "\r\n"
                             "# serwer portów\r\n"
                             "[B]\r\n"
                             "port=rfc2217://10.0.0.5:4001\r\n"
                             "okno-odpowiedzi=120\r\n"
                             "ADRES-FABRYCZNY=246\r\n";
    LineMap expected;
    // An unknown key keeps its own spelling, "Kolor" with its capital, whereas "Port" is
    // recognised in any case and becomes the port field.
    expected.lines["A"] = LineSettings{"COM5", {}, {}, {{"Kolor", "niebieski"}}};
    expected.lines["B"] = LineSettings{"rfc2217://10.0.0.5:4001", 246, 120};
    const LineMap map = readLineMap(text);
    EXPECT_EQ(map, expected);
    // Writing normalises: the mark, the comments and the CRLF are gone, known keys come in lower
    // case and in a fixed order, so B's address now precedes its window. One blank line stands
    // between sections and none after the last.
    EXPECT_EQ(lineMapText(map), "[A]\nport=COM5\nKolor=niebieski\n\n"
                                "[B]\nport=rfc2217://10.0.0.5:4001\nadres-fabryczny=246\n"
                                "okno-odpowiedzi=120\n");
    EXPECT_EQ(readLineMap(lineMapText(map)), expected);
    // Empty text is a map without lines, not an error.
    EXPECT_EQ(readLineMap(""), LineMap{});
}

// Each wrong value is refused with where it is: the file's line, the
// plan's line and the key.
TEST(LineMap, EachBadValueIsNamed)
{
    // The address parser's own message is taken and spliced into the expected text below, so a
    // change in its wording does not have to be repeated here.
    const std::string noHost = networkAddress("socket://serwer")->fault;
    const struct {
        const char* name;
        std::string text;
        std::string said;
    } cases[] = {
        {"factory_address_too_high", "[A]\nport=COM5\nadres-fabryczny=247\n",
         "mapa linii, wiersz 3, linia A, adres-fabryczny: 247 poza zakresem 1–246"},
        {"factory_address_zero", "[A]\nport=COM5\nadres-fabryczny=0\n",
         "mapa linii, wiersz 3, linia A, adres-fabryczny: 0 poza zakresem 1–246"},
        {"factory_address_no_number", "[A]\nport=COM5\nadres-fabryczny=3a\n",
         "mapa linii, wiersz 3, linia A, adres-fabryczny: „3a” nie jest liczbą całkowitą z "
         "zakresu 1–246"},
        {"factory_address_empty", "[A]\nport=COM5\nadres-fabryczny=\n",
         "mapa linii, wiersz 3, linia A, adres-fabryczny: „” nie jest liczbą całkowitą z "
         "zakresu 1–246"},
        {"window_too_short", "[B]\nport=COM5\nokno-odpowiedzi=9\n",
         "mapa linii, wiersz 3, linia B, okno-odpowiedzi: 9 poza zakresem 10–2000"},
        {"window_too_long", "[B]\nport=COM5\nokno-odpowiedzi=2001\n",
         "mapa linii, wiersz 3, linia B, okno-odpowiedzi: 2001 poza zakresem 10–2000"},
        {"window_past_any_int", "[B]\nport=COM5\nokno-odpowiedzi=99999999999\n",
         "mapa linii, wiersz 3, linia B, okno-odpowiedzi: 99999999999 poza zakresem 10–2000"},
        {"window_fraction", "[B]\nport=COM5\nokno-odpowiedzi=55,5\n",
         "mapa linii, wiersz 3, linia B, okno-odpowiedzi: „55,5” nie jest liczbą całkowitą z "
         "zakresu 10–2000"},
        {"no_port", "[A]\nadres-fabryczny=1\n",
         "mapa linii, wiersz 1, linia A: brak portu (port=COM5, port=/dev/ttyUSB0, "
         "port=rfc2217://HOST:PORT)"},
        {"empty_port", "[]\nport=\n", "mapa linii, wiersz 2, linia bez nazwy, port: pusty port"},
        {"network_port_without_its_number", "[A]\nport=socket://serwer\n",
         "mapa linii, wiersz 2, linia A, port: „socket://serwer”: " + noHost},
        {"key_twice", "[A]\nport=COM5\nPORT=COM6\n",
         "mapa linii, wiersz 3, linia A, port: drugi raz (pierwszy w wierszu 2)"},
        {"line_twice_spelled_otherwise", "[a]b]\nport=COM5\n\n[a\\5db]\nport=COM6\n",
         "mapa linii, wiersz 4: linia a]b drugi raz (pierwszy w wierszu 1)"},
        {"key_before_any_line", "port=COM5\n[A]\nport=COM6\n",
         "mapa linii, wiersz 1: „port=COM5” przed pierwszą linią: klucze idą pod [nazwa linii]"},
        {"neither_section_nor_key", "[A]\nport=COM5\nCOM6\n",
         "mapa linii, wiersz 3: „COM6” to ani [linia], ani klucz=wartość"},
        {"escape_cut_short", "[a\\5]\nport=COM5\n",
         "mapa linii, wiersz 1: po \\ w nazwie linii mają być dwie cyfry szesnastkowe (\\5D to "
         "„]”)"},
        {"escape_not_hexadecimal", "[a\\zz]\nport=COM5\n",
         "mapa linii, wiersz 1: po \\ w nazwie linii mają być dwie cyfry szesnastkowe (\\5D to "
         "„]”)"},
        {"not_utf8", "[Bud\xF3jka]\nport=COM5\n",
         "mapa linii nie jest tekstem UTF-8: zapisz ją jako UTF-8"},
    };
    for (const auto& c : cases) {
        try {
            readLineMap(c.text);
            // Reached only when nothing was thrown. An exception of another type is not caught
            // here and fails the test as well.
            ADD_FAILURE() << c.name << ": taken";
        } catch (const LineMapError& error) {
            EXPECT_EQ(std::string(error.what()), c.said) << c.name;
        }
    }
}

// Two lines on one device would talk over each other: refused, however
// the names of the device differ.
TEST(LineMap, TwoLinesOnOneDeviceAreRefused)
{
    // Stands in for the machine's devices, so the cases give the same result whatever is plugged
    // in.
    const std::map<std::string, std::string> links{
        {"/dev/serial/by-id/usb-FTDI_A-if00", "/dev/ttyUSB0"},
        {"/dev/ttyUSB0", "/dev/ttyUSB0"},
        {"/dev/ttyUSB1", "/dev/ttyUSB1"},
        {"usb:A10K3XYZ", "COM7"}, // an adapter by its serial number, on COM7 now
    };
    const PortResolver table = [&links](const std::string& port) {
        // A name outside the table is its own device. "com5" therefore comes back unchanged, and
        // it is samePortFault that has to ignore the case, not the resolver.
        const auto found = links.find(port);
        return found == links.end() ? port : found->second;
    };
    // Network ports are compared by host and port number: the scheme does not count, nor does the
    // case of the host. Names are compared after resolving, so "usb:A10K3XYZ" becomes "COM7" and
    // meets "com7", but not "COM8".
    const struct {
        const char* name;
        std::string a;
        std::string b;
        bool same;
    } cases[] = {
        {"com_in_another_case", "COM5", "com5", true},
        {"com_as_a_device_path", "\\\\.\\COM5", "COM5", true},
        {"two_coms", "COM5", "COM15", false},
        {"rfc2217_and_socket_to_one_server_port", "rfc2217://Serwer:4001", "socket://serwer:4001",
         true},
        {"one_server_two_ports", "rfc2217://10.0.0.5:4001", "rfc2217://10.0.0.5:4002", false},
        {"ipv6_in_brackets", "socket://[::1]:4001", "rfc2217://[::1]:4001", true},
        {"a_link_to_the_device", "/dev/serial/by-id/usb-FTDI_A-if00", "/dev/ttyUSB0", true},
        {"two_adapters", "/dev/ttyUSB0", "/dev/ttyUSB1", false},
        {"a_com_and_a_path", "COM5", "/dev/ttyUSB0", false},
        {"an_adapter_by_its_serial_number_and_its_com", "usb:A10K3XYZ", "com7", true},
        {"an_adapter_by_its_serial_number_and_another_com", "usb:A10K3XYZ", "COM8", false},
    };
    for (const auto& c : cases) {
        LineMap map;
        map.lines["A"] = LineSettings{c.a, {}, {}};
        map.lines["B"] = LineSettings{c.b, {}, {}};
        // A third line on a port of its own, so the fault has to pick out the right pair.
        map.lines["C"] = LineSettings{"COM9", {}, {}};
        const auto fault = samePortFault(map, table);
        EXPECT_EQ(fault.has_value(), c.same) << c.name << ": " << fault.value_or("");
        if (fault) {
            // The message quotes the ports as the map spells them, not the device they resolve to,
            // so a person can find them in the file.
            EXPECT_EQ(*fault, "linia A i linia B mają jedno urządzenie: „" + c.a + "” i „" + c.b +
                                  "” to ten sam port; każda linia RS-485 musi mieć własny")
                << c.name;
        }
    }
}

// A folder of this test process's own.
struct Folder {
    // The process number keeps test processes running side by side apart. Two Folders alive at
    // once in one process would share the path, and the second would wipe the first one's files.
    fs::path path = fs::temp_directory_path() / ("tarnellcd-lines-" + std::to_string(::getpid()));
    Folder()
    {
        // Clears what an earlier process with the same number may have left, since names() is
        // compared with an exact list.
        fs::remove_all(path);
        fs::create_directories(path);
    }
    ~Folder()
    {
        // The overload with an error code does not report failure by throwing, which a destructor
        // must not do.
        std::error_code ignored;
        fs::remove_all(path, ignored);
    }
    std::string bytes(const fs::path& file) const
    {
        // Binary mode, so the bytes are compared as stored. A file that cannot be opened reads as
        // empty.
        std::ifstream in(file, std::ios::binary);
        return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    }
    std::vector<std::string> names() const
    {
        std::vector<std::string> all;
        for (const auto& entry : fs::directory_iterator(path))
            all.push_back(entry.path().filename().string());
        return all;
    }
};

// Walks one path through its states: no file, a first write, a replaced map, a map with a bad
// value, then files of other kinds, which must survive untouched.
TEST(LineMap, FollowsThePlanAndReplacesOnlyALineMap)
{
    EXPECT_EQ(lineMapBeside("/budowa/obiekt.csv"), fs::path("/budowa/obiekt-linie.ini"));
    const Folder folder;
    const fs::path path = lineMapBeside(folder.path / "obiekt.csv");
    LineMap map;
    map.lines["A"] = LineSettings{"COM5", 1, {}};
    // A missing file gives nothing at all, which callers can tell from a map that has no lines.
    EXPECT_EQ(readLineMapFile(path), std::nullopt);
    writeLineMap(path, map);
    EXPECT_EQ(readLineMapFile(path), map);
    map.lines["B"] = LineSettings{"COM6", {}, 120};
    writeLineMap(path, map);
    EXPECT_EQ(readLineMapFile(path), map) << "a line map is replaced";
    EXPECT_EQ(folder.names(), std::vector<std::string>{"obiekt-linie.ini"})
        << "no temporary file left";
    // The temporary stream closes at the end of the statement, so the bytes are on disk before
    // writeLineMap looks at them. The value 999 would fail reading, yet the file still counts as a
    // line map and may be replaced.
    std::ofstream(path, std::ios::binary) << "[A]\nport=COM5\nadres-fabryczny=999\n";
    writeLineMap(path, map);
    EXPECT_EQ(readLineMapFile(path), map) << "one with a wrong value is still one";

    // The last case shows that one good section is not enough: [B] has no port, so the whole file
    // is taken for something else.
    const struct {
        const char* name;
        std::string bytes;
    } others[] = {
        {"a_plan", "nazwa;adres\nBrama;3\n"},
        {"the_details", "[obiekt]\nobiekt=Osiedle\n"},
        {"notes_only", "; moje notatki\n"},
        {"a_section_without_a_port", "[A]\nport=COM5\n[B]\nuwagi=x\n"},
    };
    for (const auto& other : others) {
        std::ofstream(path, std::ios::binary) << other.bytes;
        try {
            writeLineMap(path, map);
            ADD_FAILURE() << other.name << ": written over";
        } catch (const LineMapError& error) {
            EXPECT_NE(std::string(error.what()).find("nie jest mapą linii"), std::string::npos)
                << other.name << ": " << error.what();
        }
        // A refusal must come before the file is opened for writing, or its contents would already
        // be lost.
        EXPECT_EQ(folder.bytes(path), other.bytes) << other.name;
    }
    // Nor does the record go over it.
    const auto refused =
        recordOutputRefusal({path}, folder.path / "obiekt.csv", folder.path / "obiekt-dziennik.csv",
                            "", 1, [](const fs::path&) { return FileBytes{}; });
    // The file still holds the last foreign text from the loop, so this refusal cannot rest on its
    // contents reading as a line map. The assertion stops the test here when there is no refusal,
    // because the next line dereferences it.
    ASSERT_TRUE(refused);
    EXPECT_NE(refused->find("to mapa linii obiektu"), std::string::npos) << *refused;
}

// The system's resolver follows a link to the device it names.
TEST(LineMap, TheSystemResolverFollowsLinks)
{
    const Folder folder;
    const fs::path device = folder.path / "ttyUSB0";
    // An ordinary empty file serves as the device; only the link leading to it matters.
    std::ofstream(device) << "";
    std::error_code error;
    fs::create_symlink(device, folder.path / "usb-FTDI_A-if00", error);
    if (error)
        GTEST_SKIP() << "no symbolic link here: " << error.message();
    // Both sides go through the resolver, so links in the temporary folder's own path do not
    // disturb the comparison.
    EXPECT_EQ(systemPortDevice((folder.path / "usb-FTDI_A-if00").string()),
              systemPortDevice(device.string()));
    // Nothing named ttyUSB1 exists here: a port that is not there still has to resolve to a name,
    // and to a different one.
    EXPECT_NE(systemPortDevice((folder.path / "ttyUSB1").string()),
              systemPortDevice(device.string()));
}

} // namespace
} // namespace tarnellcd
