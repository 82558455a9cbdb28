// The protocol viewer: file order, the last line selected, the sideways extent, a missing
// file, and a file longer than the list can hold.
#include "dialogs/protocol_viewer.h"
#include "dialog_world.h"

namespace {

class Viewer : public DialogWorld {};

TEST_F(Viewer, ShowsTheLinesInFileOrderWithTheLastSelected) {
    // The list must keep this order, which sorting would change. The empty line counts as an
    // entry, and the final CR LF ends the last line without starting a fifth.
    PutFile("KOFRA/PROTOKOL.TXT", "zweite\r\nerste\r\n\r\nletzte\r\n");
    win::Window& owner = Play("ok");
    EXPECT_EQ(kofra::ProtocolViewer(K(), owner), 1);
    auto states = Lines("state PROTOKOLL_LESEN");
    // One line, for the creation: the OK that follows ends the dialog and adds no state.
    ASSERT_EQ(states.size(), 1u);
    EXPECT_NE(states[0].find("\"101\":{\"items\":[\"zweite\",\"erste\",\"\",\"letzte\"],"
                             "\"selected\":[\"letzte\"]}"),
              std::string::npos)
        << states[0];
    // The extent is set exactly once, whatever the number of lines.
    EXPECT_EQ(frontend_->Extents, std::vector<int>{1500});
    EXPECT_TRUE(Lines("messagebox").empty());
}

// An empty file is not an error, unlike a missing one: the dialog stays usable, Hilfe works, and
// Esc ends it with 0.
TEST_F(Viewer, EmptyFileGivesAnEmptyListAndNoMessage) {
    PutFile("KOFRA/PROTOKOL.TXT", "");
    win::Window& owner = Play("click 998\nkey Esc");
    EXPECT_EQ(kofra::ProtocolViewer(K(), owner), 0);
    auto states = Lines("state PROTOKOLL_LESEN");
    ASSERT_FALSE(states.empty());
    EXPECT_NE(states[0].find("\"101\":{\"items\":[],\"selected\":[]}"), std::string::npos);
    EXPECT_TRUE(Lines("messagebox").empty());
    EXPECT_EQ(Lines("help "),
              (std::vector<std::string>{"help \"C:\\\\KOFRA\\\\kofragui.hlp\" 1 1025"}));
}

TEST_F(Viewer, MissingFileIsReportedAndTheViewerCloses) {
    // No file is put in place, so the script's one step answers the message box. The dialog then
    // ends with 0 without any input of its own.
    win::Window& owner = Play("answer ok");
    EXPECT_EQ(kofra::ProtocolViewer(K(), owner), 0);
    EXPECT_EQ(Lines("messagebox"),
              (std::vector<std::string>{"messagebox 16 \"Kofra für Windows, V6.0\" "
                                        "\"Protokolldatei läßt sich nicht öffnen!\""}));
    EXPECT_EQ(Lines("end "), (std::vector<std::string>{"end PROTOKOLL_LESEN 0"}));
}

TEST_F(Viewer, AFullListCountsTheLinesNotShown) {
    std::string text;
    // Three lines more than the list holds, which is the number the message must name.
    const int lines = win::kListBoxMaxItems + 3;
    for (int i = 1; i <= lines; ++i)
        text += "Zeile " + std::to_string(i) + "\r\n";
    PutFile("KOFRA/PROTOKOL.TXT", text);
    // The message appears while the list is being filled, so its answer comes first in the script
    // and the dialog's OK second.
    win::Window& owner = Play("answer ok\nok");
    EXPECT_EQ(kofra::ProtocolViewer(K(), owner), 1);
    EXPECT_EQ(
        Lines("messagebox"),
        (std::vector<std::string>{
            "messagebox 16 \"Kofra für Windows, V6.0\" \"Liste kann wegen Speicherplatzmangel "
            "nicht vollständig erstellt werden!\\r\\r 3 Einträge werden nicht angezeigt.\""}));
    auto states = Lines("state PROTOKOLL_LESEN");
    ASSERT_FALSE(states.empty());
    // Lines are numbered from 1, so the last one held carries the list's maximum as its number.
    // The selection goes there and not to the end of the file.
    EXPECT_NE(
        states[0].find("\"selected\":[\"Zeile " + std::to_string(win::kListBoxMaxItems) + "\"]"),
        std::string::npos);
}

TEST_F(Viewer, ALargeProtocolIsCountedToItsLastLine) {
    // Several megabytes past the full list: lines ended by CR LF or LF, lines longer than a
    // shown line, and a last line without an end; each counts once.
    std::string text;
    // Fills the list exactly, so each line added after this one must be counted as not shown.
    for (int i = 1; i <= win::kListBoxMaxItems; ++i)
        text += "Zeile\r\n";
    long expected = 0;
    // Each seventh line ends in LF alone and is 0 to 999 characters long. The first of them, at i
    // = 0, is empty and counts too.
    for (int i = 0; i < 300000; ++i, ++expected)
        text += i % 7 == 0 ? std::string(i % 1000, 'x') + "\n"
                           : "Eintrag " + std::to_string(i) + "\r\n";
    text += "ohne Zeilenende";
    // The unfinished last line brings the total to 300001.
    ++expected;
    PutFile("KOFRA/PROTOKOL.TXT", text);
    win::Window& owner = Play("answer ok\nok");
    EXPECT_EQ(kofra::ProtocolViewer(K(), owner), 1);
    auto boxes = Lines("messagebox");
    ASSERT_EQ(boxes.size(), 1u);
    // The line breaks and the space before the number anchor the match, so the tail of a longer
    // number cannot pass for it.
    EXPECT_NE(boxes[0].find("\\r\\r " + std::to_string(expected) + " Einträge werden nicht"),
              std::string::npos)
        << boxes[0];
}

}  // namespace
