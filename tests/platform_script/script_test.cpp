// The headless frontend end to end: the test program run through the platform entry.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "platform/dos/codepage.h"
#include "platform/script/script_frontend.h"

namespace {

namespace fs = std::filesystem;

// Runs the test program as a child process on a script file and compares the transcript it writes
// with exact text. The process tests go through the fixture's Start, which keeps script,
// transcript and error output in a temporary directory and hands its subdirectory c to the program
// as drive C. kHead and State supply the recurring expected text, so a test spells out only what
// its own actions add. The ScriptParse tests at the end start no process and call the parser and
// the quoting functions directly.
struct Outcome {
    int code = -1;
    std::string transcript;
};

// gtest builds a fresh fixture for each test, so no file passes from one test to the next. Several
// Start calls inside one test do share dir, and with it drive C.
class ScriptRun : public ::testing::Test {
  protected:
    fs::path dir;
    void SetUp() override {
        // A directory of its own, so that parallel runs never share one.
        std::string tmpl = (fs::temp_directory_path() / "kofra-script-XXXXXX").string();
        // mkdtemp replaces the X's in the string itself, which is why it gets the writable buffer
        // and why dir is set only afterwards.
        ASSERT_NE(::mkdtemp(tmpl.data()), nullptr);
        dir = tmpl;
        fs::create_directories(dir / "c");
    }
    void TearDown() override { fs::remove_all(dir); }
    // Blocks until the program has ended. The text of extra goes into the shell command unquoted,
    // so "--winexec record" arrives as two arguments.
    Outcome Start(const std::string& script, const std::string& extra = "") {
        // The unnamed stream is destroyed at the end of this statement, so the script is flushed
        // and closed before the program starts.
        std::ofstream(dir / "script.txt") << script;
        std::string cmd =
            std::string(TEST_PROGRAM) + " --ui script --drive C=" + (dir / "c").string() +
            " --script " + (dir / "script.txt").string() + " --transcript " +
            (dir / "out.txt").string() + " " + extra + " 2>" + (dir / "err.txt").string();
        Outcome r;
        int status = std::system(cmd.c_str());
        // std::system returns a wait status, so an exit code of 4 has to be unpacked first. -1
        // stands for a run without a normal exit and equals no code that the tests expect.
        r.code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        // If the program wrote no transcript, the stream does not open and the result is an empty
        // string.
        std::ifstream in(dir / "out.txt", std::ios::binary);
        std::ostringstream text;
        text << in.rdbuf();
        r.transcript = text.str();
        return r;
    }
};

// The transcript up to the first scripted action. The program's own text contains quotes, which
// the transcript escapes, hence the tripled backslashes here.
const std::string kHead =
    "window messages \"Messages\" 10 90 300 100\n"
    "msg \"hello \\\"you\\\"\"\n"
    "bell\n"
    "window main \"Test\" 10 10 300 80\n";

// The arguments are pasted into the JSON as they are. checked takes bare ids ("101,102" gives
// [101,102]), the two selections need their own quotes ("\"Alpha\",\"gamma\""), and an empty
// string gives an empty array.
std::string State(const std::string& checked, const std::string& edit, const std::string& s106,
                  const std::string& sel104, const std::string& sel105, const std::string& focus) {
    return "state TESTDLG {\"checked\":[" + checked + "],\"texts\":{\"100\":\"" + edit +
           "\",\"106\":\"" + s106 +
           "\"},\"lists\":{\"104\":{\"items\":[\"Alpha\",\"beta\",\"gamma\"],"
           "\"selected\":[" +
           sel104 + "]},\"105\":{\"items\":[\"z\",\"a\"],\"selected\":[" + sel105 +
           "]}},\"focus\":" + focus + "}\n";
}

// Each action that leaves the dialog open is followed by a state line, even F1, which changes
// nothing. The edit field keeps five characters, so "abcdefg" shows as "abcde", and selecting in
// list 105 also sets text 106. The script never closes the main window: the run ends by itself
// once the actions are used up.
TEST_F(ScriptRun, DialogActionsGiveStateLinesAndTheRunEndsByClosingTheMainWindow) {
    Outcome r = Start(
        "# a dialog\nmenu 10\ntype 100 \"abcdefg\"\nclick 103\nselect 104 Alpha gamma\n"
        "select 105 a\nkey F1\nok\n");
    EXPECT_EQ(r.code, 4);
    EXPECT_EQ(r.transcript,
              kHead + "dialog TESTDLG \"Test dialog\"\n" + State("102", "", "", "", "", "100") +
                  State("102", "abcde", "", "", "", "100") +
                  State("103", "abcde", "", "", "", "103") +
                  State("103", "abcde", "", "\"Alpha\",\"gamma\"", "", "104") +
                  State("103", "abcde", "a", "\"Alpha\",\"gamma\"", "\"a\"", "105") +
                  "help \"TEST.HLP\" 1 500\n" +
                  State("103", "abcde", "a", "\"Alpha\",\"gamma\"", "\"a\"", "105") +
                  "end TESTDLG 1\nmsg \"dialog 1\"\nmsg \"rect 10 10 300 80\"\nexit 4\n");
}

// One run opens the dialog three times, and each way out has its own result: Esc 0, Enter 1, a
// double click in list 105 7.
TEST_F(ScriptRun, EnterEscapeAndDoubleClickEndTheDialog) {
    Outcome r =
        Start("menu 10\nkey Esc\nmenu 10\ntype 100 x\nkey Enter\nmenu 10\ndblclick 105 z\n");
    EXPECT_EQ(r.code, 4);
    EXPECT_NE(r.transcript.find("end TESTDLG 0\nmsg \"dialog 0\"\n"), std::string::npos)
        << r.transcript;
    EXPECT_NE(r.transcript.find("end TESTDLG 1\nmsg \"dialog 1\"\n"), std::string::npos);
    EXPECT_NE(r.transcript.find("end TESTDLG 7\nmsg \"dialog 7\"\n"), std::string::npos);
}

// The help line belongs to menukey 22 and "accel" to F1 in the main window. Minimizing and moving
// leave no line of their own; the moved rectangle shows in the message written at the close.
TEST_F(ScriptRun, MainWindowMenuKeysClicksAndMessageBoxes) {
    Outcome r = Start(
        "menukey 22\nkey F1\nmenu 21\nanswer yes\nlclick\nncclick minimize\nmove 5 6 320 90\nclose "
        "main\n");
    EXPECT_EQ(r.code, 4);
    EXPECT_EQ(r.transcript, kHead +
                                "help \"TEST.HLP\" 1 22\n"
                                "msg \"accel\"\n"
                                "messagebox 36 \"Test\" \"Sure?\"\n"
                                "answer 6\n"
                                "msg \"answer 6\"\n"
                                "msg \"client\"\n"
                                "msg \"rect 5 6 320 90\"\n"
                                "exit 4\n");
}

TEST_F(ScriptRun, ActionsThatDoNotFitEndTheRunWithCode3) {
    struct Case {
        std::string script;
        std::string last;
    };
    std::vector<Case> cases = {
        {"click 5\n", "error 1 click: no dialog is open\n"},
        {"\nmenu 10\nselect 105 q\n", "error 3 select: list box 105 has no entry \"q\"\n"},
        {"menu 10\n", "error 0 script used up while a dialog waits\n"},
        {"menu 21\nanswer ok\n", "error 2 answer: the message box offers no ok\n"},
        {"menu 99\n", "error 1 menu: 99 is not an item of the menu\n"},
        {"type 100 \"open\n", "error 1 unterminated quote\n"},
        {"menu 10\nclick -1\n", "error 2 click: the dialog has no control -1\n"},
        {"menu 10\nclick 107\ntype 201 x\n", "error 3 type: control 201 is disabled\n"},
        {"lclick\npress F1\n", "error 2 unknown action press\n"},
        {"menu\n", "error 1 menu: expects 1 argument\n"},
        {"menu 10\nok 1\n", "error 2 ok: expects 0 arguments\n"},
        {"menu 10\ndblclick 105\n", "error 2 dblclick: expects a list box and an entry\n"},
    };
    for (const Case& c : cases) {
        Outcome r = Start(c.script);
        EXPECT_EQ(r.code, 3) << c.script;
        // Without this stop a transcript shorter than the expected ending would make the unsigned
        // subtraction below wrap around.
        ASSERT_GE(r.transcript.size(), c.last.size()) << c.script;
        EXPECT_EQ(r.transcript.substr(r.transcript.size() - c.last.size()), c.last) << r.transcript;
    }
}

// In record mode the batch is listed in the transcript instead of run, its ANSI byte E4 turned
// into UTF-8, and the call answers 33. With a number that number is the answer and nothing is
// listed.
TEST_F(ScriptRun, WinExecRecordAndFixedModes) {
    std::ofstream(dir / "c" / "RUN.BAT") << "@ECHO OFF\r\nECHO h\xE4llo\r\n";
    Outcome r = Start("menu 22\n", "--winexec record");
    EXPECT_EQ(r.code, 4);
    EXPECT_NE(r.transcript.find("exec \"C:\\\\RUN.BAT\" 5 33\n| @ECHO OFF\n| ECHO "
                                "h\xC3\xA4llo\nmsg \"exec 33\"\n"),
              std::string::npos)
        << r.transcript;
    r = Start("menu 22\n", "--winexec 7");
    EXPECT_NE(r.transcript.find("exec \"C:\\\\RUN.BAT\" 5 7\nmsg \"exec 7\"\n"), std::string::npos);
}

TEST_F(ScriptRun, RefusedOptionsExitWith2BeforeTheProgramStarts) {
    for (const std::string& extra :
         {std::string("--bogus 1"), std::string("--drive D=/no/such/dir"),
          std::string("--winexec 40"), std::string("--now yesterday")}) {
        // An empty transcript then means that this very run wrote none.
        fs::remove(dir / "out.txt");
        Outcome r = Start("", extra);
        EXPECT_EQ(r.code, 2) << extra;
        EXPECT_EQ(r.transcript, "") << extra;
        std::ifstream err(dir / "err.txt");
        std::string line;
        // Only the presence of a message is checked, not its wording.
        EXPECT_TRUE(std::getline(err, line) && !line.empty()) << extra;
    }
}

// Ok in the inner dialog carries its text into 106 of the outer one, while cancel leaves "box 2"
// from the message box in place. The inner edit field starts empty at its second opening. Cancel
// gives 2 in the inner dialog but 0 in the outer.
TEST_F(ScriptRun, ANestedDialogOrMessageBoxDelaysTheOuterStateLineUntilTheOuterWaitsAgain) {
    Outcome r = Start(
        "menu 10\nclick 107\ntype 200 inner\nok\nclick 108\nanswer cancel\nclick 107\n"
        "cancel\nclick 101\ncancel\n");
    EXPECT_EQ(r.code, 4);
    // Ends just before the value of 200, so each use goes on with that value in quotes.
    const std::string inner = "state INNERDLG {\"checked\":[],\"texts\":{\"200\":";
    EXPECT_EQ(r.transcript,
              kHead + "dialog TESTDLG \"Test dialog\"\n" + State("102", "", "", "", "", "100") +
                  "dialog INNERDLG \"Inner\"\n" + inner +
                  "\"\",\"201\":\"off\"},\"lists\":{},\"focus\":200}\n" + inner +
                  "\"inner\",\"201\":\"off\"},\"lists\":{},\"focus\":200}\n"
                  "end INNERDLG 1\n" +
                  State("102", "", "inner", "", "", "107") +
                  "messagebox 1 \"Ask\" \"Go on?\"\nanswer 2\n" +
                  State("102", "", "box 2", "", "", "108") + "dialog INNERDLG \"Inner\"\n" + inner +
                  "\"\",\"201\":\"off\"},\"lists\":{},\"focus\":200}\nend INNERDLG 2\n" +
                  State("102", "", "box 2", "", "", "107") +
                  State("101,102", "", "box 2", "", "", "101") +
                  "end TESTDLG 0\nmsg \"dialog 0\"\nmsg \"rect 10 10 300 80\"\nexit 4\n");
}

// The child ends with its second argument, 5, and the ECHO after it does not change that code, so
// the task ends with 5 as well.
TEST_F(ScriptRun, WinExecRunsTheBatchInTheDosTaskAndWaitWaitsForItsEnd) {
    fs::create_directories(dir / "c" / "TOOLS");
    fs::copy_file(TEST_CHILD, dir / "c" / "TOOLS" / "CHILD.EXE");
    std::ofstream(dir / "c" / "RUN.BAT") << "@ECHO OFF\r\n"
                                            "REM a remark that never shows\r\n"
                                            "MD C:\\OUT\r\n"
                                            "CD C:\\OUT\r\n"
                                            "C:\\TOOLS\\CHILD.EXE NOTE.TXT 5\r\n"
                                            "ECHO fertig\r\n";
    Outcome r = Start("menu 22\nwait\n", "--winexec run");
    EXPECT_EQ(r.code, 4);
    EXPECT_EQ(r.transcript, kHead +
                                "exec \"C:\\\\RUN.BAT\" 5 33\n"
                                "msg \"exec 33\"\n"
                                "task 1 ended 5\n"
                                "msg \"rect 10 10 300 80\"\n"
                                "exit 4\n");
    // The logs lie in a directory named after the transcript, one file for each task id.
    std::ifstream logFile(dir / "out.txt.tasks" / "task1.log", std::ios::binary);
    std::ostringstream log;
    log << logFile.rdbuf();
    EXPECT_NE(log.str().find("child wrote NOTE.TXT"), std::string::npos) << log.str();
    EXPECT_NE(log.str().find("fertig"), std::string::npos) << log.str();
    // After @ECHO OFF the log holds output only, so neither the remark nor the MD command may show
    // up in it.
    EXPECT_EQ(log.str().find("REM"), std::string::npos) << log.str();
    EXPECT_EQ(log.str().find("remark"), std::string::npos) << log.str();
    EXPECT_EQ(log.str().find("MD"), std::string::npos) << log.str();
    std::ifstream noteFile(dir / "c" / "OUT" / "NOTE.TXT", std::ios::binary);
    std::ostringstream note;
    note << noteFile.rdbuf();
    // The child sees its path and current directory in DOS form. That its relative file name
    // landed in c/OUT shows that CD also moved the real working directory.
    EXPECT_EQ(note.str(), "argv0 C:\\TOOLS\\CHILD.EXE\narg NOTE.TXT\narg 5\ncwd C:\\OUT\n");

    // Without the batch nothing starts: WinExec answers 2 and no task ends.
    fs::remove(dir / "c" / "RUN.BAT");
    // With no task running, wait returns at once, so the closing rectangle follows directly on the
    // answer 2.
    r = Start("menu 22\nwait\n", "--winexec run");
    EXPECT_EQ(r.code, 4);
    EXPECT_NE(r.transcript.find("exec \"C:\\\\RUN.BAT\" 5 2\nmsg \"exec 2\"\nmsg \"rect"),
              std::string::npos)
        << r.transcript;
    EXPECT_EQ(r.transcript.find("task "), std::string::npos) << r.transcript;
}

TEST(ScriptParse, QuotesEscapesAndComments) {
    script::ParsedScript p = script::ParseScript("# c\n\n type 100 \"a \\\"b\\\" \\\\c\"\r\nok\n");
    ASSERT_EQ(p.actions.size(), 2u);
    EXPECT_EQ(p.actions[0].line, 3);
    EXPECT_EQ(p.actions[0].args, (std::vector<std::string>{"100", "a \"b\" \\c"}));
    EXPECT_EQ(p.actions[1].verb, "ok");
    EXPECT_EQ(script::QuoteAnsi("a\"\\\r\n\x01\xE4"), "\"a\\\"\\\\\\r\\n\\x01\xC3\xA4\"");
}

// Every ANSI byte, alone and between plain text, is quoted as its UTF-8 form is.
TEST(ScriptParse, AnsiIsQuotedAsItsUtf8) {
    for (int b = 0; b < 256; ++b) {
        // Built with a length, so byte 0 is a real character of the string and not its end.
        const std::string one(1, char(b));
        for (const std::string& text :
             {one, "C:\\A" + one + "B.ZIP", one + one + "x", "ABCDEFG" + one + "HIJKLMNOPQ"}) {
            EXPECT_EQ(script::QuoteAnsi(text), script::QuoteUtf8(dos::AnsiToUtf8(text))) << b;
        }
    }
}

}  // namespace
