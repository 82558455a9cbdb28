#include "settings/program_dir.h"

#include <array>
#include <vector>

#include "settings/kofra.h"

namespace kofra {

namespace {
constexpr std::size_t kCheckBlockSize = 64 * 1024;
}  // namespace

std::string ProgramDirOf(std::string_view exePath, std::string_view currentDir) {
    const auto cut = exePath.rfind('\\');
    if (cut != std::string_view::npos)
        return std::string(exePath.substr(0, cut + 1));
    // The root "C:\" already ends with its backslash.
    std::string dir(currentDir);
    if (dir.empty() || dir.back() != '\\')
        dir += '\\';
    return dir;
}

void DetermineProgramDir(Kofra& k) {
    k.ProgramDir = ProgramDirOf(k.Param(0), k.Fs.GetDir());
}

std::string HelpFilePathOf(std::string_view modulePath) {
    constexpr std::size_t kBuffer = 128;
    // A zero-terminated buffer of 128 bytes, as the module file name call fills it.
    std::array<char, kBuffer + 13> buf{};
    const std::size_t n = modulePath.size() < kBuffer - 1 ? modulePath.size() : kBuffer - 1;
    for (std::size_t i = 0; i < n; ++i)
        buf[i] = modulePath[i];

    std::size_t pos = 1;
    for (std::size_t i = n; i-- > 1;)
        if (buf[i] == '\\' || buf[i] == ':') {
            pos = i + 1;
            break;
        }
    const std::string_view name = pos + 13 <= kBuffer ? kHelpFileName : "?";
    for (std::size_t i = 0; i < name.size(); ++i)
        buf[pos + i] = name[i];
    buf[pos + name.size()] = '\0';
    return std::string(buf.data());
}

void BuildHelpFilePath(Kofra& k) {
    k.HelpFilePath = HelpFilePathOf(k.Param(0));
}

bool CheckOwnExecutable(Kofra& k) {
    auto file = k.Fs.Open(k.Param(0), dos::OpenMode::kRead);
    if (!file)
        return false;
    // The whole file is read once, in blocks; what it holds decides nothing.
    std::vector<char> block(kCheckBlockSize);
    while (file->ReadBlock(block.data(), block.size()) == block.size()) {
    }
    return file->Eof();
}

}  // namespace kofra
