#include "text_lines.h"

#include <cstdio>

#include "world.h"

namespace standin {

std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> out;
    std::size_t pos = 0;
    while (pos < text.size()) {
        auto nl = text.find('\n', pos);
        std::string line = text.substr(pos, nl == std::string::npos ? nl : nl - pos);
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        out.push_back(line);
        pos = nl == std::string::npos ? text.size() : nl + 1;
    }
    return out;
}

void PrintLines(const std::string& hostText, const char* indent) {
    for (auto& line : Lines(hostText))
        std::printf("%s%s\r\n", indent, HostToAnsi(line).c_str());
}

}  // namespace standin
