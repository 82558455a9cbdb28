// The macro list dialog in the program's own process: what it leaves in AppState and in
// the SelectionList.
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>

#include <gtest/gtest.h>

#include "dialogs/macro_list_dialog.h"
#include "platform/crt/crt_window.h"
#include "platform/dos/clock.h"
#include "platform/dos/dos.h"
#include "platform/dos/random.h"
#include "platform/script/script_frontend.h"
#include "platform/win/application.h"
#include "settings/kofra.h"

namespace {

// Stop() must not return, so a fatal stop aborts the whole test process instead of letting a test
// carry on.
struct NoFatalStop : kofra::FatalStop {
    [[noreturn]] void Stop() override { std::abort(); }
};

// Holds one Kofra object over a temporary drive C: for the length of a test. Each Run() builds a
// new frontend and window around it, so what the dialog leaves in State and SelectionList can be
// checked afterwards and carries over into the next Run().
class MacroListDialogTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // A writable array, because mkdtemp puts the final name in place of the X's.
        char tmpl[] = "/tmp/kofra_h9d_XXXXXX";
        ASSERT_NE(::mkdtemp(tmpl), nullptr);
        base_ = tmpl;
        std::filesystem::create_directories(base_ / "c" / "KOFRA");
        // Built only now, since the drive map needs the directory that mkdtemp has just made.
        fs_.emplace(dos::DriveMap{{'C', base_ / "c"}});
        k_ = std::make_unique<kofra::Kofra>(
            kofra::Services{*fs_, clock_, random_, text_, fatal_, [] { return 600000u; }},
            std::vector<std::string>{"C:\\KOFRA\\KOFRAGUI.EXE"});
        k_->ProgramDir = "C:\\KOFRA\\";
    }
    void TearDown() override {
        // Released while its drive still exists and before the services it was built with.
        k_.reset();
        std::error_code ec;
        std::filesystem::remove_all(base_, ec);
    }
    void Put(const std::string& name, const std::string& bytes) {
        std::ofstream(base_ / "c" / "KOFRA" / name, std::ios::binary) << bytes;
    }
    // Runs the dialog on the script; answers its end code.
    int Run(const std::string& script) {
        std::ostringstream transcript;
        script::ScriptFrontend frontend(script::ParseScript(script), transcript);
        win::Application app(*fs_, frontend);
        win::Window owner(app, "Main", win::Rect{0, 0, 400, 68}, win::WS_CAPTION,
                          win::WindowRole::kMain);
        app.SetMainWindow(&owner);
        return kofra::MacroListDialog(*k_, owner, kofra::kMakrosZumAusfuehrenWaehlen, 1028);
    }

    kofra::Kofra& K() { return *k_; }

    std::filesystem::path base_;
    std::optional<dos::FileSystem> fs_;
    dos::Clock clock_;
    dos::Random random_{1};
    crt::CrtWindow text_;
    NoFatalStop fatal_;
    // Declared last and therefore destroyed first, should TearDown() not have released it already.
    std::unique_ptr<kofra::Kofra> k_;
};

// The name field of a macro header: the list entry has to be selected by this padded text,
// trailing spaces included.
std::string Padded(const std::string& name) {
    std::string e = name;
    e.resize(55, ' ');
    return e;
}

}  // namespace

TEST_F(MacroListDialogTest, ChoiceSetsNameAndPathAndLeavesSlotOneEmpty) {
    Put("AAAAAAAA.KFM", Padded("Mein Makro") + "@ECHO OFF\r\n");
    Put("BBBBBBBB.KFM", Padded("Anderes") + "@ECHO OFF\r\n");
    // An old entry in slot 1, so that the final check proves the dialog cleared it.
    K().SelectionList.Set(1, "ALT.TXT");
    ASSERT_EQ(Run("select 101 \"" + Padded("Mein Makro") + "\"\nok\n"), 1);
    // The padding is gone: 10 characters remain of the 55 in the list entry.
    EXPECT_EQ(K().State.ChosenMacroName, "Mein Makro");
    EXPECT_EQ(K().State.ChosenMacroPath, "C:\\KOFRA\\AAAAAAAA.KFM");
    EXPECT_TRUE(K().SelectionList.IsEmpty(1));
}

TEST_F(MacroListDialogTest, CancelAndEmptyChoiceChangeNothing) {
    Put("AAAAAAAA.KFM", Padded("Mein Makro") + "@ECHO OFF\r\n");
    // "ok" without a selection still answers 1, so the end code alone does not tell a caller that
    // a macro was chosen; the unchanged name and path do.
    for (const auto& [script, code] :
         std::vector<std::pair<std::string, int>>{{"cancel\n", 0}, {"ok\n", 1}}) {
        SCOPED_TRACE(script);
        // Set anew in each pass, so the second script does not depend on what the first one left.
        K().State.ChosenMacroName = "vorher";
        K().State.ChosenMacroPath = "C:\\KOFRA\\VORHER.KFM";
        K().SelectionList.Set(1, "ALT.TXT");
        EXPECT_EQ(Run(script), code);
        EXPECT_EQ(K().State.ChosenMacroName, "vorher");
        EXPECT_EQ(K().State.ChosenMacroPath, "C:\\KOFRA\\VORHER.KFM");
        EXPECT_EQ(K().SelectionList.Get(1), "ALT.TXT");
    }
}
