// The macro list dialogs: what they list, and which file a chosen name finds.
#include <sys/stat.h>

#include <filesystem>

#include <gtest/gtest.h>

#include "headless_world.h"

using namespace macro_test;

namespace {

// Resizing does both jobs: "Beta" gains 51 blanks, while a name of 60 characters would lose five.
std::string Padded(const std::string& name) {
    std::string e = name;
    e.resize(55, ' ');
    return e;
}

// The JSON text of a list entry as the state line writes it.
std::string Json(const std::string& text) {
    // Adds the quotes and escapes nothing, so it fits only names without a quote or a backslash.
    return "\"" + text + "\"";
}

}  // namespace

// The files are named in another order than the macros, and "alpha" before "Beta" holds only if
// case is ignored; plain byte order would put the lower-case name last.
TEST(MacroList, ListsTheNamesCutTo55AndSorted) {
    HeadlessWorld w;
    w.Write("KOFRA\\AAAAAAAA.KFM", Header("Beta") + "\r\nREM b\r\n");
    w.Write("KOFRA\\BBBBBBBB.KFM", Header("alpha") + "\r\n");
    w.Write("KOFRA\\CCCCCCCC.KFM", Header("Gamma") + "\r\n");
    auto r = w.Run({"menu 302", "cancel"});
    ASSERT_EQ(r.ExitCode, 0);
    EXPECT_TRUE(r.Has("dialog MAKROS_ZUM_AUSFUEHREN_WAEHLEN \"Welches Makro ausführen?\""));
    const auto states = r.StartingWith("state MAKROS_ZUM_AUSFUEHREN_WAEHLEN ");
    ASSERT_FALSE(states.empty());
    const std::string items = "\"items\":[" + Json(Padded("alpha")) + "," + Json(Padded("Beta")) +
                              "," + Json(Padded("Gamma")) + "]";
    EXPECT_NE(states.front().find(items), std::string::npos) << states.front();
    EXPECT_TRUE(r.StartingWith("beep ").empty());
}

// Every *.KFM is listed by its first line cut to 55 characters: a full header, a short
// line, a long line without "@ECHO OFF", an empty file; a pipe and a directory named like
// a macro cannot be read, beep and give an empty entry. A named entry is replayed and
// deleted; an empty one chooses nothing.
TEST(MacroList, EveryMacroFileIsListedByItsFirstLine) {
    const std::string longLine =
        "COPY ERSTE.TXT ZWEITE.TXT DRITTE.TXT VIERTE.TXT FUENFTE.TXT SECHSTE.TXT";
    ASSERT_GT(longLine.size(), 55u);
    struct Row {
        std::string file, entry, body;  // body empty: the entry chooses nothing
    };
    const std::vector<Row> rows = {
        {"VOLL.KFM", Padded("Voll"), "REM voll\r\n"},
        {"KURZ.KFM", "Hallo", "REM kurz\r\n"},
        {"LANG.KFM", longLine.substr(0, 55), "REM lang\r\n"},
        {"LEER.KFM", "", ""},
        {"PIPE.KFM", "", ""},
        {"ORDNER.KFM", "", ""},
    };
    HeadlessWorld w;
    w.Write("KOFRA\\VOLL.KFM", Header("Voll") + "\r\nREM voll\r\n");
    w.Write("KOFRA\\KURZ.KFM", "Hallo\r\nREM kurz\r\n");
    w.Write("KOFRA\\LANG.KFM", longLine + "\r\nREM lang\r\n");
    w.Write("KOFRA\\LEER.KFM", "");
    ASSERT_EQ(::mkfifo(w.Host("KOFRA\\PIPE.KFM").c_str(), 0644), 0);
    std::filesystem::create_directories(w.Host("KOFRA\\ORDNER.KFM"));

    const std::string items = "\"items\":[\"\",\"\",\"\"," + Json(longLine.substr(0, 55)) + "," +
                              Json("Hallo") + "," + Json(Padded("Voll")) + "]";
    for (const char* dialog : {"MAKROS_ZUM_AUSFUEHREN_WAEHLEN", "MAKROS_ZUM_LOESCHEN_WAEHLEN"}) {
        SCOPED_TRACE(dialog);
        auto r =
            w.Run({dialog == std::string("MAKROS_ZUM_AUSFUEHREN_WAEHLEN") ? "menu 302" : "menu 303",
                   "cancel"});
        ASSERT_EQ(r.ExitCode, 0);
        EXPECT_EQ(r.StartingWith("beep ").size(), 2u);  // the pipe and the directory
        const auto states = r.StartingWith(std::string("state ") + dialog + " ");
        ASSERT_FALSE(states.empty());
        EXPECT_NE(states.front().find(items), std::string::npos) << states.front();
    }

    for (const Row& row : rows) {
        SCOPED_TRACE(row.file);
        auto play = w.Run({"menu 302", "select 101 " + Quoted(row.entry), "ok"});
        ASSERT_EQ(play.ExitCode, 0);
        EXPECT_TRUE(play.Has("end MAKROS_ZUM_AUSFUEHREN_WAEHLEN 1"));
        EXPECT_EQ(play.StartingWith("exec ").size(), row.body.empty() ? 0u : 1u);
        if (!row.body.empty()) {
            EXPECT_EQ(w.Read("KOFRA\\{TEMP}TP.BAT"), row.body);
        }

        std::vector<std::string> script = {"menu 303", "select 101 " + Quoted(row.entry), "ok"};
        if (!row.body.empty())
            script.push_back("answer yes");
        auto del = w.Run(script);
        ASSERT_EQ(del.ExitCode, 0);
        EXPECT_EQ(del.StartingWith("messagebox 36 ").size(), row.body.empty() ? 0u : 1u);
        EXPECT_EQ(w.Exists("KOFRA\\" + row.file), row.body.empty());
    }
}

