// DirectoryPart, NamePart and FileExists.
#include "batch/path_parts.h"

#include "batch_world.h"

namespace {

// Checks how a path is split into directory and name, and which files count as existing. The
// directory keeps its final backslash or colon; the name loses its extension and is cut at eight
// characters, so LANGERNAME.TAR.GZ gives LANGERNA. A dot in a directory, as in A.B, does not end
// the name.
TEST(PathParts, SplitsAtTheLastBackslashOrColon) {
    struct Case {
        std::string path, directory, name;
    } cases[] = {
        {"C:\\UTIL\\PKZIP.EXE", "C:\\UTIL\\", "PKZIP"},
        {"PKZIP.EXE", "", "PKZIP"},
        {"C:PKZIP.EXE", "C:", "PKZIP"},
        {"C:\\A.B\\NAME", "C:\\A.B\\", "NAME"},
        {"C:\\ARJ\\", "C:\\ARJ\\", ""},
        {"D:\\X\\LANGERNAME.TAR.GZ", "D:\\X\\", "LANGERNA"},
        {"", "", ""},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(kofra::DirectoryPart(c.path), c.directory) << c.path;
        EXPECT_EQ(kofra::NamePart(c.path), c.name) << c.path;
    }
    std::string longDir = "C:\\" + std::string(70, 'A') + "\\PKZIP.EXE";
    // The directory has 74 characters and is cut at 67, in the middle of the long part. The name
    // is still found, as it is taken from the full path.
    EXPECT_EQ(kofra::DirectoryPart(longDir), longDir.substr(0, 67));
    EXPECT_EQ(kofra::NamePart(longDir), "PKZIP");
}

class FileExistsTest : public BatchWorld {};

TEST_F(FileExistsTest, OpensForReadingAndWriting) {
    PutFile("KOFRA/DA.ZIP", "PK");
    PutFile("KOFRA/NURLESEN.ZIP", "PK");
    ASSERT_TRUE(K().Fs.SetAttr("C:\\KOFRA\\NURLESEN.ZIP", dos::kReadOnly));
    EXPECT_TRUE(kofra::FileExists(K(), "C:\\KOFRA\\DA.ZIP"));
    EXPECT_TRUE(kofra::FileExists(K(), "c:\\kofra\\da.zip"));
    EXPECT_FALSE(kofra::FileExists(K(), "C:\\KOFRA\\NICHT.ZIP"));
    // The file is there but read-only, so opening it for writing fails and it counts as missing.
    EXPECT_FALSE(kofra::FileExists(K(), "C:\\KOFRA\\NURLESEN.ZIP"));
    EXPECT_FALSE(kofra::FileExists(K(), ""));
    EXPECT_FALSE(kofra::FileExists(K(), "C:\\KOFRA"));
    EXPECT_EQ(ReadFile("KOFRA/DA.ZIP"), "PK");  // untouched
}

}  // namespace
