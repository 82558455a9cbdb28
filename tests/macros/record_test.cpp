// Starting and ending a recording: the name test, the file name, the header, the texts
// and the protocol lines.
#include <gtest/gtest.h>

#include <set>

#include "headless_world.h"

using namespace macro_test;

namespace {

const std::string kStarA = "* * * * * * * * * * * * * * * * * * * * * * * * * * * * * * *";
const std::string kSameName =
    "messagebox 16 \"Kofra für Windows, V6.0\" \"Gleicher Makroname existiert bereits!\"";

// Chains script pieces into one flat list in the order given, so the line lists made by helpers
// can stand next to literal ones. An empty piece adds nothing.
std::vector<std::string> Join(std::vector<std::vector<std::string>> parts) {
    std::vector<std::string> out;
    for (auto& p : parts)
        out.insert(out.end(), p.begin(), p.end());
    return out;
}

// Whether `expected` stands in `lines` as one unbroken run.
bool HasRun(const std::vector<std::string>& lines, const std::vector<std::string>& expected) {
    // Adding on the left instead of subtracting on the right keeps the unsigned sizes from
    // wrapping when the run is longer than the lines; the loop then does not start and the answer
    // is false. An empty run is found at once.
    for (std::size_t i = 0; i + expected.size() <= lines.size(); ++i)
        if (std::equal(expected.begin(), expected.end(), lines.begin() + long(i)))
            return true;
    return false;
}

// Eight letters A to Y, then ".KFM".
bool IsMacroFileName(const std::string& name) {
    // The length is tested first because substr(8) throws on a name shorter than eight characters.
    // Twelve is eight letters plus the four of ".KFM".
    if (name.size() != 12 || name.substr(8) != ".KFM")
        return false;
    for (std::size_t i = 0; i < 8; ++i)
        if (name[i] < 'A' || name[i] > 'Y')
            return false;
    return true;
}

}  // namespace

// The first menu 301, inside StartRecording, opens the recording and the second one ends it; with
// no command between them the macro file holds its header line and nothing else.
TEST(Record, MacroNamedTestGetsItsHeaderTextsAndProtocolLines) {
    HeadlessWorld w;
    auto r = w.Run(Join({ProtocolMode(102), StartRecording("Test"), {"menu 301"}}));
    ASSERT_EQ(r.ExitCode, 0);

    const auto files = w.MacroFiles();
    ASSERT_EQ(files.size(), 1u);
    EXPECT_TRUE(IsMacroFileName(files[0])) << files[0];
    // Four letters and 51 blanks fill the 55 columns of the name, and the command follows without
    // a gap.
    EXPECT_EQ(w.Read("KOFRA\\" + files[0]), "Test" + std::string(51, ' ') + "@ECHO OFF\r\n");

    // Only what lies between the begin and the end line reaches the protocol in mode 1.
    EXPECT_EQ(w.Read("KOFRA\\PROTOKOL.TXT"),
              "**** Makrodefinition \"Test\" begonnen.\r\n**** Makrodefinition beendet.\r\n");

    const auto m = r.Messages();
    // Both texts are sought as whole runs, with the frame and the closing empty line, so a line
    // slipped in between or a changed order fails.
    EXPECT_TRUE(
        HasRun(m, {kStarA, "* Makrodefinition läuft!                                    *",
                   "*  Bitte wählen Sie erneut MAKRO AUFZEICHNEN um die         *",
                   "*  Aufzeichnung zu beenden.                                 *", kStarA, ""}));
    EXPECT_TRUE(HasRun(
        m, {kStarA, "* Makrodefinition abgeschlossen.                            *", kStarA, ""}));
    EXPECT_TRUE(r.Has("dialog MAKRO_NAME_LESEN \"Den beschreibenden Makronamen eingeben\""));
}

