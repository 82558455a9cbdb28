/*
 * Parses help files written as plain text with @topic and @index headers and keeps the state of
 * the help window that shows them. Call finds the file in the DOS world, parses it anew and starts
 * a fresh HelpWindow; later moves by topic, index or history use the parsed file kept in `file_`.
 * Every new state is built apart from `window_` and handed to Show, which stores it and then calls
 * `onChanged`, so a listener sees finished states only. When a file cannot be read the window is
 * open with an error text but `file_` is empty, and those moves do nothing until a Call succeeds.
 */
#include "platform/win/help.h"

#include <cstdlib>
#include <fstream>
#include <sstream>

#include "platform/dos/codepage.h"
#include "platform/dos/dos.h"
#include "platform/win/win_types.h"

namespace win {

namespace {

std::string_view Trim(std::string_view s) {
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t'))
        s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\r'))
        s.remove_suffix(1);
    return s;
}

// Takes digits only, no sign or blanks. The limit of 9 digits keeps the value at 999999999 or
// less, which fits a 32-bit int, so the sum cannot overflow. `out` is untouched on failure.
bool ParseNumber(std::string_view s, int& out) {
    if (s.empty() || s.size() > 9)
        return false;
    int v = 0;
    for (char c : s) {
        if (c < '0' || c > '9')
            return false;
        v = v * 10 + (c - '0');
    }
    out = v;
    return true;
}

// Body lines keep their text; "[[N|text]]" and "[[N]]" become links. Titles of "[[N]]" links
// are filled in once every topic is known.
struct PendingTitle {
    HelpTopic* topic;
    // An index, not a pointer, because `links` may reallocate while more links are added to the
    // topic.
    std::size_t link;
};

// Builds the shown line in `out` and records each link by its place there, not in the source. "See
// [[12|Copy]] now" becomes "See Copy now" with a link to topic 12 at column 4, length 4. A "[["
// that is never closed ends the loop and stays as text.
void AddBodyLine(HelpTopic& t, std::string_view line, std::vector<PendingTitle>& pending) {
    std::string out;
    std::size_t i = 0;
    while (i < line.size()) {
        std::size_t open = line.find("[[", i);
        if (open == std::string_view::npos)
            break;
        std::size_t close = line.find("]]", open + 2);
        if (close == std::string_view::npos)
            break;
        std::string_view inner = line.substr(open + 2, close - open - 2);
        std::size_t bar = inner.find('|');
        int number = 0;
        // Brackets without a valid number are no link and are copied unchanged, together with the
        // text before them.
        if (!ParseNumber(Trim(inner.substr(0, bar)), number)) {
            out.append(line.substr(i, close + 2 - i));
            i = close + 2;
            continue;
        }
        out.append(line.substr(i, open - i));
        HelpLink link;
        // The line is appended to `body` only at the end, so its present size is the index this
        // line will get.
        link.line = int(t.body.size());
        link.column = int(out.size());
        link.topic = number;
        if (bar != std::string_view::npos) {
            std::string_view text = inner.substr(bar + 1);
            out.append(text);
            link.length = int(text.size());
        } else {
            // Taken before the link is pushed, so the size is the index of this link. Its length
            // stays open until Parse inserts the title.
            pending.push_back({&t, t.links.size()});
        }
        t.links.push_back(link);
        i = close + 2;
    }
    out.append(line.substr(std::min(i, line.size())));
    t.body.push_back(std::move(out));
}

}  // namespace

HelpFile HelpFile::Parse(std::string_view text) {
    HelpFile file;
    std::vector<PendingTitle> pending;
    std::vector<std::string>* rawBody = nullptr;
    std::size_t pos = 0;
    // First pass: topics and their raw lines.
    std::vector<std::pair<int, std::pair<std::string, std::vector<std::string>>>> topics;
    bool haveIndex = false;
    std::string indexTitle;
    std::vector<std::string> indexBody;
    while (pos <= text.size()) {
        std::size_t nl = text.find('\n', pos);
        std::string_view line =
            text.substr(pos, nl == std::string_view::npos ? std::string_view::npos : nl - pos);
        // Going one past the end stops the loop after the last line. Text that ends in a line
        // break yields one more empty line, which `finish` drops with the other trailing blanks.
        pos = nl == std::string_view::npos ? text.size() + 1 : nl + 1;
        if (!line.empty() && line.back() == '\r')
            line.remove_suffix(1);
        // "@@" escapes a body line that begins with '@': one '@' is removed and the rest is kept.
        // It is tested before the headers, so "@@topic 5" is the text "@topic 5".
        if (line.rfind("@@", 0) == 0) {
            if (rawBody)
                rawBody->push_back(std::string(line.substr(1)));
            continue;
        }
        // The keyword must end the line or be followed by a blank; "@topics" is therefore ordinary
        // text.
        if (line.rfind("@topic", 0) == 0 &&
            (line.size() == 6 || line[6] == ' ' || line[6] == '\t')) {
            std::string_view rest = Trim(line.substr(6));
            std::size_t sp = rest.find_first_of(" \t");
            int number = 0;
            if (!ParseNumber(rest.substr(0, sp), number)) {
                // With a bad number there is no topic to collect for, so the lines that follow are
                // dropped until the next valid header.
                rawBody = nullptr;
                continue;
            }
            std::string title(sp == std::string_view::npos ? "" : Trim(rest.substr(sp)));
            topics.push_back({number, {title, {}}});
            rawBody = &topics.back().second.second;
            continue;
        }
        if (line.rfind("@index", 0) == 0 &&
            (line.size() == 6 || line[6] == ' ' || line[6] == '\t')) {
            haveIndex = true;
            indexTitle = std::string(Trim(line.substr(6)));
            // A later @index replaces the title and body of an earlier one.
            indexBody.clear();
            rawBody = &indexBody;
            continue;
        }
        if (!line.empty() && line.front() == '#')
            continue;
        if (rawBody)
            rawBody->push_back(std::string(line));
    }
    auto finish = [&](HelpTopic& t, const std::vector<std::string>& lines) {
        std::size_t end = lines.size();
        while (end > 0 && Trim(lines[end - 1]).empty())
            --end;
        for (std::size_t k = 0; k < end; ++k)
            AddBodyLine(t, lines[k], pending);
    };
    // All topics are created before any body is parsed, so the lookups in the next loop add no
    // entries while `pending` holds pointers to topics.
    for (auto& [number, tb] : topics) {
        HelpTopic t;
        t.number = number;
        t.title = tb.first;
        file.topics_[number] = std::move(t);
    }
    for (auto& [number, tb] : topics) {
        HelpTopic& t = file.topics_[number];
        t.body.clear();
        t.links.clear();
        finish(t, tb.second);
    }
    // Without an @index section the first topic in file order, not the one with the lowest number,
    // serves as the index.
    if (!haveIndex && !topics.empty()) {
        file.firstTopic_ = topics.front().first;
    }
    if (haveIndex) {
        file.index_ = HelpTopic{};
        file.index_->number = 0;
        file.index_->title = indexTitle;
        finish(*file.index_, indexBody);
    }
    // "[[N]]" shows the title of topic N.
    for (const PendingTitle& p : pending) {
        HelpLink& link = p.topic->links[p.link];
        const HelpTopic* target = file.Topic(link.topic);
        // A link to an unknown topic shows the number itself.
        std::string title = target ? target->title : std::to_string(link.topic);
        std::string& line = p.topic->body[std::size_t(link.line)];
        line.insert(std::size_t(link.column), title);
        link.length = int(title.size());
        // The inserted title pushes the later links of the same line to the right. In "See [[5]]
        // and [[7]]" the links start at columns 4 and 9; a title "Copy" for topic 5 moves the
        // second to 13. Adjacent links share a column, so the order in `links` decides which of
        // them moves.
        for (HelpLink& other : p.topic->links)
            if (&other != &link && other.line == link.line && other.column >= link.column &&
                &other > &link)
                other.column += int(title.size());
    }
    return file;
}

const HelpTopic* HelpFile::Topic(int number) const {
    auto it = topics_.find(number);
    return it == topics_.end() ? nullptr : &it->second;
}

const HelpTopic* HelpFile::Index() const {
    if (index_)
        return &*index_;
    return firstTopic_ ? Topic(*firstTopic_) : nullptr;
}

// ---- WinHelp

HelpSystem::HelpSystem(const dos::FileSystem& fs, std::string modulePath)
    : fs_(fs), modulePath_(std::move(modulePath)) {}

// Answers the raw bytes of the first candidate that exists, is no directory and can be opened. A
// name with a path is tried only as given; a bare name is also looked for in the two Windows
// directories and last beside the program's module.
std::optional<std::string> HelpSystem::ReadFile(std::string_view file) const {
    std::vector<std::string> candidates;
    std::string name(file);
    if (name.empty() || name.find('?') != std::string::npos || name.find('*') != std::string::npos)
        return std::nullopt;
    candidates.push_back(name);
    if (name.find_first_of("\\:") == std::string::npos) {
        candidates.push_back("C:\\WINDOWS\\" + name);
        candidates.push_back("C:\\WINDOWS\\SYSTEM\\" + name);
        std::size_t cut = modulePath_.find_last_of("\\:");
        // Keeps the separator, so the name can be appended directly.
        if (cut != std::string::npos)
            candidates.push_back(modulePath_.substr(0, cut + 1) + name);
    }
    for (const std::string& c : candidates) {
        if (!fs_.Exists(c) || fs_.IsDirectory(c))
            continue;
        auto host = fs_.HostPath(c);
        if (!host)
            continue;
        std::ifstream in(*host, std::ios::binary);
        if (!in)
            continue;
        std::ostringstream text;
        text << in.rdbuf();
        return text.str();
    }
    return std::nullopt;
}

// Stores the state first and notifies second, so `onChanged` may read the window as it now is.
void HelpSystem::Show(HelpWindow next) {
    window_ = std::move(next);
    if (onChanged)
        onChanged(window_);
}

void HelpSystem::Call(std::string_view file, unsigned command, unsigned long data) {
    if (command == HELP_QUIT) {
        Close();
        return;
    }
    // Starts from an empty state, so the history never holds topic numbers of a file shown before.
    HelpWindow next;
    next.open = true;
    next.file = std::string(file);
    auto text = ReadFile(file);
    if (!text) {
        file_.reset();
        next.error = "Cannot open the help file " + dos::AnsiToUtf8(file) + ".";
        Show(std::move(next));
        return;
    }
    file_ = std::make_shared<HelpFile>(HelpFile::Parse(*text));
    const HelpTopic* topic = nullptr;
    if (command == HELP_CONTEXT) {
        // A missing topic still leaves the file loaded, so ShowIndex works from the error page.
        topic = file_->Topic(int(data));
        if (!topic)
            next.error = "The help file " + dos::AnsiToUtf8(file) + " has no topic " +
                         std::to_string(data) + ".";
    } else {
        // Any command other than HELP_QUIT and HELP_CONTEXT ends up at the index.
        topic = file_->Index();
        if (!topic)
            next.error = "The help file " + dos::AnsiToUtf8(file) + " has no index.";
    }
    if (topic)
        next.topic = *topic;
    Show(std::move(next));
}

HelpWindow HelpSystem::Forward() const {
    // The topic shown now goes into the history; the next one starts at its top.
    HelpWindow next = window_;
    // An error page has no topic and leaves no trace in the history: after a failed jump from
    // topic 3, Back returns to 3.
    if (window_.topic)
        next.history.push_back(window_.topic->number);
    next.scroll = 0;
    next.error.clear();
    next.topic.reset();
    return next;
}

void HelpSystem::ShowTopic(int topic) {
    if (!window_.open || !file_)
        return;
    HelpWindow next = Forward();
    if (const HelpTopic* t = file_->Topic(topic))
        next.topic = *t;
    else
        next.error = "The help file " + dos::AnsiToUtf8(window_.file) + " has no topic " +
                     std::to_string(topic) + ".";
    Show(std::move(next));
}

void HelpSystem::ShowIndex() {
    if (!window_.open || !file_)
        return;
    const HelpTopic* index = file_->Index();
    // Checked before Forward, so a file without an index leaves the window as it is, with no error
    // and no notification.
    if (!index)
        return;
    HelpWindow next = Forward();
    next.topic = *index;
    Show(std::move(next));
}

void HelpSystem::Back() {
    if (!window_.open || !file_ || window_.history.empty())
        return;
    HelpWindow next = window_;
    int number = next.history.back();
    next.history.pop_back();
    next.scroll = 0;
    next.error.clear();
    // The index from an @index section carries number 0, which is how the history refers to it;
    // when the first topic stands in, its own number is stored.
    const HelpTopic* t = number == 0 ? file_->Index() : file_->Topic(number);
    if (t)
        next.topic = *t;
    Show(std::move(next));
}

void HelpSystem::Scroll(int firstLine) {
    if (!window_.open)
        return;
    HelpWindow next = window_;
    // Only the lower end is limited here; the line is not compared with the length of the body.
    next.scroll = std::max(0, firstLine);
    Show(std::move(next));
}

void HelpSystem::Close() {
    file_.reset();
    // The default state replaces topic, history and error together, and the listener is told even
    // if the window was closed already.
    Show(HelpWindow{});
}

}  // namespace win
