// The platform options of kofragui: what the parser takes, what it refuses, and the
// refusals of a start that cannot be made; each a line on standard error and exit code 2.
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/entry/entry.h"
#include "support/byte_files.h"
#include "support/program_run.h"
#include "support/temp_world.h"

namespace {

namespace fs = std::filesystem;

// Options and plain words are mixed on purpose: each option takes the word after it, and what
// remains, "neu" and "zwei", comes out in args in its original order.
TEST(ParseOptions, TakesTheOptionsAndPassesTheRestOn) {
    kofra_test::TempWorld world("kofra_options_");
    // The parser refuses a drive whose directory does not exist, so the value has to be a real
    // one.
    const std::string c = world.Drive('C').string();
    // The lower-case "c=" must turn up under 'C' in the drive map. Two values sit on their upper
    // limit: seed 4294967295 is 2^32 - 1 and --winexec 31 the highest fixed result; the next test
    // refuses 4294967296 and 32.
    const auto r = entry::ParseOptions({"neu", "--drive", "c=" + c, "--cwd", "C:\\", "--now",
                                        "2024-03-01 10:00:00", "--seed", "4294967295", "--ui",
                                        "script", "--script", "s.txt", "--winexec", "31", "zwei"});
    // Has to be an ASSERT, as the lines below dereference r.options.
    ASSERT_TRUE(r.options) << r.error;
    EXPECT_EQ(r.options->drives.at('C'), fs::path(c));
    EXPECT_EQ(r.options->cwd, "C:\\");
    EXPECT_EQ(r.options->now, "2024-03-01 10:00:00");
    EXPECT_EQ(r.options->seed, 4294967295u);
    EXPECT_EQ(r.options->ui, "script");
    EXPECT_EQ(r.options->exec.kind, win::ExecMode::kFixed);
    EXPECT_EQ(r.options->exec.fixedResult, 31);
    EXPECT_EQ(r.options->args, (std::vector<std::string>{"neu", "zwei"}));
}

TEST(ParseOptions, RefusesWhatItCannotTake) {
    kofra_test::TempWorld world("kofra_options_");
    const std::string c = world.Drive('C').string();
    // A plain file, to show that a path which exists but is no directory is refused with the same
    // message as a missing one.
    const fs::path file = world.Root() / "datei";
    kofra_test::WriteBytes(file, "x");
    struct Case {
        std::vector<std::string> argv;
        std::string error;
    };
    // A missing value and an empty one differ: "--drive" alone needs a value, while "--cwd" with
    // "" gets as far as the path check. C and c count as the same drive, and 0 and 86401 lie just
    // outside the timeout's range.
    const Case cases[] = {
        {{"--nix"}, "unknown option --nix"},
        {{"--drive"}, "option --drive needs a value"},
        {{"--drive", "C"}, "malformed drive C (expected X=DIR)"},
        {{"--drive", "C:" + c}, "malformed drive C:" + c + " (expected X=DIR)"},
        {{"--drive", "1=" + c}, "malformed drive 1=" + c + " (expected X=DIR)"},
        {{"--drive", "C=/nonexistent/kofra"}, "drive directory /nonexistent/kofra does not exist"},
        {{"--drive", "C=" + file.string()}, "drive directory " + file.string() + " does not exist"},
        {{"--drive", "C=" + c, "--drive", "c=" + c}, "drive C: is given twice"},
        {{"--cwd", ""}, "malformed DOS path for --cwd: "},
        {{"--cwd", "C:\\Ω"}, "malformed DOS path for --cwd: C:\\Ω"},
        {{"--exe", ""}, "malformed DOS path for --exe: "},
        {{"--now", "gestern"}, "--now takes \"YYYY-MM-DD HH:MM:SS\", not gestern"},
        {{"--now", "2024-13-01 10:00:00"},
         "--now takes \"YYYY-MM-DD HH:MM:SS\", not 2024-13-01 10:00:00"},
        {{"--now", "2024-03-01"}, "--now takes \"YYYY-MM-DD HH:MM:SS\", not 2024-03-01"},
        {{"--seed", "-1"}, "--seed takes a number, not -1"},
        {{"--seed", "12x"}, "--seed takes a number, not 12x"},
        {{"--seed", "4294967296"}, "--seed takes a number, not 4294967296"},
        {{"--seed", ""}, "--seed takes a number, not "},
        {{"--ui", "gui"}, "--ui takes auto, window, tui or script, not gui"},
        {{"--ui", "script"}, "--ui script needs --script FILE"},
        {{"--free-memory", "viel"}, "--free-memory takes a number of bytes, not viel"},
        {{"--winexec", "32"}, "--winexec takes run, record or 0 to 31, not 32"},
        {{"--winexec", "start"}, "--winexec takes run, record or 0 to 31, not start"},
        {{"--dos-timeout", "0"}, "--dos-timeout takes 1 to 86400 seconds, not 0"},
        {{"--dos-timeout", "86401"}, "--dos-timeout takes 1 to 86400 seconds, not 86401"},
        {{"--dosbox", ""}, "--dosbox takes the path of the DOSBox program or none"},
    };
    for (const Case& k : cases) {
        // The size check covers the rows that hold a lone option and have no argv[1].
        SCOPED_TRACE(k.argv.front() + (k.argv.size() > 1 ? " " + k.argv[1] : ""));
        const auto r = entry::ParseOptions(k.argv);
        EXPECT_FALSE(r.options);
        // A refusal leaves request at kRun, so a caller cannot tell it from request alone and has
        // to look at options.
        EXPECT_EQ(r.request, entry::Request::kRun);
        EXPECT_EQ(r.error, k.error);
    }
}

// The program refuses with exit code 2 and one line on standard error, before it writes
// anything to its drive: a refused option, a --cwd that names no directory, no terminal for
// the terminal frontend, and a default drive that cannot be made.
TEST(CommandLine, RefusedStartsEndWithExitCode2) {
    kofra_test::TempWorld world("kofra_refused_");
    const std::string drive = "C=" + world.Drive('C').string();
    // No directory can be made below a plain file, so the default drive in the last row must fail.
    const fs::path blocker = world.Root() / "keinverz";
    kofra_test::WriteBytes(blocker, "x");
    struct Case {
        std::vector<std::string> args;
        std::map<std::string, std::string> env;
        std::string error;
    };
    // The first three rows name a good drive, so that it cannot be the reason for the refusal. The
    // last one leaves it out and expects the drive's message despite "--ui tui": the drive is
    // dealt with before the terminal.
    const Case cases[] = {
        {{"--drive", drive, "--seed", "x"}, {}, "kofragui: --seed takes a number, not x"},
        {{"--drive", drive, "--cwd", "C:\\NIXDA"},
         {},
         "kofragui: --cwd names no directory: C:\\NIXDA"},
        {{"--drive", drive, "--ui", "tui"}, {}, "kofragui: the terminal frontend needs a terminal"},
        {{"--ui", "tui"},
         {{"XDG_DATA_HOME", (blocker / "daten").string()}},
         "kofragui: the default drive C: " + (blocker / "daten" / "kofragui" / "C").string() +
             " cannot be created from "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.error);
        std::vector<std::string> args = {KOFRAGUI_BIN};
        args.insert(args.end(), c.args.begin(), c.args.end());
        kofra_test::SpawnOptions options;
        // The output files lie outside drive C:, which must stay empty, and with them standard
        // output is no terminal.
        options.Stdout = world.Root() / "out.txt";
        options.Stderr = world.Root() / "err.txt";
        options.Env = c.env;
        EXPECT_EQ(kofra_test::Spawn(args, options), 2);
        const std::string err = kofra_test::ReadBytes(options.Stderr);
        // rfind from position 0 matches only at the start, so the error is compared as a prefix
        // and the text after "created from " stays open.
        EXPECT_EQ(err.rfind(c.error, 0), 0u) << err;
        EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 1) << err;
        EXPECT_EQ(kofra_test::ReadBytes(options.Stdout), "");
        EXPECT_TRUE(fs::is_empty(world.Drive('C')));
    }
}

}  // namespace
