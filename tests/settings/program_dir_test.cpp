/*
 * Checks how the program directory and the help file path are derived from the executable's name,
 * and that the program can read its own executable. The two path rules are tested first as plain
 * functions on strings, then through a context, where parameter 0 and the current directory supply
 * the input. The last test runs the self-check on executables of several sizes and on a missing
 * one.
 */
#include "settings/program_dir.h"

#include "kofra_world.h"

namespace {

TEST(ProgramDirOf, CutsAfterTheLastBackslash) {
    struct Case {
        const char* exe;
        const char* cwd;
        const char* dir;
    };
    // Everything up to and including the last backslash is kept. Without a backslash, or with an
    // empty name, the current directory is used and gets a closing backslash if it has none.
    const Case cases[] = {
        {"C:\\KOFRA\\KOFRAGUI.EXE", "C:\\", "C:\\KOFRA\\"},
        {"C:\\KOFRAGUI.EXE", "C:\\WORK", "C:\\"},
        {"D:\\A\\B\\C\\K.EXE", "C:\\", "D:\\A\\B\\C\\"},
        {"KOFRAGUI.EXE", "C:\\WORK", "C:\\WORK\\"},
        // The root already ends with its backslash; it is not doubled.
        {"KOFRAGUI.EXE", "C:\\", "C:\\"},
        {"", "C:\\UTIL", "C:\\UTIL\\"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(kofra::ProgramDirOf(c.exe, c.cwd), c.dir) << c.exe;
}

TEST(HelpFilePathOf, ReplacesTheFileNameOrGivesAQuestionMark) {
    const std::string dir115 = "C:\\" + std::string(111, 'D') + "\\";  // 115 bytes
    ASSERT_EQ(dir115.size(), 115u);
    // One byte more than dir115: 3 + 112 + 1 = 116. The new name has 12 characters and needs a
    // terminator, so a question mark takes its place here.
    const std::string dir116 = "C:\\" + std::string(112, 'D') + "\\";
    struct Case {
        std::string exe;
        std::string help;
    };
    const Case cases[] = {
        {"C:\\KOFRA\\KOFRAGUI.EXE", "C:\\KOFRA\\kofragui.hlp"},
        {"C:\\KOFRAGUI.EXE", "C:\\kofragui.hlp"},
        {"C:KOFRAGUI.EXE", "C:kofragui.hlp"},
        // Neither backslash nor colon: the name begins at position 1.
        {"KOFRAGUI.EXE", "Kkofragui.hlp"},
        // 115 + 13 fits into 128 bytes, 116 + 13 does not.
        {dir115 + "K.EXE", dir115 + "kofragui.hlp"},
        {dir116 + "K.EXE", dir116 + "?"},
        // The buffer holds 127 characters: the backslash at position 127 is never seen.
        {std::string(127, 'A') + "\\X.EXE", "Akofragui.hlp"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(kofra::HelpFilePathOf(c.exe), c.help) << c.exe;
}

using ProgramDir = KofraWorld;

TEST_F(ProgramDir, DeterminedFromParameterZeroOrTheCurrentDirectory) {
    auto& k = MakeKofra();
    EXPECT_EQ(k.ProgramDir, "C:\\KOFRA\\");
    kofra::BuildHelpFilePath(k);
    EXPECT_EQ(k.HelpFilePath, "C:\\KOFRA\\kofragui.hlp");

    Put(Host("WORK/x"));
    ASSERT_TRUE(fs_->ChDir("C:\\WORK"));
    // Parameter 0 has no directory, so the one changed to above counts.
    auto& k2 = MakeKofra({"KOFRAGUI.EXE"});
    EXPECT_EQ(k2.ProgramDir, "C:\\WORK\\");
}

TEST_F(ProgramDir, SelfCheckReadsTheExecutableAndChangesNothing) {
    // Read in blocks: a part block at the end, whole blocks only, nothing at all.
    for (std::size_t size : {std::size_t(100000), std::size_t(2 * 65536), std::size_t(0)}) {
        SCOPED_TRACE(size);
        Put(Host("KOFRA/KOFRAGUI.EXE"), std::string(size, 'M'));
        auto& k = MakeKofra();
        // The self-check must also leave the current directory as it found it.
        const auto before = fs_->GetDir();
        EXPECT_TRUE(kofra::CheckOwnExecutable(k));
        EXPECT_EQ(fs_->GetDir(), before);
        EXPECT_EQ(Slurp(Host("KOFRA/KOFRAGUI.EXE")), std::string(size, 'M'));
        EXPECT_FALSE(window_.IsOpen());
        EXPECT_TRUE(listener_.Events.empty());
    }

    // A missing executable gives false, and trying to open it must not create it.
    auto& k2 = MakeKofra({"C:\\KOFRA\\FEHLT.EXE"});
    EXPECT_FALSE(kofra::CheckOwnExecutable(k2));
    EXPECT_FALSE(std::filesystem::exists(Host("KOFRA/FEHLT.EXE")));
}

}  // namespace
