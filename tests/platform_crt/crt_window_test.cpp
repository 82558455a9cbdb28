/*
 * Exercises a text window that behaves like a terminal of 400 lines with 150 columns. Text goes in
 * through Write and WriteLine, and the tests read back the stored lines, the cursor and the
 * visible part. A listener records what the window reports, so the order of events is checked
 * along with the contents. The first output opens the window by itself; once it is made inactive
 * it keeps its contents but takes no more text.
 */
#include "platform/crt/crt_window.h"

#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace {

// Turns the callbacks into a list of strings, so a test can compare the kind, text and order of
// events in one step. Changes are only counted, which keeps the list independent of how often the
// window reports one.
class Events : public crt::CrtListener {
  public:
    void OnOpened(const crt::CrtWindow&) override { Log.push_back("opened"); }
    void OnLineComplete(const crt::CrtWindow&, std::string_view text) override {
        Log.push_back("line " + std::string(text));
    }
    void OnBell(const crt::CrtWindow&) override { Log.push_back("bell"); }
    void OnChanged(const crt::CrtWindow&) override { ++Changes; }
    void OnInactive(const crt::CrtWindow& w) override {
        // The title is read during the callback, so the window must already show its inactive form
        // when it calls.
        Log.push_back("inactive " + w.DisplayTitle());
    }
    void OnClosed(const crt::CrtWindow&) override { Log.push_back("closed"); }
    std::vector<std::string> Log;
    int Changes = 0;
};

class Crt : public ::testing::Test {
  protected:
    // The listener is added before anything is written, otherwise the "opened" event would be
    // missed.
    void SetUp() override { w_.AddListener(&events_); }
    crt::CrtWindow w_;
    Events events_;
};

// A line is reported when it is ended, not with each Write, so three calls give one event.
// WriteLine() and WriteLine("") both end an empty line, which puts the cursor in row 3.
TEST_F(Crt, WriteThenWriteLineMakeOneLine) {
    w_.Write("Suche ");
    w_.Write("ARJ -");
    w_.WriteLine("O.K.");
    w_.WriteLine();
    w_.WriteLine("");
    EXPECT_EQ(w_.Line(0), "Suche ARJ -O.K.");
    EXPECT_EQ(w_.Line(1), "");
    EXPECT_EQ(w_.CursorRow(), 3);
    EXPECT_EQ(w_.CursorColumn(), 0);
    EXPECT_EQ(events_.Log,
              (std::vector<std::string>{"opened", "line Suche ARJ -O.K.", "line ", "line "}));
}

TEST_F(Crt, ControlCharacters) {
    struct Case {
        const char* text;
        const char* shown;
        int column;
    };
    // Carriage return and backspace only move the cursor, and later text overwrites what is there.
    // In "abc\b\bZ" the cursor goes from column 3 to 1, Z replaces b and the cursor ends at 2.
    // Bytes above 7F take one column each.
    const Case cases[] = {
        {"abcdef\rXY", "XYcdef", 2},
        {"abc\b\bZ", "aZc", 2},
        {"\b\bA", "A", 1},  // no further back than column 1
        {"a\ab", "ab", 2},  // the bell is not stored
        {"\xE4\xF6\x80", "\xE4\xF6\x80", 3},
    };
    for (const auto& c : cases) {
        crt::CrtWindow w;
        w.Write(c.text);
        EXPECT_EQ(w.Line(0), c.shown) << c.text;
        EXPECT_EQ(w.CursorColumn(), c.column) << c.text;
        EXPECT_EQ(w.CursorRow(), 0) << c.text;
    }
}

// A bell alone is enough to open the window. The carriage return puts the cursor at column 0, yet
// the event must carry the whole line and not just the part before the cursor.
TEST_F(Crt, BellIsAnEventAndCrBeforeLfKeepsTheLine) {
    w_.Write("\a");
    w_.WriteLine("Das System hat zu wenig Speicher.\r");
    EXPECT_EQ(events_.Log, (std::vector<std::string>{"opened", "bell",
                                                     "line Das System hat zu wenig Speicher."}));
}