TEST(MacroList, EqualNamesAreListedTwiceAndTheLastFileFoundIsChosen) {
    HeadlessWorld w;
    w.Write("KOFRA\\AAAAAAAA.KFM", Header("Doppelt") + "\r\nREM a\r\n");
    w.Write("KOFRA\\BBBBBBBB.KFM", Header("Doppelt") + "\r\nREM b\r\n");
    const auto order = w.MacroFiles();  // the directory order the program scans in
    ASSERT_EQ(order.size(), 2u);
    auto r = w.Run({"menu 303", "select 101 " + Quoted(Padded("Doppelt")), "ok", "answer yes"});
    ASSERT_EQ(r.ExitCode, 0);
    const auto states = r.StartingWith("state MAKROS_ZUM_LOESCHEN_WAEHLEN ");
    ASSERT_FALSE(states.empty());
    EXPECT_NE(states.front().find("\"items\":[" + Json(Padded("Doppelt")) + "," +
                                  Json(Padded("Doppelt")) + "]"),
              std::string::npos);
    // Equal entries cannot be told apart by their text, so directory order decides: order[0] stays
    // and order[1] goes.
    EXPECT_TRUE(w.Exists("KOFRA\\" + order[0]));
    EXPECT_FALSE(w.Exists("KOFRA\\" + order[1]));
}

TEST(MacroList, NameWithBlanksInsideAndAtTheEndFindsItsFile) {
    HeadlessWorld w;
    // Written by hand: the header holds the name and blanks, no command.
    w.Write("KOFRA\\AAAAAAAA.KFM", Padded("Mein  Makro") + "@ECHO OFF\r\nREM x\r\n");
    // This name is the beginning of the other one, so a comparison that stopped at the first blank
    // would confuse the two.
    w.Write("KOFRA\\BBBBBBBB.KFM", Padded("Mein") + "@ECHO OFF\r\nREM y\r\n");
    auto r = w.Run({"menu 302", "select 101 " + Quoted(Padded("Mein  Makro")), "ok"});
    ASSERT_EQ(r.ExitCode, 0);
    // The header line is dropped and the rest copied; the wrong file would have left REM y here.
    EXPECT_EQ(w.Read("KOFRA\\{TEMP}TP.BAT"), "REM x\r\n");
}
