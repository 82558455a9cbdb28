/*
 * Checks reading, writing and managing files through the DOS file system, and compares the results
 * with the bytes and names found on the host. Most tests put a file on the host, work on it under
 * its DOS name and read it back with Slurp. Written data is compared after Close or after the file
 * object is destroyed, since both flush it. Refused calls are tested together with what they must
 * leave untouched.
 */
#include <string>
#include <vector>

#include "dos_world.h"

namespace {

namespace fs = std::filesystem;

// Collects lines until ReadLine fails. The limit max goes to ReadLine as the longest line it may
// give.
std::vector<std::string> ReadAll(dos::File& f, std::size_t max = 255) {
    std::vector<std::string> lines;
    std::string line;
    while (f.ReadLine(line, max))
        lines.push_back(line);
    return lines;
}

TEST_F(DosWorld, ReadLineAcceptsCrLfAndLf) {
    // LF ends a line and a CR just before it is dropped; any other CR is data, even as the last
    // byte of the file. A last line without an end still counts, and "\n" is one empty line while
    // an empty file has none.
    struct Case {
        std::string content;
        std::vector<std::string> lines;
    } cases[] = {
        {"a\r\nb\r\n", {"a", "b"}},
        {"a\nb\n", {"a", "b"}},
        {"a\r\n\r\nb", {"a", "", "b"}},
        {"x\ry\r\n", {"x\ry"}},
        {"end\r", {"end\r"}},
        {"", {}},
        {"\n", {""}},
    };
    for (const auto& c : cases) {
        Put(c_ / "t.txt", c.content);
        auto f = Fs().Open("T.TXT", dos::OpenMode::kRead);
        ASSERT_TRUE(f);
        EXPECT_EQ(ReadAll(*f), c.lines) << c.content;
        EXPECT_TRUE(f->Eof());
    }
}

TEST_F(DosWorld, ReadLineCutsLongLines) {
    std::string longLine(300, 'x');
    // Of the 300 x the last 45 are thrown away, not given as a second line. The 255 y fit exactly,
    // so their line end must not produce an extra empty line.
    Put(c_ / "t.txt", longLine + "\r\n" + std::string(255, 'y') + "\r\nz\n");
    auto f = Fs().Open("T.TXT", dos::OpenMode::kRead);
    ASSERT_TRUE(f);
    EXPECT_EQ(ReadAll(*f),
              (std::vector<std::string>{std::string(255, 'x'), std::string(255, 'y'), "z"}));
    Put(c_ / "t.txt", "abcdef\r\nghi\r\n");
    f = Fs().Open("T.TXT", dos::OpenMode::kRead);
    // With a limit of 4 "abcdef" loses "ef", and reading goes on at "ghi".
    EXPECT_EQ(ReadAll(*f, 4), (std::vector<std::string>{"abcd", "ghi"}));
}

TEST_F(DosWorld, WriteLineAppendAndCreate) {
    auto f = Fs().Open("C:\\Out.Txt", dos::OpenMode::kCreate);
    ASSERT_TRUE(f);
    EXPECT_TRUE(f->WriteLine("eins"));
    EXPECT_TRUE(f->Write("zw"));
    EXPECT_TRUE(f->Close());
    EXPECT_EQ(Slurp(c_ / "Out.Txt"), "eins\r\nzw");

    // The name is found whatever its case, and writing starts at the old end: "zw" and "ei" join
    // to "zwei".
    f = Fs().Open("OUT.TXT", dos::OpenMode::kAppend);
    ASSERT_TRUE(f);
    EXPECT_TRUE(f->WriteLine("ei"));
    f.reset();  // closing by destruction flushes too
    EXPECT_EQ(Slurp(c_ / "Out.Txt"), "eins\r\nzwei\r\n");

    f = Fs().Open("out.txt", dos::OpenMode::kCreate);  // truncates the existing file
    ASSERT_TRUE(f);
    EXPECT_TRUE(f->Close());
    EXPECT_EQ(Slurp(c_ / "Out.Txt"), "");
    // The file object still exists after Close, but a write to it must fail.
    EXPECT_FALSE(f->Write("late"));

    // Of the four modes kCreate alone makes a missing file, and even that does not make a missing
    // directory.
    EXPECT_FALSE(Fs().Open("MISSING.TXT", dos::OpenMode::kRead));
    EXPECT_FALSE(Fs().Open("MISSING.TXT", dos::OpenMode::kAppend));
    EXPECT_FALSE(Fs().Open("MISSING.TXT", dos::OpenMode::kReadWrite));
    EXPECT_FALSE(Fs().Open("C:\\NODIR\\X.TXT", dos::OpenMode::kCreate));
    fs::create_directory(c_ / "dir");
    EXPECT_FALSE(Fs().Open("DIR", dos::OpenMode::kRead));
    EXPECT_FALSE(Fs().Open("C:\\", dos::OpenMode::kRead));
    EXPECT_FALSE(Fs().Open("OUT.TXT\\", dos::OpenMode::kRead));  // a file is no directory
    EXPECT_FALSE(Fs().Delete("OUT.TXT/"));

    auto r = Fs().Open("OUT.TXT", dos::OpenMode::kRead);
    ASSERT_TRUE(r);
    EXPECT_FALSE(r->Write("x"));
}

TEST_F(DosWorld, WordsAreLittleEndian) {
    auto f = Fs().Open("OPT.DAT", dos::OpenMode::kCreate);
    ASSERT_TRUE(f);
    for (std::uint16_t w : {0x0001, 0x1234, 0xFFFF})
        EXPECT_TRUE(f->WriteWord(w));
    ASSERT_TRUE(f->Close());
    // The length is given because the second byte is zero and would end a plain C string there.
    // The word 0x1234 is stored as 34 12.
    EXPECT_EQ(Slurp(c_ / "OPT.DAT"), std::string("\x01\x00\x34\x12\xFF\xFF", 6));

    // The bytes 02 01 make the word 0x0102, and 07 is left over.
    Put(c_ / "odd.dat", std::string("\x02\x01\x07", 3));
    f = Fs().Open("ODD.DAT", dos::OpenMode::kRead);
    ASSERT_TRUE(f);
    std::uint16_t w = 0;
    EXPECT_TRUE(f->ReadWord(w));
    EXPECT_EQ(w, 0x0102);
    EXPECT_FALSE(f->ReadWord(w));  // a lone byte is no word
}

TEST_F(DosWorld, ReadOnlyFilesRefuseWritesAndDeletion) {
    Put(c_ / "ro.txt", "keep");
    ASSERT_TRUE(Fs().SetAttr("RO.TXT", dos::kReadOnly | dos::kArchive));
    EXPECT_EQ(Fs().GetAttr("RO.TXT"), dos::kReadOnly | dos::kArchive);
    EXPECT_TRUE(Fs().Open("RO.TXT", dos::OpenMode::kRead));
    EXPECT_FALSE(Fs().Open("RO.TXT", dos::OpenMode::kReadWrite));
    EXPECT_FALSE(Fs().Open("RO.TXT", dos::OpenMode::kAppend));
    // The refusal must come before anything is truncated, which the unchanged content below shows.
    EXPECT_FALSE(Fs().Open("RO.TXT", dos::OpenMode::kCreate));
    EXPECT_FALSE(Fs().Delete("RO.TXT"));
    EXPECT_EQ(Slurp(c_ / "ro.txt"), "keep");

    // SetAttr replaces the attributes instead of adding to them, so leaving out kReadOnly makes
    // the file writable again.
    ASSERT_TRUE(Fs().SetAttr("RO.TXT", dos::kArchive));
    EXPECT_EQ(Fs().GetAttr("RO.TXT"), dos::kArchive);
    auto f = Fs().Open("RO.TXT", dos::OpenMode::kReadWrite);
    ASSERT_TRUE(f);
    // kReadWrite starts at the first byte and does not truncate: "K" replaces the "k" of "keep"
    // and the rest stays.
    EXPECT_TRUE(f->Write("K"));
    f.reset();
    EXPECT_EQ(Slurp(c_ / "ro.txt"), "Keep");
    EXPECT_TRUE(Fs().Delete("RO.TXT"));
    EXPECT_FALSE(Fs().Exists("RO.TXT"));
}

TEST_F(DosWorld, AttributesOfEntries) {
    Put(c_ / ".dot");
    fs::create_directory(c_ / "sub");
    EXPECT_EQ(Fs().GetAttr("C:\\"), dos::kDirectory);
    EXPECT_EQ(Fs().GetAttr("SUB"), dos::kDirectory);
    EXPECT_EQ(Fs().GetAttr(".DOT"), dos::kArchive | dos::kHidden);
    EXPECT_FALSE(Fs().GetAttr("NONE").has_value());
    EXPECT_TRUE(Fs().SetAttr("SUB", dos::kReadOnly | dos::kDirectory));
    EXPECT_EQ(Fs().GetAttr("SUB"), dos::kDirectory | dos::kReadOnly);
    // Zero takes away the read-only bit, but a directory goes on reporting kDirectory, which
    // SetAttr cannot clear.
    EXPECT_TRUE(Fs().SetAttr("SUB", 0));
    EXPECT_EQ(Fs().GetAttr("SUB"), dos::kDirectory);
    EXPECT_FALSE(Fs().SetAttr("NONE", 0));
    EXPECT_TRUE(Fs().IsDirectory("sub"));
    EXPECT_FALSE(Fs().IsDirectory(".dot"));
    EXPECT_TRUE(Fs().Exists(".dot"));
}

TEST_F(DosWorld, ReplaceTakesTheOldFilesPlaceInOneStep) {
    Put(c_ / "old.dat", "OLD");
    Put(c_ / "new.$$$", "NEW");
    EXPECT_TRUE(Fs().Replace("NEW.$$$", "OLD.DAT"));
    EXPECT_EQ(Slurp(c_ / "old.dat"), "NEW");  // the existing host name is kept
    EXPECT_FALSE(fs::exists(c_ / "new.$$$"));
    EXPECT_FALSE(Fs().Replace("NONE.$$$", "OLD.DAT"));
    Put(c_ / "second.$$$", "2");
    EXPECT_TRUE(Fs().Replace("SECOND.$$$", "FRESH.DAT"));  // no old file: a plain move
    EXPECT_EQ(Slurp(c_ / "FRESH.DAT"), "2");
    Put(c_ / "third.$$$", "3");
    ASSERT_TRUE(Fs().SetAttr("OLD.DAT", dos::kReadOnly));
    EXPECT_FALSE(Fs().Replace("THIRD.$$$", "OLD.DAT"));  // a read-only file stays
    EXPECT_EQ(Slurp(c_ / "old.dat"), "NEW");
    // D: has no OLD.DAT, so nothing but the change of drive can be the reason for this refusal.
    EXPECT_FALSE(Fs().Replace("THIRD.$$$", "D:\\OLD.DAT"));  // not across drives
}

TEST_F(DosWorld, RenameDeleteMkDirRmDir) {
    Put(c_ / "a.txt", "A");
    Put(c_ / "b.txt", "B");
    EXPECT_FALSE(Fs().Rename("A.TXT", "B.TXT"));  // never over an existing name
    EXPECT_FALSE(Fs().Rename("NONE.TXT", "X.TXT"));
    EXPECT_FALSE(Fs().Rename("A.TXT", "D:\\A.TXT"));  // not across drives
    EXPECT_TRUE(Fs().Rename("a.txt", "C.TXT"));
    EXPECT_EQ(Slurp(c_ / "C.TXT"), "A");
    EXPECT_FALSE(fs::exists(c_ / "a.txt"));

    EXPECT_TRUE(Fs().MkDir("C:\\NEU"));
    EXPECT_FALSE(Fs().MkDir("C:\\NEU"));
    // MkDir makes the last part of the path alone; C:\NO would have to exist already.
    EXPECT_FALSE(Fs().MkDir("C:\\NO\\SUCH"));
    EXPECT_TRUE(fs::is_directory(c_ / "NEU"));
    EXPECT_TRUE(Fs().Rename("C.TXT", "NEU\\C.TXT"));  // a file may move within the drive
    EXPECT_FALSE(Fs().RmDir("NEU"));                  // not empty
    EXPECT_FALSE(Fs().Delete("NEU"));                 // a directory is no file
    EXPECT_TRUE(Fs().Delete("NEU\\C.TXT"));
    EXPECT_FALSE(Fs().Delete("NEU\\C.TXT"));
    ASSERT_TRUE(Fs().ChDir("NEU"));
    // The directory is empty by now, so being the current one is all that keeps it.
    EXPECT_FALSE(Fs().RmDir("C:\\NEU"));  // the current directory stays
    ASSERT_TRUE(Fs().ChDir(".."));
    EXPECT_TRUE(Fs().RmDir("C:\\NEU"));
    EXPECT_FALSE(Fs().RmDir("C:\\NEU"));
    EXPECT_FALSE(Fs().RmDir("C:\\"));
    // B.TXT still exists here, but it is a file.
    EXPECT_FALSE(Fs().RmDir("B.TXT"));
}

}  // namespace