// The 156 characters fill 150 columns and leave five x and the y for the next row. The full row is
// reported as a line of its own.
TEST_F(Crt, LongLinesContinueOnTheNextLine) {
    const std::string text(155, 'x');
    w_.WriteLine(text + "y");
    EXPECT_EQ(w_.Line(0), std::string(150, 'x'));
    EXPECT_EQ(w_.Line(1), "xxxxxy");
    EXPECT_EQ(w_.CursorRow(), 2);
    ASSERT_EQ(events_.Log.size(), 3u);
    EXPECT_EQ(events_.Log[1], "line " + std::string(150, 'x'));
    EXPECT_EQ(events_.Log[2], "line xxxxxy");
}

// Ending L400 in the last row moves everything up by one, which drops L1 and leaves row 399 free
// for L401.
TEST_F(Crt, PastLine400TheOldestLineIsLost) {
    for (int i = 1; i <= 400; ++i)
        w_.WriteLine('L' + std::to_string(i));  // a char: GCC 12 warns wrongly on a literal
    w_.Write("L401");
    EXPECT_EQ(w_.Line(0), "L2");
    EXPECT_EQ(w_.Line(398), "L400");
    EXPECT_EQ(w_.Line(399), "L401");
    EXPECT_EQ(w_.CursorRow(), 399);
    for (int r = 0; r < crt::CrtWindow::kLines; ++r)
        EXPECT_NE(w_.Line(r), "L1");
    // The bottom line that came in is blank apart from what was written to it.
    w_.WriteLine();
    EXPECT_EQ(w_.Line(398), "L401");
    EXPECT_EQ(w_.Line(399), "");
}

// The view moves just far enough to show the cursor: row 30 with 10 visible rows gives 30 - 10 + 1
// = 21, and column 45 with 20 visible columns gives 26. Any output, even a lone carriage return,
// brings a scrolled view back.
TEST_F(Crt, TheViewFollowsTheCursor) {
    w_.SetViewSize(20, 10);
    for (int i = 0; i < 30; ++i)
        w_.WriteLine("z");
    EXPECT_EQ(w_.CursorRow(), 30);
    EXPECT_EQ(w_.ViewRow(), 21);
    w_.Write(std::string(45, 'h'));
    EXPECT_EQ(w_.ViewColumn(), 26);
    w_.ScrollViewTo(0, 0);
    EXPECT_EQ(w_.ViewRow(), 0);
    w_.Write("\r");
    EXPECT_EQ(w_.ViewColumn(), 0);
    EXPECT_EQ(w_.ViewRow(), 21);
    // Scrolling stops where the view still fits: 150 - 20 = 130 columns and 400 - 10 = 390 rows.
    w_.ScrollViewTo(500, 500);
    EXPECT_EQ(w_.ViewColumn(), 130);
    EXPECT_EQ(w_.ViewRow(), 390);
}

TEST_F(Crt, OpenInactiveAndClose) {
    w_.SetTitle("Botschaftsfenster");
    w_.SetPlacement({150, 218, 400, 150});
    EXPECT_FALSE(w_.IsOpen());
    w_.Open();
    // The second Open must have no effect; the log at the end holds a single "opened".
    w_.Open();
    EXPECT_TRUE(w_.IsOpen());
    EXPECT_EQ(w_.Placement().y, 218);
    w_.WriteLine("Kein Programm gefunden!");
    // The count is taken before MakeInactive, so neither that call nor the ignored WriteLine may
    // report a change.
    const int changes = events_.Changes;
    EXPECT_GT(changes, 0);
    w_.MakeInactive();
    EXPECT_TRUE(w_.IsInactive());
    EXPECT_EQ(w_.DisplayTitle(), "(Inactive Botschaftsfenster)");
    EXPECT_EQ(w_.Title(), "Botschaftsfenster");
    // Nothing more is taken; the contents stay.
    w_.WriteLine("danach");
    EXPECT_EQ(w_.Line(0), "Kein Programm gefunden!");
    EXPECT_EQ(w_.Line(1), "");
    EXPECT_EQ(events_.Changes, changes);
    w_.Close();
    EXPECT_FALSE(w_.IsOpen());
    EXPECT_EQ(events_.Log,
              (std::vector<std::string>{"opened", "line Kein Programm gefunden!",
                                        "inactive (Inactive Botschaftsfenster)", "closed"}));
}

// Removing the listener stops the events only; the window still stores the text.
TEST_F(Crt, RemovedListenerHearsNothing) {
    w_.RemoveListener(&events_);
    w_.WriteLine("x\a");
    EXPECT_TRUE(events_.Log.empty());
    EXPECT_EQ(w_.Line(0), "x");
}

}  // namespace
