// Typed UTF-8 on its way into a DOS task: code page 850, a character cut between two pieces
// held back until its rest comes.
#include "platform/task/console_text.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

TEST(KeyboardText, TypedUtf8BecomesCodePage850) {
    struct Case {
        std::vector<std::string> pieces;
        std::string oem;
    } cases[] = {
        {{"jJ\r"}, "jJ\r"},
        {{"äöüß"}, "\x84\x94\x81\xE1"},
        {{"\xC3", "\xA4"}, "\x84"},         // ä in two pieces
        {{"\xE2\x82", "\xAC", "y"}, "?y"},  // €: not in 850
        {{"\xC3", "y"}, "?y"},              // a cut sequence that never goes on
        {{"\xFF\x80"
          "a"},
         "??a"},                      // no UTF-8 at all
        {{"\x1b[A"}, "\x1b[A"},       // escape sequences pass
        {{"\xF0\x9F\x98\x80"}, "?"},  // one character, one '?'
    };
    for (const Case& c : cases) {
        task::KeyboardText keyboard;
        std::string out;
        for (const std::string& piece : c.pieces)
            out += keyboard.Take(piece);
        EXPECT_EQ(out, c.oem) << c.pieces.front();
    }
}

TEST(ConsoleText, CodePage850BecomesUtf8AndControlsPass) {
    EXPECT_EQ(task::ConsoleToUtf8("Gr\x81\xE1"
                                  "e\r\n\x1b[2J\x07"),
              "Grüße\r\n\x1b[2J\x07");
    EXPECT_EQ(task::ConsoleToUtf8("\xC9\xCD\xBB"), "╔═╗");
}

}  // namespace
