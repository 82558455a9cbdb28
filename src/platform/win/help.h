// WinHelp: help topics from a help file of our own, shown in a help window.
//
// The help file is UTF-8 text:
//   @topic <number> <title>   starts a topic with that context number
//   @index <title>            starts the index topic (what HELP_INDEX shows)
//   [[<number>|<text>]]       in a body line: a link to a topic; [[<number>]] shows its title
//   @@...                     a body line that begins with a single '@'
//   # ...                     a comment line (before the first topic or anywhere)
// Everything else is body text of the current topic; a file without @index uses its first
// topic as index. A missing file or topic is reported inside the help window itself.
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace win {

struct HelpLink {
    int line = 0;    // index into body
    int column = 0;  // byte offset in that line where the link text starts
    int length = 0;  // bytes of the link text
    int topic = 0;   // target context number
};

struct HelpTopic {
    int number = 0;
    std::string title;              // UTF-8
    std::vector<std::string> body;  // UTF-8 lines with the link marks replaced by their text
    std::vector<HelpLink> links;
};

class HelpFile {
  public:
    // Parses the text of a help file.
    static HelpFile Parse(std::string_view utf8);
    const HelpTopic* Topic(int number) const;
    const HelpTopic* Index() const;
    const std::map<int, HelpTopic>& Topics() const { return topics_; }

  private:
    std::map<int, HelpTopic> topics_;
    std::optional<HelpTopic> index_;
    std::optional<int> firstTopic_;
};

// The help window model. Open: a topic (or the index) of a file, or an error text.
struct HelpWindow {
    bool open = false;
    std::string file;                // the DOS path as the program gave it (ANSI)
    std::optional<HelpTopic> topic;  // what is shown; nullopt when `error` is shown
    std::string error;               // UTF-8, set when the file or topic is missing
    int scroll = 0;                  // first body line shown
    std::vector<int> history;        // topics visited before (Back)
};

}  // namespace win
