// The directory dialogs and ChangeToStoredDir, played through the headless frontend.
#include <filesystem>
#include <string>

#include <gtest/gtest.h>

#include "dialog_world.h"
#include "dialogs/path_dialog.h"
#include "settings/held_string.h"

namespace {

using kofra::PathDialog;

class PathDialogTest : public DialogWorld {
  protected:
    void SetUp() override {
        DialogWorld::SetUp();
        for (const char* dir : {"ARCH/SUB", "TEMP", "DATEN"})
            std::filesystem::create_directories(base_ / "c" / dir);
        for (const char* file : {"ARCH/A.ZIP", "ARCH/B.ARJ", "ARCH/C.ZIP", "ROOT.TXT"})
            PutFile(file, "x");
        ASSERT_TRUE(K().Fs.ChDir("C:\\ARCH"));
    }

    // Runs HOLEZUPACKPFAD (or `name`) with `mask` over the script; answers its result.
    bool Run(const std::string& script, const std::string& mask = "*.*",
             std::string_view name = kofra::kHoleZuPackPfad, std::uint16_t help = 1006) {
        win::Window& owner = Play(script);
        return PathDialog(K(), owner, name, mask, help);
    }
    // A new world and context, with an empty transcript.
    void Fresh() {
        TearDown();
        transcript_.str("");
        SetUp();
    }
    std::string Cwd() { return K().Fs.GetDir(); }
    std::vector<std::string> States() { return Lines("state HOLE"); }
};

TEST_F(PathDialogTest, OpensOnTheCurrentDirectoryAndOkWithAnEmptyFieldAcceptsIt) {
    EXPECT_TRUE(Run("ok\n"));
    EXPECT_EQ(Cwd(), "C:\\ARCH");
    const auto states = States();
    ASSERT_FALSE(states.empty());
    EXPECT_EQ(
        states.front(),
        "state HOLEZUPACKPFAD {\"checked\":[],\"texts\":{\"100\":\"\",\"101\":\"c:\\\\arch\"},"
        "\"lists\":{\"102\":{\"items\":[\"A.ZIP\",\"B.ARJ\",\"C.ZIP\"],\"selected\":[]},"
        "\"103\":{\"items\":[\"[..]\",\"[SUB]\",\"[-c-]\"],\"selected\":[]}},\"focus\":100}");
    EXPECT_EQ(Lines("end "), std::vector<std::string>{"end HOLEZUPACKPFAD 1"});
}

TEST_F(PathDialogTest, ArchiveMaskListsOnlyMatchingFilesButEverySubdirectory) {
    EXPECT_TRUE(Run("ok\n", "*.ZIP", kofra::kHoleZuEntpackPfad, 1019));
    const std::string first = States().front();
    EXPECT_NE(first.find("\"102\":{\"items\":[\"A.ZIP\",\"C.ZIP\"]"), std::string::npos) << first;
    EXPECT_NE(first.find("\"103\":{\"items\":[\"[..]\",\"[SUB]\",\"[-c-]\"]"), std::string::npos)
        << first;
}

// What a typed entry does on OK: a move keeps the dialog open with the field cleared; an
// entry whose last part is empty ends it. A refused move leaves the directory as it was.
TEST_F(PathDialogTest, TypedEntriesMoveOrAccept) {
    struct Case {
        std::string entry;
        bool staysOpen;
        std::string cwd;
    };
    const std::vector<Case> cases = {
        {"C:", true, "C:\\"},
        {"ABC:", false, "C:\\ARCH"},
        {"AB:", true, "C:\\ARCH"},
        {"c:\\temp\\\\", true, "C:\\TEMP"},
        {"..", true, "C:\\"},
        {"sub", true, "C:\\ARCH\\SUB"},
        {"\\daten", true, "C:\\DATEN"},
        {"nowhere", true, "C:\\ARCH"},
        {"a.zip", true, "C:\\ARCH"},
        {"*.zip", true, "C:\\ARCH"},
        {"C:\\ARCH\\", true, "C:\\ARCH"},
        {"X:\\", true, "C:\\ARCH"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.entry);
        Fresh();
        // A move is followed by a second OK, which must then accept with the empty field.
        const std::string script =
            "type 100 \"" + c.entry + "\"\nok\n" + (c.staysOpen ? "ok\n" : "");
        std::string quoted;
        for (char ch : script)
            quoted += ch == '\\' ? std::string("\\\\") : std::string(1, ch);
        EXPECT_TRUE(Run(quoted));
        EXPECT_EQ(Cwd(), c.cwd);
        const auto states = States();
        if (c.staysOpen) {
            ASSERT_EQ(states.size(), 3u);  // creation, typing, the moving OK
            EXPECT_NE(states[2].find("\"100\":\"\""), std::string::npos) << states[2];
        }
    }
}

TEST_F(PathDialogTest, AbbruchAfterMovingLeavesTheDirectoryMovedTo) {
    EXPECT_FALSE(Run("dblclick 103 [SUB]\ncancel\n"));
    EXPECT_EQ(Cwd(), "C:\\ARCH\\SUB");
    const auto states = States();
    ASSERT_EQ(states.size(), 2u);
    EXPECT_NE(states[1].find("\"101\":\"c:\\\\arch\\\\sub\""), std::string::npos) << states[1];
    EXPECT_EQ(Lines("end "), std::vector<std::string>{"end HOLEZUPACKPFAD 0"});
}

TEST_F(PathDialogTest, ListClicksFillTheFieldInLowerCaseAndFilesNeverMove) {
    // Selecting a directory only names it; a file's double click acts as OK, which lists
    // the current directory again.
    EXPECT_TRUE(
        Run("select 103 [SUB]\nselect 102 B.ARJ\ndblclick 102 A.ZIP\nselect 103 [-c-]\n"
            "dblclick 103 [..]\nok\n"));
    EXPECT_EQ(Cwd(), "C:\\");
    const auto states = States();
    ASSERT_EQ(states.size(), 6u);
    EXPECT_NE(states[1].find("\"100\":\"sub\\\\\""), std::string::npos) << states[1];
    EXPECT_NE(states[2].find("\"100\":\"b.arj\""), std::string::npos) << states[2];
    EXPECT_NE(states[3].find("\"100\":\"\",\"101\":\"c:\\\\arch\""), std::string::npos)
        << states[3];
    EXPECT_NE(states[4].find("\"100\":\"c:\""), std::string::npos) << states[4];
    EXPECT_NE(states[5].find("\"101\":\"c:\\\\\""), std::string::npos) << states[5];
    EXPECT_NE(states[5].find("\"102\":{\"items\":[\"ROOT.TXT\"]"), std::string::npos) << states[5];
}

TEST_F(PathDialogTest, SearchButtonShowsTheDialogAsAtCreation) {
    // The mask question cancelled, the search leaves the directory as it was.
    EXPECT_TRUE(Run("type 100 sub\nclick 991\ncancel\ntype 100 \"\"\nok\n"));
    EXPECT_EQ(Cwd(), "C:\\ARCH");
    const auto states = States();
    ASSERT_EQ(states.size(), 4u);
    EXPECT_EQ(states[2], states[0]);
}

TEST_F(PathDialogTest, SearchMaskIsEmptyOnlyForAllFiles) {
    EXPECT_EQ(kofra::SearchMask("*.*"), "");
    EXPECT_EQ(kofra::SearchMask("*.ZIP"), "*.ZIP");
    EXPECT_EQ(kofra::SearchMask("*.*\\"), "*.*\\");
}

TEST_F(PathDialogTest, HilfeAndF1ShowTheDialogsOwnHelpContext) {
    EXPECT_TRUE(Run("click 998\nok\n", "*.*", kofra::kHoleNachEntpackPfad, 1022));
    EXPECT_EQ(Lines("help "),
              std::vector<std::string>{"help \"C:\\\\KOFRA\\\\kofragui.hlp\" 1 1022"});
}

TEST_F(PathDialogTest, EntryIsLimitedTo79Characters) {
    const std::string longName(100, 'a');
    EXPECT_TRUE(Run("type 100 " + longName + "\nok\nok\n"));
    EXPECT_NE(States()[1].find("\"100\":\"" + std::string(79, 'a') + "\""), std::string::npos);
}

// When even the current directory cannot be listed with the mask, the entry with a
// backslash is tried as a directory: a root can be entered so and ends the dialog.
TEST_F(PathDialogTest, UnlistableMaskFallsBackToChangingDirectory) {
    EXPECT_TRUE(Run("type 100 C:\nok\n", "NOPE\\*.ZIP"));
    EXPECT_EQ(Cwd(), "C:\\");
    Fresh();
    EXPECT_FALSE(Run("type 100 sub\nok\ncancel\n", "NOPE\\*.ZIP"));
    EXPECT_EQ(Lines("end "), std::vector<std::string>{"end HOLEZUPACKPFAD 0"});
}

TEST_F(PathDialogTest, ChangeToStoredDirDropsTheLastCharacterOnce) {
    struct Case {
        std::string stored;
        std::string after;
        std::string cwd;
    };
    const std::vector<Case> cases = {
        {"C:\\TEMP", "C:\\TEMP", "C:\\TEMP"},
        {"C:\\TEMP\\", "C:\\TEMP", "C:\\TEMP"},
        {"C:\\", "C:\\", "C:\\"},
        {"C:\\TEMPX", "C:\\TEMP", "C:\\TEMP"},
        {"C:\\NOPE\\", "C:\\NOPE", "C:\\ARCH"},
        {"C:\\NOPE", "C:\\NOP", "C:\\ARCH"},
        {"", "", "C:\\ARCH"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stored);
        ASSERT_TRUE(K().Fs.ChDir("C:\\ARCH"));
        kofra::HeldString stored(c.stored);
        kofra::ChangeToStoredDir(K(), stored);
        EXPECT_EQ(stored.Str(), c.after);
        EXPECT_EQ(Cwd(), c.cwd);
    }
}

}  // namespace
