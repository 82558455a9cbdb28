/*
 * Checks the options file both as raw words and through save and load round trips. The file is
 * 1140 little-endian words, 2280 bytes: nine interleaved strings, eleven choices, two window
 * rectangles, six groups of four pack options, and the save and protocol choices. Tests either
 * save a state and look at single words, or build a file by hand and load it into a fresh context.
 * Loading also derives the protocol mode from the stored words, which DeriveProtocolMode is tested
 * for on its own.
 */
#include "settings/options_file.h"

#include <cstdint>
#include <string>
#include <vector>

#include "kofra_world.h"

namespace {

using kofra::AppState;
using kofra::kOptionsWords;

// Writes the low byte first, so 0x1234 becomes the bytes 34 12.
std::string WordsToBytes(const std::vector<std::uint16_t>& words) {
    std::string out;
    for (auto w : words) {
        out += static_cast<char>(w & 0xFF);
        out += static_cast<char>(w >> 8);
    }
    return out;
}

// Reverses WordsToBytes; an odd last byte is dropped. The casts to uint8_t matter where char is
// signed: the byte C4 would otherwise widen to FFC4 instead of 00C4.
std::vector<std::uint16_t> BytesToWords(const std::string& bytes) {
    std::vector<std::uint16_t> out;
    for (std::size_t i = 0; i + 1 < bytes.size(); i += 2)
        out.push_back(static_cast<std::uint8_t>(bytes[i]) |
                      (static_cast<std::uint8_t>(bytes[i + 1]) << 8));
    return out;
}

class OptionsFile : public KofraWorld {
  protected:
    std::filesystem::path OptFile() const { return Host("KOFRA/KOFRAGUI.OPT"); }
    std::vector<std::uint16_t> SavedWords() { return BytesToWords(Slurp(OptFile())); }
    // A well-formed file of the given state's words.
    std::vector<std::uint16_t> WordsOf(const AppState& s) {
        auto w = kofra::EncodeOptions(s);
        return {w.begin(), w.end()};
    }
};

TEST_F(OptionsFile, NoFileGivesDefaults) {
    auto& k = MakeKofra();
    // A value that the default protocol words {0, 0, 1, 0} would turn into 0, so a derivation that
    // ran without a file would show.
    k.State.ProtocolMode = 2;
    kofra::LoadOptions(k);
    const AppState& s = k.State;
    EXPECT_EQ(s.MainWindowRect, (kofra::WindowRect{150, 150, 400, 68}));
    EXPECT_EQ(s.MessageWindowRect, (kofra::WindowRect{150, 198, 692, 150}));
    EXPECT_EQ(s.SaveChoice.Words, (std::array<std::uint16_t, 4>{1, 1, 1, 0}));
    EXPECT_EQ(s.ProtocolChoice.Words, (std::array<std::uint16_t, 4>{0, 0, 1, 0}));
    EXPECT_EQ(s.PackOptions[kofra::kCrushOptions].WithPkzip(), 1);
    EXPECT_EQ(s.PackOptions[kofra::kPkzipOptions].MakeSfx(), 0);
    // The mode is not derived when there is no file.
    EXPECT_EQ(s.ProtocolMode, 2);
}

TEST_F(OptionsFile, DefaultStateWritesEmptyStringsTheStartRectanglesAndTheDefaultOptions) {
    auto& k = MakeKofra();
    kofra::SaveOptions(k);
    const auto w = SavedWords();
    // An ASSERT, because the indexing below would run past the vector if the file were shorter.
    ASSERT_EQ(Slurp(OptFile()).size(), 2280u);
    for (std::size_t i = 0; i < 9; ++i)
        EXPECT_EQ(w[i], 0) << i;
    for (std::size_t i = 0; i < 1089; ++i)
        ASSERT_EQ(w[i], 0) << i;
    // The main rectangle is stored in member order, but the message rectangle has its last two
    // values first: {150, 198, 692, 150} is written as 692, 150, 150, 198.
    EXPECT_EQ(std::vector<std::uint16_t>(w.begin() + 1100, w.begin() + 1108),
              (std::vector<std::uint16_t>{150, 150, 400, 68, 692, 150, 150, 198}));
    // Word 1129 is 1108 + 5 * 4 + 1, the WithPkzip option of the Crush group, the one pack option
    // that is 1 by default.
    for (std::size_t i = 1108; i < 1132; ++i)
        EXPECT_EQ(w[i], i == 1129 ? 1 : 0) << i;
    EXPECT_EQ(std::vector<std::uint16_t>(w.begin() + 1132, w.end()),
              (std::vector<std::uint16_t>{1, 1, 1, 0, 0, 0, 1, 0}));
    EXPECT_FALSE(std::filesystem::exists(Host("KOFRA/KOFRAGUI.$$$")));
}

// Words 0 to 8 hold the lengths of the nine strings. The character at position p (from 1) of
// string n is word 9 * p + n, so the first characters of all strings come first, then the second
// ones. SearchName is string 8, which puts its Z at 9 * 1 + 8 = 17.
TEST_F(OptionsFile, StringsAreInterleavedByBytePosition) {
    auto& k = MakeKofra();
    k.State.UnpackSourceDir = "AB";
    k.State.PackSourceDir = "C:\\Ä"_ansi;
    k.State.SearchName = "Z";
    k.State.PackKindChoice = 1;
    k.State.ConvertKindChoice = 1;
    k.State.MainWindowRect = {-5, 10, 300, 70};
    k.State.PackOptions[kofra::kSqzOptions].MultiDisk() = 7;
    kofra::SaveOptions(k);
    const auto w = SavedWords();
    EXPECT_EQ(w[0], 2);  // UnpackSourceDir's length
    EXPECT_EQ(w[2], 4);  // PackSourceDir's length
    EXPECT_EQ(w[8], 1);  // SearchName's length
    EXPECT_EQ(w[9], 'A');
    EXPECT_EQ(w[18], 'B');
    EXPECT_EQ(w[17], 'Z');
    EXPECT_EQ(w[9 * 4 + 2], 0xC4);  // Ä in ANSI, high byte 0
    EXPECT_EQ(w[1089], 1);
    EXPECT_EQ(w[1099], 1);
    // Negative coordinates are stored in two's complement: 65536 - 5 = 65531 = 0xFFFB.
    EXPECT_EQ(w[1100], 0xFFFB);
    // Pack options start at word 1108 with four words a group; this is word 3 of group 4.
    EXPECT_EQ(w[1108 + 4 * 4 + 3], 7);
}

TEST_F(OptionsFile, EveryFieldSurvivesARoundTrip) {
    auto& k = MakeKofra();
    AppState& s = k.State;
    // 120 characters is the most a string can hold, so this fills its last position.
    const std::string long120(120, 'x');
    s.PackSourceDir = long120;
    s.PackTargetDir = "D:\\ZIEL";
    s.UnpackSourceDir = "C:\\ARCHIVE";
    s.UnpackTargetDir = "C:\\AUS";
    s.ArchiveName = "SICHER";
    s.FileMask = "*.TXT";
    s.ConvertSourceDir = "C:\\KONV";
    // The trailing blanks make 55 characters and must not be trimmed on the way.
    s.MacroName = "Mein Makro" + std::string(45, ' ');
    s.SearchName = "BRIEF.DOC";
    s.PackKindChoice = 1;
    s.ExePackerChoice = 1;
    s.PackSelectChoice = 2;
    s.PackAllOrMaskChoice = 1;
    s.PackerChoice = 5;
    s.UnpackerChoice = 7;
    s.UnpackFilesChoice = 2;
    s.UnpackMaskChoice = 1;
    s.ConvertSourceChoice = 3;
    s.ConvertTargetChoice = 4;
    s.ConvertKindChoice = 1;
    s.MainWindowRect = {10, 20, 500, 80};
    s.MessageWindowRect = {10, 100, 500, 150};
    s.PackOptions[kofra::kArjOptions].Freshen() = 1;
    s.PackOptions[kofra::kCrushOptions].WithPkzip() = 0;
    s.PackOptions[kofra::kCrushOptions].WithLha() = 1;
    // The fourth words carry odd values to show that they are stored as they are, not reduced to 0
    // or 1.
    s.SaveChoice.Words = {1, 0, 1, 9};
    s.ProtocolChoice.Words = {1, 0, 0, 3};
    kofra::SaveOptions(k);

    // Taken before the second context is made, as the reference to compare with. The unqualified
    // name is found through the argument's namespace.
    const auto saved = EncodeOptions(k.State);
    auto& k2 = MakeKofra();
    kofra::LoadOptions(k2);
    const AppState& t = k2.State;
    EXPECT_EQ(t.PackSourceDir.Str(), long120);
    EXPECT_EQ(t.MacroName.Str(), "Mein Makro" + std::string(45, ' '));
    EXPECT_EQ(t.SearchName.Str(), "BRIEF.DOC");
    EXPECT_EQ(t.UnpackerChoice, 7);
    EXPECT_EQ(t.MessageWindowRect, (kofra::WindowRect{10, 100, 500, 150}));
    // Nothing here set the mode; loading derives it from the first protocol word being 1.
    EXPECT_EQ(t.ProtocolMode, kofra::kLogAllMode);
    // Comparing the encoded words also covers the fields that are not checked one by one above.
    EXPECT_EQ(kofra::EncodeOptions(t), saved);
}

TEST_F(OptionsFile, BytesBeyondALengthAreWrittenBackAsRead) {
    auto& k = MakeKofra();
    std::vector<std::uint16_t> w(kOptionsWords, 0);
    w[4] = 1;               // ArchiveName: length 1
    w[9 * 1 + 4] = 'N';     // its character
    w[9 * 2 + 4] = 0x1234;  // beyond the length; the high byte is ignored
    w[9 * 120 + 4] = 'Q';   // the holder's last byte
    // UnpackSourceDir has length 0, so it reads as empty, yet this character must still come back,
    // with its high byte dropped.
    w[9 * 1 + 0] = 0x4141;  // a first character with a high byte
    Put(OptFile(), WordsToBytes(w));
    kofra::LoadOptions(k);
    EXPECT_EQ(k.State.ArchiveName.Str(), "N");
    EXPECT_TRUE(k.State.UnpackSourceDir.empty());
    kofra::SaveOptions(k);
    // Only the two words with a high byte change, 0x1234 to 0x34 and 0x4141 to 0x41, since a
    // character takes just the low byte of its word.
    auto expected = w;
    expected[9 * 2 + 4] = 0x34;
    expected[9 * 1 + 0] = 0x41;
    EXPECT_EQ(SavedWords(), expected);

    // A shorter text leaves the positions beyond it as they were.
    k.State.FileMask = "ABCDEF";
    // Overwrites positions 1 and 2 only; C to F stay at positions 3 to 6 behind the new length of
    // 2.
    k.State.FileMask = "XY";
    EXPECT_EQ(k.State.FileMask.Str(), "XY");
    kofra::SaveOptions(k);
    const auto again = SavedWords();
    EXPECT_EQ(again[5], 2);
    EXPECT_EQ(again[9 * 3 + 5], 'C');
    EXPECT_EQ(again[9 * 6 + 5], 'F');
}

TEST_F(OptionsFile, LengthAbove120IsTakenAs120) {
    auto& k = MakeKofra();
    std::vector<std::uint16_t> w(kOptionsWords, 0);
    w[3] = 200;  // PackTargetDir
    for (std::size_t p = 1; p <= 120; ++p)
        w[9 * p + 3] = 'a' + p % 26;
    Put(OptFile(), WordsToBytes(w));
    kofra::LoadOptions(k);
    ASSERT_EQ(k.State.PackTargetDir.size(), 120u);
    // Index 119 is position 120, where the loop above put 'a' + 16, a q.
    EXPECT_EQ(k.State.PackTargetDir.Str()[119], 'a' + 120 % 26);
}

// A short file gives the defaults for every field it does not hold whole.
TEST_F(OptionsFile, ShortFilesKeepDefaultsForFieldsNotReadWhole) {
    AppState full;
    full.UnpackSourceDir = "U";
    full.SearchName = "S";
    full.PackerChoice = 3;
    full.ConvertKindChoice = 1;
    full.MainWindowRect = {1, 2, 3, 4};
    full.PackOptions[kofra::kPkzipOptions].DeleteSources() = 1;
    full.ProtocolChoice.Words = {1, 0, 0, 0};
    struct Case {
        std::size_t bytes;
        bool unpackSource, searchName, packerChoice, convertKind, mainRect, pkzip, logAll;
    };
    // The sizes end just at or inside a field. A string is whole only once its position 120 is
    // there: word 1080 for string 0, word 1088 for string 8. With 1103 words the main rectangle
    // lacks its fourth value and keeps its default as a whole. With 1139 words the protocol choice
    // lacks its last word, so its first word being 1 does not count.
    const Case cases[] = {
        {0, false, false, false, false, false, false, false},
        {2 * 1081, true, false, false, false, false, false, false},  // string 0's last byte
        {2 * 1089, true, true, false, false, false, false, false},
        {2 * 1094 + 1, true, true, true, false, false, false, false},  // half a word
        {2 * 1103, true, true, true, true, false, false, false},
        {2 * 1112, true, true, true, true, true, true, false},
        {2 * 1139, true, true, true, true, true, true, false},
        {2280, true, true, true, true, true, true, true},
        {2400, true, true, true, true, true, true, true},
    };
    auto words = WordsToBytes(WordsOf(full));
    // Adds 120 filler bytes behind the 2280 real ones; the last case shows that they are ignored.
    words.resize(2400, '\x07');
    for (const auto& c : cases) {
        SCOPED_TRACE(c.bytes);
        Put(OptFile(), words.substr(0, c.bytes));
        auto& k = MakeKofra();
        kofra::LoadOptions(k);
        const AppState& s = k.State;
        EXPECT_EQ(s.UnpackSourceDir.Str(), c.unpackSource ? "U" : "");
        EXPECT_EQ(s.SearchName.Str(), c.searchName ? "S" : "");
        EXPECT_EQ(s.PackerChoice, c.packerChoice ? 3 : 0);
        EXPECT_EQ(s.ConvertKindChoice, c.convertKind ? 1 : 0);
        const kofra::WindowRect rect =
            c.mainRect ? kofra::WindowRect{1, 2, 3, 4} : kofra::WindowRect{150, 150, 400, 68};
        EXPECT_EQ(s.MainWindowRect, rect);
        EXPECT_EQ(s.PackOptions[kofra::kPkzipOptions].DeleteSources(), c.pkzip ? 1 : 0);
        EXPECT_EQ(s.ProtocolMode, c.logAll ? kofra::kLogAllMode : kofra::kLogNothingMode);
    }
}

TEST(DeriveProtocolMode, LaterRulesOverrideEarlierOnes) {
    struct Case {
        std::array<std::uint16_t, 4> words;
        std::uint8_t before, after;
    };
    // The words are tested in order and the last one equal to 1 wins: word 0 gives mode 2, word 1
    // mode 1, word 2 mode 0. So {1, 0, 1, 0} ends at 0. If none of them is 1, the mode stays as it
    // was, and the fourth word has no say.
    const Case cases[] = {
        {{1, 0, 0, 0}, 0, 2}, {{0, 1, 0, 0}, 0, 1}, {{0, 0, 1, 0}, 2, 0},
        {{1, 1, 0, 0}, 0, 1}, {{1, 0, 1, 0}, 2, 0}, {{0, 0, 0, 0}, 2, 2},
        {{0, 0, 0, 0}, 1, 1}, {{2, 0, 0, 1}, 1, 1},  // only 1 counts as set
    };
    for (const auto& c : cases) {
        AppState s;
        s.ProtocolChoice.Words = c.words;
        s.ProtocolMode = c.before;
        kofra::DeriveProtocolMode(s);
        EXPECT_EQ(s.ProtocolMode, c.after) << c.words[0] << c.words[1] << c.words[2];
    }
}

TEST_F(OptionsFile, AllProtocolWordsZeroGiveModeZeroAtTheNextStart) {
    auto& k = MakeKofra();
    // No derivation rule applies to these words, so the old run's mode cannot come back through
    // them.
    k.State.ProtocolChoice.Words = {0, 0, 0, 0};
    kofra::SaveOptions(k);
    auto& k2 = MakeKofra();
    kofra::LoadOptions(k2);
    EXPECT_EQ(k2.State.ProtocolMode, kofra::kLogNothingMode);
    EXPECT_EQ(k2.State.ProtocolChoice.Words, (std::array<std::uint16_t, 4>{0, 0, 0, 0}));
}

TEST_F(OptionsFile, SaveReplacesTheOldFileWhole) {
    // Longer than a real options file, so a tail of z would remain if the save only wrote over the
    // start.
    Put(OptFile(), std::string(3000, 'z'));
    auto& k = MakeKofra();
    k.State.FileMask = "*.*";
    kofra::SaveOptions(k);
    const auto bytes = Slurp(OptFile());
    ASSERT_EQ(bytes.size(), 2280u);
    EXPECT_EQ(BytesToWords(bytes)[5], 3);
    EXPECT_FALSE(std::filesystem::exists(Host("KOFRA/KOFRAGUI.$$$")));
}

TEST_F(OptionsFile, AFileThatCannotBeReplacedStaysAsItWas) {
    Put(OptFile(), "old");
    auto& k = MakeKofra();
    // A read-only target makes the save fail. SaveOptions must still return normally, keep the old
    // bytes and leave no KOFRAGUI.$$$ behind.
    ASSERT_TRUE(k.Fs.SetAttr("C:\\KOFRA\\KOFRAGUI.OPT", dos::kReadOnly));
    kofra::SaveOptions(k);
    EXPECT_EQ(Slurp(OptFile()), "old");
    EXPECT_FALSE(std::filesystem::exists(Host("KOFRA/KOFRAGUI.$$$")));
}

TEST_F(OptionsFile, ReadFromProgramDirWhateverTheCurrentDirectory) {
    auto& k = MakeKofra();
    k.State.ArchiveName = "HIER";
    kofra::SaveOptions(k);
    // Putting a file there creates the directory that ChDir needs.
    Put(Host("ANDERS/x"));
    ASSERT_TRUE(fs_->ChDir("C:\\ANDERS"));
    auto& k2 = MakeKofra();
    kofra::LoadOptions(k2);
    EXPECT_EQ(k2.State.ArchiveName.Str(), "HIER");
}

TEST(AppStateClear, PathsNamesAndPackOptions) {
    AppState s;
    for (auto* str :
         {&s.PackSourceDir, &s.PackTargetDir, &s.UnpackSourceDir, &s.UnpackTargetDir,
          &s.ConvertSourceDir, &s.ArchiveName, &s.FileMask, &s.MacroName, &s.SearchName})
        *str = "v";
    s.PackOptions[kofra::kLhaOptions].DeleteSources() = 1;
    // Set away from its default of 1, so a reset that merely zeroed the options would be noticed.
    s.PackOptions[kofra::kCrushOptions].WithPkzip() = 0;
    kofra::ClearPaths(s);
    EXPECT_TRUE(s.PackSourceDir.empty() && s.PackTargetDir.empty() && s.UnpackSourceDir.empty() &&
                s.UnpackTargetDir.empty() && s.ConvertSourceDir.empty());
    // ClearPaths must leave the names alone; they go only with ClearNames.
    EXPECT_EQ(s.ArchiveName.Str(), "v");
    kofra::ClearNames(s);
    EXPECT_TRUE(s.ArchiveName.empty() && s.FileMask.empty() && s.MacroName.empty() &&
                s.SearchName.empty());
    kofra::ResetPackOptions(s);
    EXPECT_EQ(s.PackOptions, AppState::DefaultPackOptions());
    EXPECT_EQ(s.PackOptions[kofra::kCrushOptions].WithPkzip(), 1);
}

}  // namespace
