/*
 * Moves whole files between disk and strings without newline translation, cuts and searches texts
 * by line, and builds a minimal DOS program image. The functions share no state, and failures to
 * read show in the return value, not as exceptions or test failures.
 */
#include "support/byte_files.h"

#include <fstream>
#include <sstream>

namespace kofra_test {

void WriteBytes(const std::filesystem::path& path, const std::string& bytes) {
    if (path.has_parent_path())
        std::filesystem::create_directories(path.parent_path());
    // The temporary stream is closed at the end of this statement, so the bytes can be read back
    // once the function returns. Existing content is replaced.
    std::ofstream(path, std::ios::binary) << bytes;
}

std::string ReadBytes(const std::filesystem::path& path) {
    return ReadBytesIf(path).value_or(std::string());
}

std::optional<std::string> ReadBytesIf(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return std::nullopt;
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// "a\r\nb" and "a\r\nb\r\n" both give a and b: a closing CR LF adds no empty line. A lone LF stays
// inside its line.
std::vector<std::string> CrLfLines(const std::string& bytes) {
    std::vector<std::string> out;
    std::size_t start = 0;
    while (start < bytes.size()) {
        const std::size_t end = bytes.find("\r\n", start);
        if (end == std::string::npos) {
            out.push_back(bytes.substr(start));
            break;
        }
        out.push_back(bytes.substr(start, end - start));
        start = end + 2;
    }
    return out;
}

std::vector<std::string> TextLines(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);)
        lines.push_back(line);
    return lines;
}

std::vector<std::string> StartingWith(const std::vector<std::string>& lines,
                                      const std::string& prefix) {
    std::vector<std::string> out;
    for (const auto& l : lines)
        if (l.starts_with(prefix))
            out.push_back(l);
    return out;
}

int FindLine(const std::vector<std::string>& lines, const std::string& line, int from) {
    for (int i = from < 0 ? 0 : from; i < int(lines.size()); ++i)
        if (lines[std::size_t(i)] == line)
            return i;
    return -1;
}

// Fourteen little-endian words make 28 bytes, padded to 32, or two paragraphs. For a 100-byte
// image the file size is 132: 132 bytes on the last page, 1 page, and stack segment (100 + 15) /
// 16 = 7, the first paragraph past the image. The 0x10 extra paragraphs requested are the 256
// bytes below the initial stack pointer 0x100.
std::string DosExe(const std::string& image) {
    std::string h;
    std::size_t size = 32 + image.size();
    for (std::size_t v :
         {std::size_t(0x5A4D), size % 512, (size + 511) / 512, std::size_t(0), std::size_t(2),
          std::size_t(0x10), std::size_t(0xFFFF), (image.size() + 15) / 16, std::size_t(0x100),
          std::size_t(0), std::size_t(0), std::size_t(0), std::size_t(0x1C), std::size_t(0)})
        for (int i = 0; i < 2; ++i)
            h += char((v >> (8 * i)) & 0xFF);
    h.resize(32, '\0');
    return h + image;
}

}  // namespace kofra_test
