// The file list dialogs over directory listings and the SelectionList they fill.
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "dialog_world.h"
#include "dialogs/file_list_dialog.h"

namespace {

using namespace kofra;

// Plays scripted input against the file list dialogs and checks the result code, the transcript
// lines and the slots of K().SelectionList. SetUp builds C:\WORK on disk and makes it the current
// directory, because the dialogs list whatever directory is current. A test first fills slots if
// it needs old contents, then calls Play for the owner window, then runs the dialog. The
// transcript grows over a whole test, so a test that opens several dialogs calls Fresh between
// them.
class FileListTest : public DialogWorld {
  protected:
    void SetUp() override {
        DialogWorld::SetUp();
        // SUB.ZIP is a directory whose name matches *.ZIP. The mask test expects Y.ZIP alone, so a
        // directory showing up in the file list would fail it.
        std::filesystem::create_directories(base_ / "c" / "WORK" / "SUB.ZIP");
        for (const char* f :
             {"WORK/c.txt", "WORK/A.TXT", "WORK/B.TXT", "WORK/X.EXE", "WORK/Y.ZIP", "WORK/Z.COM"})
            PutFile(f, "x");
        ASSERT_TRUE(K().Fs.ChDir("C:\\WORK"));
    }
    // A new world and context, with an empty transcript.
    void Fresh() {
        TearDown();
        transcript_.str("");
        SetUp();
    }
    std::vector<std::string> Slots(std::size_t n) {
        std::vector<std::string> out;
        // Slots count from 1. An empty slot becomes "<empty>", so one vector comparison checks
        // both the names and where the gaps are.
        for (std::size_t i = 1; i <= n; ++i)
            out.push_back(K().SelectionList.IsEmpty(i) ? "<empty>" : K().SelectionList.Get(i));
        return out;
    }
    std::string FirstState() {
        const auto states = Lines("state ");
        // front() on an empty vector is undefined, so a run without a state line gives an empty
        // string and the caller's find simply fails.
        return states.empty() ? std::string() : states.front();
    }
};

TEST_F(FileListTest, SelectionIsStoredInReverseListOrderWithTheNextSlotEmptied) {
    K().SelectionList.Set(4, "OLD");
    K().SelectionList.Set(5, "KEPT");
    win::Window& owner = Play("select 101 B.TXT C.TXT A.TXT\nok\n");
    EXPECT_EQ(OtherFilesDialog(K(), owner, 1011), 1);
    // The script names B, C, A, but the list order A, B, C decides: stored backwards it fills
    // slots 1 to 3 with C, B, A. Slot 4 loses "OLD" and slot 5 is not touched.
    EXPECT_EQ(Slots(5), (std::vector<std::string>{"C.TXT", "B.TXT", "A.TXT", "<empty>", "KEPT"}));
    // Slot 5 still holds a name, yet the count is 3: names behind the first empty slot are not
    // counted.
    EXPECT_EQ(K().SelectionList.Count(), 3u);
}

TEST_F(FileListTest, ListsOnlyTheFilesMatchingTheMaskSorted) {
    struct Case {
        std::string mask;
        std::string items;
    };
    const std::vector<Case> cases = {
        {"*.*", "[\"A.TXT\",\"B.TXT\",\"C.TXT\",\"X.EXE\",\"Y.ZIP\",\"Z.COM\"]"},
        {"*.ZIP", "[\"Y.ZIP\"]"},
        {"*.LZH", "[]"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mask);
        Fresh();
        win::Window& owner = Play("cancel\n");
        EXPECT_EQ(OtherArchivesDialog(K(), owner, c.mask, 1020), 0);
        // The expected text includes the closing bracket, so an extra item at the end fails as
        // well as a missing one.
        EXPECT_NE(FirstState().find("\"101\":{\"items\":" + c.items), std::string::npos)
            << FirstState();
    }
    Fresh();
    win::Window& owner = Play("select 101 X.EXE\nok\n");
    EXPECT_EQ(ExeFilesDialog(K(), owner, 1009), 1);
    EXPECT_NE(FirstState().find("\"101\":{\"items\":[\"X.EXE\"]"), std::string::npos)
        << FirstState();
    EXPECT_EQ(Slots(2), (std::vector<std::string>{"X.EXE", "<empty>"}));
}

TEST_F(FileListTest, OkWithNothingSelectedEndsWithSlotOneEmpty) {
    K().SelectionList.Set(1, "OLD");
    win::Window& owner = Play("ok\n");
    // The result is 1 even though nothing was chosen, so a caller has to look at slot 1 to learn
    // whether there is a selection.
    EXPECT_EQ(OtherFilesDialog(K(), owner, 1011), 1);
    EXPECT_TRUE(K().SelectionList.IsEmpty(1));
}

TEST_F(FileListTest, AbbruchLeavesTheSelectionListUntouched) {
    K().SelectionList.Set(1, "ONE");
    K().SelectionList.Set(2, "TWO");
    win::Window& owner = Play("select 101 A.TXT\nclick 998\ncancel\n");
    EXPECT_EQ(OtherFilesDialog(K(), owner, 1011), 0);
    EXPECT_EQ(Slots(3), (std::vector<std::string>{"ONE", "TWO", "<empty>"}));
    EXPECT_EQ(Lines("help "),
              std::vector<std::string>{"help \"C:\\\\KOFRA\\\\kofragui.hlp\" 1 1011"});
}

// The SelectionList holds 999 names and the empty slot after them: a larger selection is
// refused with a message, and the dialog stays open for a smaller one.
TEST_F(FileListTest, MoreThan999SelectedIsRefusedWithAMessage) {
    std::filesystem::create_directories(base_ / "c" / "MANY");
    std::vector<std::string> names;
    for (int i = 0; i < 1000; ++i) {
        char name[16];
        std::snprintf(name, sizeof name, "F%04d.DAT", i);
        names.push_back(name);
        PutFile(std::string("MANY/") + name, "x");
    }
    ASSERT_TRUE(K().Fs.ChDir("C:\\MANY"));
    std::string all = "select 101";
    std::string most = "select 101";
    // `all` names 1000 files, one too many; `most` leaves out F0000.DAT and so names exactly 999.
    for (std::size_t i = 0; i < names.size(); ++i) {
        all += " " + names[i];
        if (i > 0)
            most += " " + names[i];
    }
    K().SelectionList.Set(1, "BEFORE");
    win::Window& owner = Play(all + "\nok\nanswer ok\n" + most + "\nok\n");
    EXPECT_EQ(OtherFilesDialog(K(), owner, 1011), 1);
    EXPECT_EQ(Lines("messagebox "),
              std::vector<std::string>{
                  "messagebox 48 \"Kofra für Windows, V6.0\" \"Es können höchstens 999 Einträge "
                  "auf einmal gewählt werden. Bitte wählen Sie weniger aus.\""});
    // A single end line shows that the refused OK did not close the dialog.
    EXPECT_EQ(Lines("end "), std::vector<std::string>{"end ANDERE_DATEIEN_WAEHLEN 1"});
    EXPECT_EQ(K().SelectionList.Count(), 999u);
    // Reverse order again: the last file, F0999.DAT, lands in slot 1 and F0001.DAT in slot 999,
    // which leaves slot 1000 for the empty end mark.
    EXPECT_EQ(K().SelectionList.Get(1), "F0999.DAT");
    EXPECT_EQ(K().SelectionList.Get(999), "F0001.DAT");
    EXPECT_TRUE(K().SelectionList.IsEmpty(1000));
}

}  // namespace
