// Taking batch lines apart without running them: line ends, variables and redirections, each
// a table of text in and pieces out.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/command/batch_line.h"
#include "platform/command/interpreter.h"

namespace {

using command::ExpandVariables;
using command::Redirection;
using command::SplitBatchLines;
using command::TakeRedirections;
using Lines = std::vector<std::string>;

// Shows the control characters of a line in a failure message.
std::string Visible(const std::string& s) {
    std::string out;
    for (char c : s) {
        if (c == '\r')
            out += "\\r";
        else if (c == '\n')
            out += "\\n";
        else if (c == '\x1A')
            out += "^Z";
        else
            out += c;
    }
    return out;
}

TEST(BatchLine, LineEnds) {
    const std::string longLine(300, 'X');
    const std::string hugeLine(100000, 'Y');
    struct Case {
        std::string text;
        Lines lines;
    } cases[] = {
        {"", {}},
        {"ECHO A\r\nECHO B\r\n", {"ECHO A", "ECHO B"}},
        {"ECHO A\nECHO B", {"ECHO A", "ECHO B"}},  // the last line needs no end
        {"ECHO A\rECHO B\r", {"ECHO A", "ECHO B"}},
        {"A\r\n\r\nB\r\n", {"A", "", "B"}},
        {"A\n\nB\n", {"A", "", "B"}},
        {"A\r\r\nB", {"A", "", "B"}},
        {"A\n\rB", {"A", "", "B"}},
        {"\r\n", {""}},
        {"  ECHO\ta  \r\n", {"  ECHO\ta  "}},  // blanks stay as they stand
        {"A\r\nB\x1A\r\nC\r\n", {"A", "B"}},
        {"A\r\n\x1A", {"A"}},
        {"\x1A"
         "ECHO nie\r\n",
         {}},
        {"A\r\x1A\nB", {"A"}},
        // Control characters inside a line are dropped; tab, backspace and ESC stay.
        {std::string("DEL *.*\0.TXT\r\n", 14), {"DEL *.*.TXT"}},
        {"ECHO \x1B[1mX\x07\bY\x01\r\n", {"ECHO \x1B[1mX\bY"}},
        // Long lines stay whole: the builders write lines of up to 255 characters.
        {longLine + "\r\nB", {longLine, "B"}},
        {hugeLine, {hugeLine}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(SplitBatchLines(c.text), c.lines) << Visible(c.text);
}

TEST(BatchLine, Variables) {
    command::DosEnvironment env;
    env.Set("PKTMP", "C:\\");
    env.Set("PATH", "C:\\PACKER;C:\\DOS");
    env.Set("PROZENT", "100%");
    env.Set("PFEIL", "a>b");
    const std::vector<std::string> params = {"C:\\KOFRA\\{TEMP}TP.BAT", "EINS", "", "DREI"};
    auto var = [&env](std::string_view name) { return env.Get(name); };
    struct Case {
        std::string line, expanded;
    } cases[] = {
        {"", ""},
        {"PKZIP -a X.ZIP *.*", "PKZIP -a X.ZIP *.*"},
        {"ECHO %0", "ECHO C:\\KOFRA\\{TEMP}TP.BAT"},
        {"ECHO %1 %3", "ECHO EINS DREI"},
        {"ECHO [%2] [%4] [%9]", "ECHO [] [] []"},  // empty and missing parameters
        {"ECHO %10", "ECHO EINS0"},                // one digit only
        {"ECHO 100%%", "ECHO 100%"},
        {"ECHO %%1 %%PKTMP%%", "ECHO %1 %PKTMP%"},
        {"ECHO %%%1", "ECHO %EINS"},
        {"ECHO %%%%", "ECHO %%"},
        {"SET PKTMP=%PKTMP%TEMP", "SET PKTMP=C:\\TEMP"},
        {"PATH %path%;C:\\UTIL", "PATH C:\\PACKER;C:\\DOS;C:\\UTIL"},  // names in any case
        {"ECHO [%NIXDA%]", "ECHO []"},
        {"ECHO %PROZENT%1", "ECHO 100%1"},  // a value is not expanded again
        {"ECHO %PFEIL%", "ECHO a>b"},
        {"ECHO %%PFEIL%", "ECHO %PFEIL"},
        {"ECHO 50%", "ECHO 50"},  // a lone % at the end is dropped
        {"ECHO %", "ECHO "},
        {"ECHO %PKTMP", "ECHO PKTMP"},  // unterminated: the sign goes, the text stays
        {"ECHO %A B%C", "ECHO C"},      // the name runs to the next %
        {"ECHO %1%PKTMP%%2", "ECHO EINSC:\\"},
        {"%PKTMP%%PKTMP%", "C:\\C:\\"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ExpandVariables(c.line, var, params), c.expanded) << c.line;
}

TEST(BatchLine, Redirections) {
    struct Case {
        std::string line;
        bool ok;
        std::string rest, input, output;
        bool append;
    } cases[] = {
        {"PKZIP -a X.ZIP *.*", true, "PKZIP -a X.ZIP *.*", "", "", false},
        {"ECHO a>B.TXT", true, "ECHO a", "", "B.TXT", false},
        {"ECHO a > B.TXT", true, "ECHO a ", "", "B.TXT", false},
        {"ECHO a >>C:\\LOG.TXT", true, "ECHO a ", "", "C:\\LOG.TXT", true},
        {"ECHO a>>  LOG.TXT  ", true, "ECHO a  ", "", "LOG.TXT", true},
        {"ECHO a >B.TXT c", true, "ECHO a  c", "", "B.TXT", false},
        {"SORT <IN.TXT >OUT.TXT", true, "SORT  ", "IN.TXT", "OUT.TXT", false},
        {"SORT<IN.TXT>>OUT.TXT", true, "SORT", "IN.TXT", "OUT.TXT", true},
        {"< IN.TXT SORT", true, " SORT", "IN.TXT", "", false},
        // Of several, the last of each direction counts.
        {"ECHO a >A.TXT >B.TXT", true, "ECHO a  ", "", "B.TXT", false},
        {"ECHO a >>A.TXT >B.TXT", true, "ECHO a  ", "", "B.TXT", false},
        {"ECHO a >A.TXT >>B.TXT", true, "ECHO a  ", "", "B.TXT", true},
        {"TYPE <A.TXT <B.TXT", true, "TYPE  ", "B.TXT", "", false},
        // No handle numbers: "1" is text.
        {"ECHO 1>NUL", true, "ECHO 1", "", "NUL", false},
        // A pipe is left in the line; it ends a file name.
        {"ECHO a >B.TXT|MORE", true, "ECHO a |MORE", "", "B.TXT", false},
        // Quotes are characters like any other, as in COMMAND.COM.
        {"ECHO \"a > b\"", true, "ECHO \"a ", "", "b\"", false},
        // A redirection without a file name.
        {"ECHO a >", false, "", "", "", false},
        {"ECHO a >>  ", false, "", "", "", false},
        {"SORT <", false, "", "", "", false},
        {"ECHO a >|MORE", false, "", "", "", false},
        {"ECHO a >>>B.TXT", false, "", "", "", false},
        {"ECHO a <>B.TXT", false, "", "", "", false},
    };
    for (const Case& c : cases) {
        std::string rest;
        Redirection r;
        ASSERT_EQ(TakeRedirections(c.line, rest, r), c.ok) << c.line;
        if (!c.ok)
            continue;
        EXPECT_EQ(rest, c.rest) << c.line;
        EXPECT_EQ(r.input, c.input) << c.line;
        EXPECT_EQ(r.output, c.output) << c.line;
        EXPECT_EQ(r.append, c.append) << c.line;
    }
}

}  // namespace
