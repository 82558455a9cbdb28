/*
 * Turns the command line into a ParseResult, which carries a request and either the options or an
 * error text. ParseOptions first lets InfoRequest look for --help and --version, and only a plain
 * run goes on to read the options one by one. Names are checked against kOptionTable while the
 * branches in ParseOptions check and store the values, so a new option needs a row there and a
 * branch here. The first bad option ends the parse with its error; the options are handed over
 * only after the whole line has passed.
 */
#include <charconv>

#include "platform/dos/clock.h"
#include "platform/dos/codepage.h"
#include "platform/dos/drive_option.h"
#include "platform/entry/entry.h"
#include "platform/entry/option_table.h"

namespace entry {

namespace {

// The whole text must be a decimal number that fits into 32 bits. from_chars stops at the first
// character it cannot use, so "12x" ends before the x and fails the check of end; a sign, a
// leading space and 4294967296 are refused too.
std::optional<std::uint32_t> ParseUnsigned(const std::string& s) {
    std::uint32_t v = 0;
    if (s.empty())
        return std::nullopt;
    auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
    if (ec != std::errc() || end != s.data() + s.size())
        return std::nullopt;
    return v;
}

const OptionInfo* FindOption(const std::string& name) {
    for (const OptionInfo& k : kOptionTable)
        if (name == k.name)
            return &k;
    return nullptr;
}

// --help or --version anywhere among the options (not as another option's value) asks for
// that text, whatever else the line holds; the first of them counts.
Request InfoRequest(const std::vector<std::string>& argv) {
    for (std::size_t i = 0; i < argv.size(); ++i) {
        const OptionInfo* info = FindOption(argv[i]);
        if (!info)
            continue;
        if (argv[i] == "--help")
            return Request::kHelp;
        if (argv[i] == "--version")
            return Request::kVersion;
        // The value is stepped over, so "--script --help" names a file called --help and does not
        // ask for the help.
        if (info->value)
            ++i;
    }
    return Request::kRun;
}

}  // namespace

ParseResult ParseOptions(const std::vector<std::string>& argv) {
    ParseResult r;
    r.request = InfoRequest(argv);
    if (r.request != Request::kRun)
        return r;
    PlatformOptions o;
    auto fail = [&](std::string text) {
        r.error = std::move(text);
        return r;
    };
    for (std::size_t i = 0; i < argv.size(); ++i) {
        const std::string& a = argv[i];
        // A word without a leading "--" is an argument for the program, and so is a single "-x".
        // Text that ANSI cannot hold is passed on as it came, not refused.
        if (a.rfind("--", 0) != 0) {
            o.args.push_back(dos::Utf8ToAnsi(a).value_or(a));
            continue;
        }
        if (!FindOption(a))
            return fail("unknown option " + a);
        if (i + 1 >= argv.size())
            return fail("option " + a + " needs a value");
        // The next word is the value whatever it looks like, the same rule as in InfoRequest. The
        // two options without a value do not reach this point, because InfoRequest walks the line
        // the same way and has already answered them.
        const std::string& v = argv[++i];
        if (a == "--drive") {
            auto d = dos::ParseDriveOption(v);
            if (!d)
                return fail("malformed drive " + v + " (expected X=DIR)");
            if (!dos::IsUsableDriveDir(d->second))
                return fail("drive directory " + d->second.string() + " does not exist");
            // A repeated drive is an error, while for the other options the last value given wins.
            if (o.drives.count(d->first))
                return fail(std::string("drive ") + d->first + ": is given twice");
            o.drives[d->first] = d->second;
        } else if (a == "--exe" || a == "--cwd") {
            auto ansi = dos::Utf8ToAnsi(v);
            if (!ansi || ansi->empty())
                return fail("malformed DOS path for " + a + ": " + v);
            (a == "--exe" ? o.exe : o.cwd.emplace()) = *ansi;
        } else if (a == "--ui") {
            if (v != "auto" && v != "window" && v != "tui" && v != "script")
                return fail("--ui takes auto, window, tui or script, not " + v);
            o.ui = v;
        } else if (a == "--script") {
            o.script = std::filesystem::path(v);
        } else if (a == "--transcript") {
            o.transcript = std::filesystem::path(v);
        } else if (a == "--free-memory") {
            auto n = ParseUnsigned(v);
            if (!n)
                return fail("--free-memory takes a number of bytes, not " + v);
            o.freeMemory = *n;
        } else if (a == "--now") {
            // The parse serves only as a check here; the text itself is stored.
            if (!dos::ParseDateTime(v))
                return fail("--now takes \"YYYY-MM-DD HH:MM:SS\", not " + v);
            o.now = v;
        } else if (a == "--seed") {
            auto n = ParseUnsigned(v);
            if (!n)
                return fail("--seed takes a number, not " + v);
            o.seed = *n;
        } else if (a == "--dosbox") {
            if (v.empty())
                return fail("--dosbox takes the path of the DOSBox program or none");
            o.dosbox = v;
        } else if (a == "--dos-timeout") {
            auto n = ParseUnsigned(v);
            if (!n || *n == 0 || *n > 86400)
                return fail("--dos-timeout takes 1 to 86400 seconds, not " + v);
            o.dosTimeout = *n;
        } else if (a == "--winexec") {
            if (v == "run") {
                o.exec.kind = win::ExecMode::kRun;
            } else if (v == "record") {
                o.exec.kind = win::ExecMode::kRecord;
            } else {
                // "31" is stored as the fixed result, while "32", "-1" and an empty value are
                // refused.
                auto n = ParseUnsigned(v);
                if (!n || *n > 31)
                    return fail("--winexec takes run, record or 0 to 31, not " + v);
                o.exec.kind = win::ExecMode::kFixed;
                o.exec.fixedResult = *n;
            }
        }
    }
    // This waits until the loop is done because --script may come after --ui on the line. A
    // --script without --ui script is accepted.
    if (o.ui == "script" && !o.script)
        return fail("--ui script needs --script FILE");
    r.options = std::move(o);
    return r;
}

}  // namespace entry
