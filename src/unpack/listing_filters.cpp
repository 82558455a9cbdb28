#include "unpack/listing_filters.h"

#include <initializer_list>
#include <string_view>

#include "platform/dos/dos.h"

namespace kofra {

namespace {

// A line shorter than the marker never begins with it.
bool BeginsWith(const std::string& line, std::string_view marker) {
    return line.size() >= marker.size() && line.compare(0, marker.size(), marker) == 0;
}

// The rule of LHARC, LHA and SQZ: every line that is not empty, is not indented and
// begins with none of the markers is a name.
std::vector<std::string> KeepUnmarkedLines(const std::vector<std::string>& lines,
                                           std::initializer_list<std::string_view> markers) {
    std::vector<std::string> names;
    for (const std::string& line : lines) {
        if (line.empty() || line[0] == ' ')
            continue;
        bool marked = false;
        for (std::string_view marker : markers)
            marked = marked || BeginsWith(line, marker);
        if (!marked)
            names.push_back(line);
    }
    return names;
}

// Where the name of an ARJ member line begins: after the member number and its ")",
// however wide the number is ("001)", "1000)"). A line that does not begin with a number
// keeps the cut after four characters.
std::size_t ArjNameStart(const std::string& line) {
    constexpr std::size_t kNumberWidth = 4;
    std::size_t digits = 0;
    while (digits < line.size() && line[digits] >= '0' && line[digits] <= '9')
        ++digits;
    if (digits > 0 && digits < line.size() && line[digits] == ')')
        return digits + 1;
    return kNumberWidth;
}

}  // namespace

std::vector<std::string> ArjListingFilter(const std::vector<std::string>& lines) {
    constexpr std::string_view kSeparator = "------";
    std::vector<std::string> names;
    std::size_t i = 0;
    while (i < lines.size() && !BeginsWith(lines[i], kSeparator))
        ++i;
    // The line after the separator; the file's last line ends the scan unexamined.
    for (++i; i + 1 < lines.size(); ++i) {
        const std::string& line = lines[i];
        if (BeginsWith(line, kSeparator))
            break;
        if (line.empty() || line[0] == ' ')
            continue;
        const std::size_t start = ArjNameStart(line);
        names.push_back(line.size() > start ? line.substr(start) : std::string());
    }
    return names;
}

std::vector<std::string> LharcListingFilter(const std::vector<std::string>& lines) {
    return KeepUnmarkedLines(lines, {"------", "Listing of archive :"});
}

std::vector<std::string> SqzListingFilter(const std::vector<std::string>& lines) {
    return KeepUnmarkedLines(lines, {"======", "Processing", "SQZ -- Squeeze"});
}

std::vector<std::string> ReadListingLines(dos::File& file) {
    std::vector<std::string> lines;
    std::string line;
    while (file.ReadLine(line, kListingLineLength))
        lines.push_back(line);
    return lines;
}

}  // namespace kofra
