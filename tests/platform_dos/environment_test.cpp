/*
 * Checks that drives and directories survive the trip through host variables into a second DOS
 * world, that DOS variables travel the same way under a prefix, and how a drive option is parsed.
 * The map made for a child is copied into the real process environment, from which the second
 * world is then built. That environment outlives a test, so a guard object unsets what was set.
 */
#include "platform/dos/environment.h"

#include <cstdlib>

#include "dos_world.h"
#include "platform/dos/drive_option.h"

namespace {

namespace fs = std::filesystem;

// Sets host variables for one test and removes them afterwards.
class ScopedEnv {
  public:
    void Set(const std::string& name, const std::string& value) {
        ::setenv(name.c_str(), value.c_str(), 1);
        // A name set twice is also listed twice, which does no harm, since unsetting a missing
        // variable succeeds.
        names_.push_back(name);
    }
    ~ScopedEnv() {
        for (auto& n : names_)
            ::unsetenv(n.c_str());
    }

  private:
    std::vector<std::string> names_;
};

TEST_F(DosWorld, EnvironmentRoundTrip) {
    fs::create_directories(c_ / "temp{kf}");
    fs::create_directories(d_ / "data");
    ASSERT_TRUE(Fs().SetDriveDir("D:\\DATA"));
    ASSERT_TRUE(Fs().ChDir("C:\\TEMP{KF}"));
    auto env = Fs().EnvironmentForChild();
    EXPECT_EQ(env["KOFRA_DRIVE_C"], c_.string());
    EXPECT_EQ(env["KOFRA_DRIVE_D"], d_.string());
    EXPECT_EQ(env["KOFRA_CWD"], "C:\\TEMP{KF}");
    EXPECT_EQ(env["KOFRA_CWD_C"], "C:\\TEMP{KF}");
    EXPECT_EQ(env["KOFRA_CWD_D"], "D:\\DATA");
    // Two drive roots, one current directory and one directory for each of the two drives make
    // five.
    EXPECT_EQ(env.size(), 5u);

    ScopedEnv scoped;
    for (auto& [k, v] : env)
        scoped.Set(k, v);
    auto child = dos::FileSystem::FromEnvironment();
    ASSERT_TRUE(child.has_value());
    EXPECT_EQ(child->CurrentDrive(), 'C');
    EXPECT_EQ(child->GetDir('C'), "C:\\TEMP{KF}");
    EXPECT_EQ(child->GetDir('D'), "D:\\DATA");
    // X.TXT does not exist, so it keeps the case given, while its directory takes the host's
    // spelling.
    EXPECT_EQ(child->HostPath("X.TXT"), c_ / "temp{kf}" / "X.TXT");

    // The current drive comes from KOFRA_CWD.
    scoped.Set("KOFRA_CWD", "D:\\DATA");
    child = dos::FileSystem::FromEnvironment();
    ASSERT_TRUE(child.has_value());
    EXPECT_EQ(child->CurrentDrive(), 'D');

    // A directory that is gone (for the current drive or another) gives no world rather
    // than one whose child works in the root.
    for (const char* name : {"KOFRA_CWD", "KOFRA_CWD_D"}) {
        // Both variables are made good again before one is spoiled, so a refusal comes from that
        // one alone.
        scoped.Set("KOFRA_CWD", "D:\\DATA");
        scoped.Set("KOFRA_CWD_D", "D:\\DATA");
        scoped.Set(name, "D:\\GONE");
        EXPECT_FALSE(dos::FileSystem::FromEnvironment().has_value()) << name;
    }
}

TEST(Environment, NoDrivesNoWorld) {
    // The test process may have inherited such variables from its caller.
    for (char l = 'A'; l <= 'Z'; ++l)
        ::unsetenv((std::string("KOFRA_DRIVE_") + l).c_str());
    EXPECT_FALSE(dos::FileSystem::FromEnvironment().has_value());
}

TEST(Environment, DosVariablesTravelWithAPrefix) {
    // The empty name and the name with "=" must be dropped, as setenv accepts neither; "pktmp"
    // comes out in capitals.
    std::map<std::string, std::string> dosEnv = {
        {"PATH", "C:\\PACKER;C:\\KOFRA"}, {"pktmp", "C:\\"}, {"", "x"}, {"A=B", "y"}};
    auto host = dos::DosEnvironmentForChild(dosEnv);
    EXPECT_EQ(host, (std::map<std::string, std::string>{{"KOFRA_ENV_PATH", "C:\\PACKER;C:\\KOFRA"},
                                                        {"KOFRA_ENV_PKTMP", "C:\\"}}));
    ScopedEnv scoped;
    for (auto& [k, v] : host)
        scoped.Set(k, v);
    // Without the underscore after KOFRA_ENV the prefix does not match.
    scoped.Set("KOFRA_ENVX", "not ours");
    auto back = dos::DosEnvironmentFromHost();
    EXPECT_EQ(back, (std::map<std::string, std::string>{{"PATH", "C:\\PACKER;C:\\KOFRA"},
                                                        {"PKTMP", "C:\\"}}));
}

TEST(DriveOption, Parses) {
    auto ok = dos::ParseDriveOption("c=/tmp/x");
    ASSERT_TRUE(ok.has_value());
    EXPECT_EQ(ok->first, 'C');
    EXPECT_EQ(ok->second, fs::path("/tmp/x"));
    for (const char* bad : {"", "C", "C=", "CC=/x", "1=/x", "C:/x", "=/x"})
        EXPECT_FALSE(dos::ParseDriveOption(bad).has_value()) << bad;
    EXPECT_TRUE(dos::IsUsableDriveDir(fs::temp_directory_path()));
    EXPECT_FALSE(dos::IsUsableDriveDir("/nonexistent/kofra/drive"));
}

}  // namespace
