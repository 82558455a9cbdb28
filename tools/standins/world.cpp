#include "world.h"

#include <cstdio>
#include <ctime>

#include "platform/dos/codepage.h"
#include "platform/dos/environment.h"

namespace standin {

std::optional<World> World::Load(std::string_view program) {
    auto fs = dos::FileSystem::FromEnvironment();
    if (!fs) {
        // A string_view need not end in a null, so its length goes along as the precision, which
        // must be an int.
        std::fprintf(
            stderr,
            "%.*s: no DOS world in the environment (KOFRA_DRIVE_x missing, or a KOFRA_CWD gone)\n",
            int(program.size()), program.data());
        return std::nullopt;
    }
    return World{std::move(*fs), dos::DosEnvironmentFromHost()};
}

// An unset variable and one set to nothing both give an empty string.
std::string World::Var(const std::string& name) const {
    auto it = env.find(name);
    return it == env.end() ? std::string() : it->second;
}

std::string DosName(std::string_view path) {
    // The colon counts as well, so "D:X.ZIP" gives "X.ZIP".
    auto pos = path.find_last_of("\\:");
    return std::string(pos == std::string_view::npos ? path : path.substr(pos + 1));
}

std::string DosDir(std::string_view path) {
    auto pos = path.find_last_of('\\');
    return std::string(pos == std::string_view::npos ? std::string_view() : path.substr(0, pos));
}

std::string DosStem(std::string_view name) {
    // Cuts at the first dot: "A.B.C" gives "A".
    auto pos = name.find('.');
    return std::string(pos == std::string_view::npos ? name : name.substr(0, pos));
}

bool HasExtension(std::string_view path) {
    // Only the last component counts: "C:\A.B\X" has no extension.
    return DosName(path).find('.') != std::string::npos;
}

std::string WithExtension(std::string_view path, std::string_view ext) {
    std::string dir = DosDir(path);
    std::string name = DosStem(DosName(path)) + std::string(ext);
    return dir.empty() && path.find(':') == std::string_view::npos ? name : dir + "\\" + name;
}

bool LooksLikeDirectory(std::string_view word) {
    if (word.empty())
        return false;
    if (word.back() == '\\')
        return true;
    return word.size() == 2 && word[1] == ':';
}

std::optional<ArchivePath> ResolveArchive(const dos::FileSystem& fs, std::string_view name,
                                          std::string_view defaultExt) {
    std::string withExt(name);
    if (!HasExtension(withExt))
        withExt += defaultExt;
    auto full = fs.FullPath(withExt);
    if (!full)
        return std::nullopt;
    auto host = fs.HostPath(*full);
    if (!host)
        return std::nullopt;
    return ArchivePath{*full, *host};
}

std::optional<std::string> FindOnDosPath(const dos::FileSystem& fs, std::string_view path,
                                         std::string_view programName) {
    std::size_t start = 0;
    // The last entry ends at path.size(), which leaves start one past it and stops the loop; an
    // empty path takes one round and finds nothing.
    while (start <= path.size()) {
        auto end = path.find(';', start);
        if (end == std::string_view::npos)
            end = path.size();
        std::string dir(path.substr(start, end - start));
        start = end + 1;
        while (!dir.empty() && dir.front() == ' ')
            dir.erase(dir.begin());
        while (!dir.empty() && dir.back() == ' ')
            dir.pop_back();
        if (dir.empty())
            continue;
        if (dir.back() != '\\')
            dir += '\\';
        std::string candidate = dir + std::string(programName);
        // The first entry holding the program wins; a directory of that name is passed over.
        if (fs.Exists(candidate) && !fs.IsDirectory(candidate)) {
            if (auto full = fs.FullPath(candidate))
                return full;
        }
    }
    return std::nullopt;
}

std::uint32_t ToDosTime(std::int64_t unixTime) {
    std::time_t t = std::time_t(unixTime);
    std::tm tm{};
    localtime_r(&t, &tm);
    // The year field counts from 1980 and cannot go below it, so earlier times become 1980-01-01
    // 00:00:00, packed as 0x00210000.
    if (tm.tm_year < 80) {
        tm.tm_year = 80;
        tm.tm_mon = 0;
        tm.tm_mday = 1;
        tm.tm_hour = tm.tm_min = tm.tm_sec = 0;
    }
    std::uint32_t date =
        std::uint32_t(((tm.tm_year - 80) << 9) | ((tm.tm_mon + 1) << 5) | tm.tm_mday);
    // Seconds are kept in steps of two: 59 is stored as 29 and comes back from FromDosTime as 58.
    std::uint32_t time = std::uint32_t((tm.tm_hour << 11) | (tm.tm_min << 5) | (tm.tm_sec / 2));
    return (date << 16) | time;
}

std::int64_t FromDosTime(std::uint32_t dosTime) {
    std::tm tm{};
    std::uint32_t date = dosTime >> 16, time = dosTime & 0xFFFF;
    tm.tm_year = int((date >> 9) & 0x7F) + 80;
    tm.tm_mon = int((date >> 5) & 0x0F) - 1;
    tm.tm_mday = int(date & 0x1F);
    tm.tm_hour = int(time >> 11);
    tm.tm_min = int((time >> 5) & 0x3F);
    tm.tm_sec = int((time & 0x1F) * 2);
    // Lets mktime find out whether summer time held at that date; zero would claim standard time
    // all year.
    tm.tm_isdst = -1;
    return std::int64_t(std::mktime(&tm));
}

std::string FormatTime(std::int64_t unixTime) {
    std::time_t t = std::time_t(unixTime);
    std::tm tm{};
    localtime_r(&t, &tm);
    char buf[32];
    std::snprintf(buf, sizeof buf, "%02d-%02d-%02d %02d:%02d:%02d", tm.tm_year % 100, tm.tm_mon + 1,
                  tm.tm_mday, tm.tm_hour, tm.tm_min, tm.tm_sec);
    return buf;
}

std::string HostToAnsi(std::string_view utf8) {
    if (auto ansi = dos::Utf8ToAnsi(utf8))
        return *ansi;
    // Reached only when the text did not convert as a whole. DecodeUtf8 moves i on, and what does
    // not decode or has no ANSI code becomes '?'.
    std::string out;
    std::size_t i = 0;
    while (i < utf8.size()) {
        char32_t cp = dos::DecodeUtf8(utf8, i);
        int b = cp == 0xFFFFFFFF ? -1 : dos::CodePointToAnsi(cp);
        out += b < 0 ? '?' : char(b);
    }
    return out;
}

std::string AnsiToHost(std::string_view ansi) {
    return dos::AnsiToUtf8(ansi);
}

}  // namespace standin
