// The macro list dialogs: what they list, and which file a chosen name finds.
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

// The three readable files without a full header stay silent, so the single beep expected per run
// belongs to KAPUTT.KFM.
TEST(MacroList, FilesWithoutAHeaderAreListedNowhereAndAnUnreadableOneBeeps) {
    HeadlessWorld w;
    w.Write("KOFRA\\AAAAAAAA.KFM", Header("Beta") + "\r\n");
    w.Write("KOFRA\\LEER.KFM", "");                       // a recording cut off before its header
    w.Write("KOFRA\\KURZ.KFM", "Beta@ECHO OFF\r\n");      // a header cut short
    w.Write("KOFRA\\FREMD.KFM", "COPY A.TXT B.TXT\r\n");  // no macro at all
    // A directory under a macro file's name: a search by name meets it, but it cannot be read as a
    // file.
    std::filesystem::create_directories(w.Host("KOFRA\\KAPUTT.KFM"));
    for (const char* menu : {"menu 302", "menu 303"}) {
        SCOPED_TRACE(menu);
        auto r = w.Run({menu, "cancel"});
        ASSERT_EQ(r.ExitCode, 0);
        EXPECT_EQ(r.StartingWith("beep ").size(), 1u);
        const std::string dialog = std::string(menu) == "menu 302"
                                       ? "state MAKROS_ZUM_AUSFUEHREN_WAEHLEN "
                                       : "state MAKROS_ZUM_LOESCHEN_WAEHLEN ";
        const auto states = r.StartingWith(dialog);
        ASSERT_FALSE(states.empty());
        // The closing bracket right after "Beta" is part of the text sought, which rules out any
        // further entry.
        EXPECT_NE(states.front().find("\"items\":[" + Json(Padded("Beta")) + "]"),
                  std::string::npos)
            << states.front();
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
