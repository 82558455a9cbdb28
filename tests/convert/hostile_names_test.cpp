// Archive names that an archiver would read as a switch, a drive, another directory or a
// second word are converted neither into another format nor into a self-extracting
// archive: no batch line names them, a message does, and the other archives go on.
#include <algorithm>
#include <string>
#include <vector>

#include "convert/convert_builders.h"
#include "convert/convert_command.h"
#include "convert_world.h"
#include "settings/program_table.h"
#include "support/hostile_names.h"

namespace converttest {
namespace {

using kofra_test::LeftOut;

class HostileNamesTest : public ConvertWorld {
  protected:
    void SetUp() override {
        ConvertWorld::SetUp();
        K().State.ConvertSourceDir = "D:\\ARCH";
        Select({" *.* "});
    }
};

TEST_F(HostileNamesTest, NeitherBuilderWritesAHostileArchiveName) {
    for (const auto& name : kofra_test::HostileNameTexts()) {
        SCOPED_TRACE(name);
        messages_.Lines.clear();
        kofra::ConvertToFormat(K(), Main(), "C:\\ARJ\\ARJ.EXE", name, " x -v ", "",
                               "C:\\PKZIP\\PKZIP.EXE", " -A -rp ");
        EXPECT_TRUE(kofra::ConvertToSfx(K(), Main(), "C:\\ARJ\\ARJ.EXE", " y -je ", name));
        EXPECT_FALSE(BatchExists());
        EXPECT_TRUE(Transcript("exec ").empty());
        EXPECT_EQ(LeftOut(messages_.Lines), std::vector<std::string>(2, kofra_test::Shown(name)));
    }
    EXPECT_TRUE(ProtocolLines().empty());

    // The extraction mask goes by the same rule.
    Select({"-M *.*"});
    kofra::ConvertToFormat(K(), Main(), "C:\\ARJ\\ARJ.EXE", "TEST.ARJ", " x -v ", "",
                           "C:\\PKZIP\\PKZIP.EXE", " -A -rp ");
    EXPECT_FALSE(BatchExists());
    EXPECT_EQ(messages_.Lines.back(), kofra_test::kNoNameLeft);
}

TEST_F(HostileNamesTest, TheCommandConvertsTheOtherArchives) {
    for (const char* name : {"-D.ARJ", "TEST.ARJ", "@L.ARJ"})
        Put("D", std::string("ARCH/") + name);
    for (kofra::ProgramId id : {kofra::kPkzip, kofra::kPkunzip, kofra::kArj})
        Program(id, "C:\\PACKER\\" + std::string(kofra::ProgramFileName(id)));
    kofra::ConvertCommand(K(), Main("click 102\nok\nclick 101\nok\nclick 101\nok\n"
                                    "type 100 D:\\ARCH\nok\nok\nselect 101 -D.ARJ TEST.ARJ @L.ARJ\n"
                                    "ok\n"));
    EXPECT_EQ(Transcript("exec ").size(), 1u);
    EXPECT_NE(Batch().find("C:\\PACKER\\ARJ.EXE  x -v  TEST.ARJ C:\\TEMP{KF}\\"), std::string::npos)
        << Batch();
    EXPECT_EQ(Batch().find("-D"), std::string::npos);
    EXPECT_EQ(Batch().find("@L"), std::string::npos);
    auto left = LeftOut(messages_.Lines);
    std::sort(left.begin(), left.end());
    EXPECT_EQ(left, (std::vector<std::string>{"-D.ARJ", "@L.ARJ"}));
    EXPECT_EQ(ProtocolLines(),
              std::vector<std::string>{"Archiv \"TEST.ARJ\" in das Format PKZIP überführt."_ansi});
}

}  // namespace
}  // namespace converttest
