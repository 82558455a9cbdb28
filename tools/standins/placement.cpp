#include "placement.h"

#include <algorithm>
#include <cstdio>

#include "args.h"
#include "file_select.h"
#include "replace_file.h"
#include "world.h"

namespace standin {

namespace fs = std::filesystem;

bool HasControl(std::string_view name) {
    return std::any_of(name.begin(), name.end(),
                       [](char c) { return static_cast<unsigned char>(c) < 0x20 || c == 0x7F; });
}

std::string Shown(std::string_view name) {
    std::string out(name);
    for (char& c : out)
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F)
            c = '?';
    return out;
}

namespace {

// The entry of `dir` whose name equals `name` as DOS compares names, else `dir / name`.
fs::path FindEntry(const fs::path& dir, const fs::path& name) {
    std::error_code ec;
    fs::path exact = dir / name;
    if (fs::exists(fs::symlink_status(exact, ec)))
        return exact;
    std::string wanted = Upper(name.string());
    for (auto& e : fs::directory_iterator(dir, ec))
        if (Upper(e.path().filename().string()) == wanted)
            return e.path();
    return exact;
}

}  // namespace

Extractor::Extractor(const dos::FileSystem* fs, fs::path target, bool withPaths, const char* verb)
    : fs_(fs), target_(std::move(target)), withPaths_(withPaths), verb_(verb) {}

std::string Extractor::DosName(const fs::path& dest) const {
    if (fs_)
        if (auto dos = fs_->DosPath(dest))
            return *dos;
    return HostToAnsi(dest.lexically_relative(target_).string());
}

std::optional<fs::path> Extractor::Destination(std::string_view member) {
    if (HasControl(member)) {
        Fail(member, "the name holds control characters");
        return std::nullopt;
    }
    auto parts = SafeComponents(member);
    if (parts.empty()) {
        Fail(member, "no name is left of it");
        return std::nullopt;
    }
    if (!withPaths_)
        parts.erase(parts.begin(), parts.end() - 1);
    std::error_code ec;
    if (!fs::exists(target_, ec))
        fs::create_directories(target_, ec);
    fs::path at = target_;
    for (std::size_t i = 0; i < parts.size(); ++i) {
        at = FindEntry(at, AnsiToHost(parts[i]));
        auto st = fs::symlink_status(at, ec);
        if (fs::is_symlink(st)) {
            Fail(member, "no plain place for it: " + DosName(at) + " is a link");
            return std::nullopt;
        }
        if (i + 1 == parts.size())
            break;
        if (!fs::exists(st)) {
            fs::create_directory(at, ec);
            if (ec) {
                Fail(member,
                     "cannot make the directory " + DosName(at) + " (" + ec.message() + ")");
                return std::nullopt;
            }
        } else if (!fs::is_directory(st)) {
            Fail(member, "no plain place for it: " + DosName(at) + " is a file");
            return std::nullopt;
        }
    }
    auto st = fs::symlink_status(at, ec);
    if (fs::is_directory(st)) {
        Fail(member, "a directory " + DosName(at) + " exists");
        return std::nullopt;
    }
    return at;
}

std::string Extractor::WriteError(const fs::path& dest, const std::string& error,
                                  bool existed) const {
    return "cannot write " + DosName(dest) + " (" + error + ")" +
           (existed ? ", the old file is kept" : "");
}

bool Extractor::Place(std::string_view member, const fs::path& dest, const fs::path& scratch,
                      std::int64_t mtime) {
    std::error_code ec;
    bool existed = fs::exists(fs::symlink_status(dest, ec));
    std::string error;
    if (!PutInPlace(scratch, dest, PlainFileMode(), mtime, &error)) {
        Fail(member, WriteError(dest, error, existed));
        return false;
    }
    Done(member, dest);
    return true;
}

bool Extractor::Write(std::string_view member, const fs::path& dest, std::string_view bytes,
                      std::int64_t mtime) {
    std::error_code ec;
    bool existed = fs::exists(fs::symlink_status(dest, ec));
    std::string error;
    if (!ReplaceHostFile(dest, bytes, PlainFileMode(), mtime, &error)) {
        Fail(member, WriteError(dest, error, existed));
        return false;
    }
    Done(member, dest);
    return true;
}

void Extractor::Done(std::string_view member, const fs::path& dest) {
    std::string shown = withPaths_ ? Shown(member) : HostToAnsi(dest.filename().string());
    for (char& c : shown)
        if (c == '/')
            c = '\\';
    std::printf("  %s %s\r\n", verb_, shown.c_str());
    ++placed_;
}

void Extractor::Fail(std::string_view member, const std::string& why) {
    std::string shown = Shown(member);
    for (char& c : shown)
        if (c == '/')
            c = '\\';
    std::printf("  Not extracted: %s: %s\r\n", shown.c_str(), why.c_str());
    ++failed_;
}

int PlaceExtracted(const fs::path& staging, const fs::path& target,
                   const std::vector<std::string>& fileSpecs, bool withPaths, const char* verb,
                   int* failed) {
    std::error_code ec;
    std::vector<fs::path> files;
    for (auto it = fs::recursive_directory_iterator(staging, ec);
         !ec && it != fs::recursive_directory_iterator(); it.increment(ec)) {
        if (it->is_regular_file(ec) && !it->is_symlink(ec))
            files.push_back(it->path());
    }
    std::sort(files.begin(), files.end());
    Extractor out(nullptr, target, withPaths, verb);
    for (auto& file : files) {
        std::string member = HostToAnsi(file.lexically_relative(staging).generic_string());
        for (char& c : member)
            if (c == '/')
                c = '\\';
        if (!SpecMatches(fileSpecs, member))
            continue;
        if (auto dest = out.Destination(member))
            out.Place(member, *dest, file, 0);
    }
    if (failed)
        *failed = out.Failed();
    return out.Placed();
}

}  // namespace standin