TEST(Record, NameIsTestedAgainstTheExistingHeaders) {
    struct Case {
        std::string entered;
        bool refused;
    };
    // The header on disk is padded with blanks, so an entered "Test " cannot be told from "Test".
    // "Tes" and "Test2" show that neither a shorter nor a longer name counts as equal.
    const Case cases[] = {
        {"Test", true},  {"Test ", true},  // trailing blanks do not count
        {"test", false},                   // case does
        {"Tes", false},  {"Test2", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("name \"" + c.entered + "\"");
        HeadlessWorld w;
        w.Write("KOFRA\\ABCDEFGH.KFM", Header("Test") + "\r\nREM eins\r\n");
        auto script = StartRecording(c.entered);
        // The script has to follow the expected course: a refusal leaves a message box to answer,
        // an accepted name leaves a recording to end.
        script.push_back(c.refused ? "answer ok" : "menu 301");
        auto r = w.Run(script);
        ASSERT_EQ(r.ExitCode, 0);
        EXPECT_EQ(r.Has(kSameName), c.refused);
        // A refusal must leave no new file behind, so the count stays at the one written above; an
        // accepted name adds a second.
        EXPECT_EQ(w.MacroFiles().size(), c.refused ? 1u : 2u);
        EXPECT_EQ(w.Read("KOFRA\\ABCDEFGH.KFM"), Header("Test") + "\r\nREM eins\r\n");
    }
}

// The two places treat the trailing blank differently: the protocol keeps it inside the quotes,
// while in the header it vanishes among the padding, nine letters and 46 blanks making 55.
TEST(Record, EnteredNameIsLoggedAsTypedAndPaddedInTheHeader) {
    HeadlessWorld w;
    auto r = w.Run(Join({ProtocolMode(101), StartRecording("Sicherung "), {"menu 301"}}));
    ASSERT_EQ(r.ExitCode, 0);
    const auto files = w.MacroFiles();
    ASSERT_EQ(files.size(), 1u);
    EXPECT_EQ(w.Read("KOFRA\\" + files[0]), "Sicherung" + std::string(46, ' ') + "@ECHO OFF\r\n");
    EXPECT_NE(
        w.Read("KOFRA\\PROTOKOL.TXT").find("**** Makrodefinition \"Sicherung \" begonnen.\r\n"),
        std::string::npos);
}

TEST(Record, LongNameIsCutAt55InTheHeader) {
    HeadlessWorld w;
    const std::string name(60, 'N');  // the field takes 55
    auto r = w.Run(Join({StartRecording(name), {"menu 301"}}));
    ASSERT_EQ(r.ExitCode, 0);
    const auto files = w.MacroFiles();
    ASSERT_EQ(files.size(), 1u);
    // With all 55 columns taken there is no blank between the name and the command, so a reader of
    // the header has to go by position and not by a separator.
    EXPECT_EQ(w.Read("KOFRA\\" + files[0]), std::string(55, 'N') + "@ECHO OFF\r\n");
}

// The name test reads the existing macro files before a recording starts, so it meets both odd
// entries; neither may stop the new name from being accepted.
TEST(Record, EmptyMacroFileBlocksNoNameAndAnUnreadableOneBeepsAndIsPassedOver) {
    HeadlessWorld w;
    w.Write("KOFRA\\LEER.KFM", "");
    std::filesystem::create_directories(w.Host("KOFRA\\KAPUTT.KFM"));  // cannot be opened
    auto r = w.Run(Join({StartRecording("Test"), {"menu 301"}}));
    ASSERT_EQ(r.ExitCode, 0);
    EXPECT_FALSE(r.Has(kSameName));
    EXPECT_EQ(r.StartingWith("beep ").size(), 1u);
    EXPECT_TRUE(r.Has("beep 0"));
    EXPECT_EQ(w.MacroFiles().size(), 3u);  // LEER, KAPUTT and the new one
}

TEST(Record, CancelledNameDialogStartsNothing) {
    HeadlessWorld w;
    auto r = w.Run(Join({ProtocolMode(101), {"menu 301", "cancel"}}));
    ASSERT_EQ(r.ExitCode, 0);
    EXPECT_TRUE(w.MacroFiles().empty());
    // The protocol was switched on, so a begin line would show here if the cancelled dialog had
    // started anything.
    EXPECT_EQ(w.Read("KOFRA\\PROTOKOL.TXT").find("Makrodefinition"), std::string::npos);
}

TEST(Record, GeneratedNamesHoldOnlyTheLettersAToY) {
    // 25 recordings per seed: 200 letters each, so a Z among 26 letters would show.
    for (unsigned seed : {1u, 77u, 4242u}) {
        SCOPED_TRACE("seed " + std::to_string(seed));
        HeadlessWorld w;
        std::vector<std::string> script;
        for (int i = 0; i < 25; ++i) {
            // Each round needs a name of its own, "Makro 0" to "Makro 24", or the test for equal
            // names would refuse it and the script would fall out of step.
            for (auto& l : StartRecording("Makro " + std::to_string(i)))
                script.push_back(l);
            script.push_back("menu 301");
        }
        auto r = w.Run(script, seed);
        ASSERT_EQ(r.ExitCode, 0);
        const auto files = w.MacroFiles();
        // Also shows that no recording landed on the file of an earlier one.
        ASSERT_EQ(files.size(), 25u);
        std::set<char> letters;
        for (const auto& f : files) {
            EXPECT_TRUE(IsMacroFileName(f)) << f;
            // Takes the eight letters without the extension. If Z were drawn as often as the
            // others, 200 letters would miss it with a chance of about 0.0004, (25/26) to the
            // power of 200.
            letters.insert(f.begin(), f.begin() + 8);
        }
        EXPECT_FALSE(letters.count('Z'));
        EXPECT_GT(letters.size(), 15u);  // the letters are spread, not one repeated
    }
}

TEST(Record, SameSeedGivesTheSameFileNameAndAnotherSeedAnother) {
    // A fresh world for each call, so the seed alone can make the names differ. An empty string
    // stands for any other number of files than one, which the check on the first result catches.
    auto nameWith = [](unsigned seed) {
        HeadlessWorld w;
        w.Run(Join({StartRecording("Test"), {"menu 301"}}), seed);
        auto files = w.MacroFiles();
        return files.size() == 1 ? files[0] : std::string();
    };
    const std::string a = nameWith(5);
    ASSERT_FALSE(a.empty());
    EXPECT_EQ(nameWith(5), a);
    EXPECT_NE(nameWith(6), a);
}

TEST(Record, EndingTheProgramDuringARecordingClosesAndLogsIt) {
    HeadlessWorld w;
    // The script stops without the second menu 301, so the end of the program has to do what that
    // menu item otherwise does.
    auto r = w.Run(Join({ProtocolMode(102), StartRecording("Test")}));
    ASSERT_EQ(r.ExitCode, 0);
    const auto files = w.MacroFiles();
    ASSERT_EQ(files.size(), 1u);
    EXPECT_EQ(w.Read("KOFRA\\" + files[0]), Header("Test") + "\r\n");
    EXPECT_EQ(w.Read("KOFRA\\PROTOKOL.TXT"),
              "**** Makrodefinition \"Test\" begonnen.\r\n**** Makrodefinition beendet.\r\n");
}

TEST(Record, MacroFileThatCannotBeCreatedStartsNoRecording) {
    // The first name seed 9 draws, learnt in a world of its own.
    std::string name;
    {
        // The braces end this world before the real one begins; only the name outlives it.
        HeadlessWorld first;
        first.Run(Join({StartRecording("Test"), {"menu 301"}}), 9);
        ASSERT_EQ(first.MacroFiles().size(), 1u);
        name = first.MacroFiles()[0];
    }
    // A link to nowhere under that name: no file exists there, and none can be created.
    HeadlessWorld w;
    // Following the link leads into a directory that does not exist, so creating the file fails
    // although the name looks free.
    std::filesystem::create_symlink("/nonexistent/kofra_h9", w.Host("KOFRA\\" + name));
    auto r = w.Run(
        Join({ProtocolMode(101), StartRecording("Test"), {"answer ok", "menu 301", "cancel"}}), 9);
    ASSERT_EQ(r.ExitCode, 0);
    EXPECT_TRUE(
        r.Has("messagebox 16 \"Kofra für Windows, V6.0\" \"Makrodatei läßt sich nicht "
              "erzeugen!\""));
    EXPECT_EQ(w.Read("KOFRA\\PROTOKOL.TXT").find("Makrodefinition"), std::string::npos);
    // Still not recording: 301 asks for a name again.
    EXPECT_EQ(r.StartingWith("dialog MAKRO_NAME_LESEN").size(), 2u);
}
