// The marks KFSHELL leaves in a DOS program's output: found however the output is cut into
// pieces, a notice line where the mark stood (or after the output when it is redirected),
// and bytes that only look like a mark left as the program wrote them.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/command/dos_output.h"

namespace {

struct Seen {
    std::string out, err;
};

// Feeds `bytes` in pieces of `piece` bytes.
Seen FeedInPieces(const std::string& bytes, bool redirected, std::size_t piece) {
    Seen seen;
    command::DosOutput output(
        redirected, [&](std::string_view b) { seen.out += b; },
        [&](std::string_view b) { seen.err += b; });
    for (std::size_t at = 0; at < bytes.size(); at += piece)
        output.Feed(std::string_view(bytes).substr(at, piece));
    output.Finish();
    return seen;
}

const std::string kMarkN = std::string(
    "\0\xFF"
    "KFN\xFF"
    "GR\x9A\xE1"
    "E.TXT\0",
    16);
// "GRüßE.TXT" as DOSBox lists the host's "Grüße.txt": UTF-8, ASCII letters upper-cased.
const std::string kMarkS = std::string(
    "\0\xFF"
    "KFS\xFF"
    "GR\xC3\xBC\xC3\x9F"
    "E.TXT\0",
    18);
const std::string kRefused =
    "DOSBox kann keinen Dateinamen mit Umlaut oder \xE1 \x94"
    "ffnen oder anlegen: GR\x9A\xE1"
    "E.TXT\r\n";
const std::string kSkipped =
    "DOSBox kann diese Datei nicht \x94"
    "ffnen, sie wird \x81"
    "bergangen: GR\x9A\xE1"
    "E.TXT\r\n";

TEST(DosOutput, MarksBecomeNoticesHoweverTheOutputIsCut) {
    struct Case {
        std::string bytes;
        bool redirected;
        Seen want;
    } cases[] = {
        {"Kopiere " + kMarkN + "Fehler\r\n", false, {"Kopiere \r\n" + kRefused + "Fehler\r\n", ""}},
        {"A.TXT\r\n" + kMarkS + "B.TXT\r\n", false, {"A.TXT\r\n" + kSkipped + "B.TXT\r\n", ""}},
        {"A\r\n" + kMarkN + "B\r\n" + kMarkS, true, {"A\r\nB\r\n", kRefused + kSkipped}},
        // Bytes that begin like a mark but are none stay as they are.
        {std::string("x\0\xFF"
                     "KFQ\xFF"
                     "y\0z",
                     10),
         false,
         {std::string("x\0\xFF"
                      "KFQ\xFF"
                      "y\0z",
                      10),
          ""}},
        {std::string("bin\0\xFF"
                     "K",
                     6),
         true,
         {std::string("bin\0\xFF"
                      "K",
                      6),
          ""}},
        {std::string("\0\xFF"
                     "KFN\xFF",
                     6) +
             std::string(200, 'n'),
         false,
         {std::string("\0\xFF"
                      "KFN\xFF",
                      6) +
              std::string(200, 'n'),
          ""}},
    };
    for (const auto& c : cases)
        for (std::size_t piece : {1u, 2u, 3u, 5u, 7u, 1000u}) {
            Seen seen = FeedInPieces(c.bytes, c.redirected, piece);
            EXPECT_EQ(seen.out, c.want.out) << piece;
            EXPECT_EQ(seen.err, c.want.err) << piece;
        }
}

}  // namespace
