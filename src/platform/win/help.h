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
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace dos {
class FileSystem;
}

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

// WinHelp: the help file in use and the window that shows it. A bare file name is looked for
// in the current directory, C:\WINDOWS, C:\WINDOWS\SYSTEM and the program's directory.
class HelpSystem {
  public:
    HelpSystem(const dos::FileSystem& fs, std::string modulePath);

    const HelpWindow& Window() const { return window_; }
    // Told after every change of the window.
    std::function<void(const HelpWindow&)> onChanged;

    // WinHelp(file, command, data): HELP_CONTEXT opens a topic, HELP_INDEX the index,
    // HELP_QUIT closes the window; a missing file or topic shows as the window's error.
    void Call(std::string_view file, unsigned command, unsigned long data);
    // What the user does in the open window.
    void ShowTopic(int topic);
    void ShowIndex();
    void Back();
    void Scroll(int firstLine);
    void Close();

  private:
    std::optional<std::string> ReadFile(std::string_view file) const;
    HelpWindow Forward() const;
    void Show(HelpWindow next);

    const dos::FileSystem& fs_;
    std::string modulePath_;
    HelpWindow window_;
    std::shared_ptr<HelpFile> file_;
};

}  // namespace win
