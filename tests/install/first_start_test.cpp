// The first start on an installed tree: the default drive's template links to the programs
// and help files where they are installed, and the drive the user gets holds copies that
// the DOS world can see; the program finds its parts beside its own executable.
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>

#include <gtest/gtest.h>

#include "platform/dos/default_drive.h"
#include "platform/dos/dos.h"
#include "platform/entry/layout.h"

namespace {

namespace fs = std::filesystem;

class FirstStart : public ::testing::Test {
  protected:
    void SetUp() override {
        char tmpl[] = "/tmp/kofra_install_XXXXXX";
        ASSERT_NE(::mkdtemp(tmpl), nullptr);
        base_ = tmpl;
        if (const char* old = std::getenv("XDG_DATA_HOME"))
            saved_ = old;
        ::setenv("XDG_DATA_HOME", (base_ / "data").c_str(), 1);
    }
    void TearDown() override {
        if (saved_)
            ::setenv("XDG_DATA_HOME", saved_->c_str(), 1);
        else
            ::unsetenv("XDG_DATA_HOME");
        std::error_code ec;
        fs::remove_all(base_, ec);
    }
    static void Put(const fs::path& p, const std::string& content, fs::perms perms) {
        fs::create_directories(p.parent_path());
        std::ofstream(p, std::ios::binary) << content;
        fs::permissions(p, perms);
    }
    static std::string Slurp(const fs::path& p) {
        std::ifstream in(p, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }

    fs::path base_;
    std::optional<std::string> saved_;
};

constexpr fs::perms kExec = fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec |
                            fs::perms::others_read | fs::perms::others_exec;
constexpr fs::perms kData =
    fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read | fs::perms::others_read;

TEST_F(FirstStart, LinksOutOfTheTemplateBecomeCopiesTheDosWorldSees) {
    const fs::path prefix = base_ / "usr";
    const fs::path tmpl = prefix / "share" / "kofragui" / "drive-c";
    Put(prefix / "libexec" / "kofragui" / "standins" / "PKZIP.EXE", "#!/bin/sh\necho zip\n", kExec);
    Put(prefix / "share" / "kofragui" / "help" / "kofragui.hlp", "Hilfe", kData);
    Put(tmpl / "DATEN" / "BRIEF.TXT", "Brief", kData);
    fs::create_directories(tmpl / "KOFRA");
    fs::create_directories(tmpl / "PACKER");
    fs::create_directories(tmpl / "TEMP");
    fs::create_symlink("../../../../libexec/kofragui/standins/PKZIP.EXE",
                       tmpl / "PACKER" / "PKZIP.EXE");
    fs::create_symlink("../../help/kofragui.hlp", tmpl / "KOFRA" / "KOFRAGUI.HLP");
    // A link that stays inside the template stays a link; one that leads nowhere is left out.
    fs::create_symlink("../DATEN/BRIEF.TXT", tmpl / "KOFRA" / "BRIEF.TXT");
    fs::create_symlink("../../../../libexec/kofragui/standins/ARJ.EXE",
                       tmpl / "PACKER" / "ARJ.EXE");

    auto drive = dos::EnsureDefaultDrive(tmpl);
    ASSERT_TRUE(drive.has_value());
    const fs::path zip = *drive / "PACKER" / "PKZIP.EXE";
    ASSERT_FALSE(fs::is_symlink(fs::symlink_status(zip)));
    EXPECT_EQ(Slurp(zip), "#!/bin/sh\necho zip\n");
    EXPECT_NE(fs::status(zip).permissions() & fs::perms::owner_exec, fs::perms::none);
    const fs::path help = *drive / "KOFRA" / "KOFRAGUI.HLP";
    ASSERT_FALSE(fs::is_symlink(fs::symlink_status(help)));
    EXPECT_EQ(Slurp(help), "Hilfe");
    EXPECT_EQ(fs::status(help).permissions() & fs::perms::owner_exec, fs::perms::none);
    EXPECT_TRUE(fs::is_symlink(fs::symlink_status(*drive / "KOFRA" / "BRIEF.TXT")));
    EXPECT_EQ(Slurp(*drive / "KOFRA" / "BRIEF.TXT"), "Brief");
    EXPECT_FALSE(fs::exists(fs::symlink_status(*drive / "PACKER" / "ARJ.EXE")));
    EXPECT_TRUE(fs::is_directory(*drive / "TEMP"));

    // What discovery looks for is there on the drive.
    dos::FileSystem world(dos::DriveMap{{'C', *drive}});
    auto found = world.Find("C:\\PACKER\\*.EXE", 0);
    ASSERT_EQ(found.size(), 1u);
    EXPECT_EQ(found[0].name, "PKZIP.EXE");
    EXPECT_EQ(found[0].size, 19u);
    EXPECT_TRUE(world.Exists("C:\\KOFRA\\KOFRAGUI.HLP"));

    // The template itself is not touched.
    EXPECT_TRUE(fs::is_symlink(fs::symlink_status(tmpl / "PACKER" / "PKZIP.EXE")));
}

TEST(Layout, PartsAreFoundBesideTheExecutable) {
    char tmpl[] = "/tmp/kofra_layout_XXXXXX";
    ASSERT_NE(::mkdtemp(tmpl), nullptr);
    const fs::path base = tmpl;
    const fs::path bin = base / "bin";
    fs::create_directories(bin);

    // Nothing there yet: the places of an installed tree.
    entry::Layout none = entry::FindLayout(bin);
    EXPECT_EQ(none.interpreter, (bin / KOFRA_LIBEXEC_FROM_BIN / "kofracom").lexically_normal());
    EXPECT_EQ(none.driveTemplate, (bin / KOFRA_DATA_FROM_BIN / "drive-c").lexically_normal());

    // The build tree: the interpreter next to the program.
    std::ofstream(bin / "kofracom") << "x";
    fs::create_directories(base / "share" / "kofragui" / "drive-c");
    entry::Layout build = entry::FindLayout(bin);
    EXPECT_EQ(build.interpreter, bin / "kofracom");
    EXPECT_EQ(build.driveTemplate, base / "share" / "kofragui" / "drive-c");

    // An installed tree wins over a stray interpreter in bin.
    const fs::path installed = (bin / KOFRA_LIBEXEC_FROM_BIN / "kofracom").lexically_normal();
    fs::create_directories(installed.parent_path());
    std::ofstream(installed) << "x";
    EXPECT_EQ(entry::FindLayout(bin).interpreter, installed);

    std::error_code ec;
    fs::remove_all(base, ec);
}

}  // namespace
