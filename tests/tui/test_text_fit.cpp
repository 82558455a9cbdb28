// How texts fit the terminal's windows: a caption cut after a whole word with "...", and the
// message window's lines wrapped to its width, the last ones in sight.
#include <gtest/gtest.h>

#include "platform/crt/crt_window.h"
#include "platform/tui/canvas.h"
#include "platform/tui/frame_painter.h"
#include "platform/tui/message_layout.h"

namespace tui {
namespace {

TEST(FitCaption, EndsAfterAWholeWordWithThreeDots) {
    struct Case {
        const char* text;
        int width;
        const char* shown;
    } cases[] = {
        {"Feld", 10, "Feld"},
        {"Bitte den Namen des Archives OHNE Suffix eingeben", 49,
         "Bitte den Namen des Archives OHNE Suffix eingeben"},
        {"Bitte den Namen des Archives OHNE Suffix eingeben", 47,
         "Bitte den Namen des Archives OHNE Suffix..."},
        {"Bitte bestimmen Sie, wie die Dateien spezifiziert werden.", 47,
         "Bitte bestimmen Sie, wie die Dateien..."},
        // The comma before the cut goes with it.
        {"Bitte bestimmen Sie, wie", 23, "Bitte bestimmen Sie..."},
        {"Botschaftsfenster von Kofra für Windows, V6.0", 39, "Botschaftsfenster von Kofra für..."},
        // A word too long for the room is cut; no room for the dots: cut plain.
        {"Botschaftsfenster", 10, "Botscha..."},
        {"Botschaftsfenster", 3, "Bot"},
        {"Botschaftsfenster", 0, ""},
    };
    for (const Case& c : cases) {
        std::u32string shown = FitCaption(FromUtf8(c.text), c.width);
        EXPECT_EQ(ToUtf8(shown), c.shown) << c.text << " in " << c.width;
        EXPECT_LE(int(shown.size()), c.width) << c.text;
    }
}

TEST(MessageLineRows, WrapsAtWordsBreaksLongWordsAndCutsABannersPadding) {
    using Rows = std::vector<std::string>;
    struct Case {
        std::string line;
        Rows rows;
    } cases[] = {
        {"kurz", {"kurz"}},
        {"", {""}},
        {"Befehlszeile \"CD C:\\\" vorbereitet", {"Befehlszeile \"CD", "  C:\\\" vorbereitet"}},
        // Further rows are indented and wrap in what is left.
        {"aaaa bbbb cccc dddd eeee ffff gggg hhhh",
         {"aaaa bbbb cccc dddd", "  eeee ffff gggg", "  hhhh"}},
        // The spaces at a break are dropped, trailing ones too.
        {"Eins zwei drei vier     fuenf sechs   ", {"Eins zwei drei vier", "  fuenf sechs"}},
        {"C:\\SEHR\\LANGER\\PFAD\\OHNE\\LUECKE.ZIP",
         {"C:\\SEHR\\LANGER\\PFAD\\", "  OHNE\\LUECKE.ZIP"}},
        {"    " + std::string(30, 'A'),
         {"    " + std::string(16, 'A'), "  " + std::string(14, 'A')}},
        // Past the edge only the banner's padding and frame: one row.
        {"* Makro laeuft!              *", {"* Makro laeuft!"}},
        {"* * * * * * * * * * * * * * * * *", {"* * * * * * * * * *"}},
        // Past the edge a word: wrapped.
        {"*  Bitte waehlen Sie erneut   *", {"*  Bitte waehlen Sie", "  erneut   *"}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(MessageLineRows(c.line, 20), c.rows) << c.line;
}

class MessageRowsTest : public ::testing::Test {
  protected:
    MessageRowsTest() {
        text_.SetViewSize(20, 4);
        text_.Open();
    }
    std::vector<std::string> Shown() {
        std::vector<std::string> rows;
        for (const std::u32string& row : MessageRows(text_, 20, 4))
            rows.push_back(ToUtf8(row));
        return rows;
    }
    // Three rows at 20 columns.
    const std::string long_ = "aaaa bbbb cccc dddd eeee ffff gggg hhhh iiii jj";
    crt::CrtWindow text_;
};

TEST_F(MessageRowsTest, FollowingTheCursorTheLastLinesStayInSight) {
    text_.WriteLine("eins");
    text_.WriteLine(long_);
    EXPECT_EQ(Shown(), (std::vector<std::string>{"eins", "aaaa bbbb cccc dddd", "  eeee ffff gggg",
                                                 "  hhhh iiii jj"}));
    // The model's view starts at the long line; the rows its wrapping adds push its first
    // row out at the top.
    text_.WriteLine("vier");
    text_.WriteLine("fuenf");
    ASSERT_EQ(text_.ViewRow(), 1);
    EXPECT_EQ(Shown(),
              (std::vector<std::string>{"  eeee ffff gggg", "  hhhh iiii jj", "vier", "fuenf"}));
    // A line being written on the cursor's row takes its room.
    text_.Write("sechs");
    EXPECT_EQ(Shown().back(), "sechs");
    EXPECT_EQ(Shown().front(), "  hhhh iiii jj");
}

TEST_F(MessageRowsTest, ScrolledByTheUserTheViewsFirstRowStandsAtTheTop) {
    text_.WriteLine("eins");
    text_.WriteLine(long_);
    for (const char* line : {"drei", "vier", "fuenf", "sechs"})
        text_.WriteLine(line);
    text_.ScrollViewTo(0, 1);
    EXPECT_EQ(Shown(), (std::vector<std::string>{"aaaa bbbb cccc dddd", "  eeee ffff gggg",
                                                 "  hhhh iiii jj", "drei"}));
    // Scrolled sideways, each line from the view's column on.
    text_.ScrollViewTo(5, 1);
    EXPECT_EQ(Shown().front(), "bbbb cccc dddd eeee");
    EXPECT_TRUE(MessageRows(text_, 0, 4).empty());
}

}  // namespace
}  // namespace tui
