#include "exe_pack.h"
#include "console.h"

#include <cstdio>

#include "args.h"
#include "dos_pack.h"
#include "host_tool.h"
#include "replace_file.h"

namespace standin {

namespace {

int PackerId(ExePacker packer) {
    return packer == ExePacker::kDiet ? 1 : 2;
}

bool HasComName(const std::string& name) {
    return name.size() >= 4 && Upper(name.substr(name.size() - 4)) == ".COM";
}

// Rewrites the file whole or not at all, keeping its mode and time; a read-only file is
// left alone, as DOS refuses to write it.
bool Rewrite(const std::string& shownName, const std::string& hostPath, const std::string& bytes) {
    mode_t mode = ModeOf(hostPath, PlainFileMode());
    if (!(mode & 0200)) {
        Say("%s: read-only, left as it is\r\n", shownName.c_str());
        return false;
    }
    std::string error;
    if (!ReplaceHostFile(hostPath, bytes, mode, HostMtime(hostPath), &error)) {
        Say("%s: cannot write (%s), left as it is\r\n", shownName.c_str(), error.c_str());
        return false;
    }
    return true;
}

}  // namespace

bool CompressFile(ExePacker packer, const std::string& shownName, const std::string& hostPath) {
    auto bytes = ReadHostFile(hostPath);
    if (!bytes) {
        Say("%s: cannot read\r\n", shownName.c_str());
        return false;
    }
    auto kind = ClassifyDosFile(*bytes, packer == ExePacker::kDiet && HasComName(shownName));
    switch (kind) {
        case DosFileKind::kPacked:
        case DosFileKind::kOtherPacked:
            Say("%s: already compressed, left as it is\r\n", shownName.c_str());
            return true;
        case DosFileKind::kHost:
            Say("%s: a program of the host, not a DOS program, left as it is\r\n",
                shownName.c_str());
            return true;
        case DosFileKind::kNotDos:
            if (packer == ExePacker::kLzexe && HasComName(shownName))
                Say("%s: LZEXE takes only EXE programs, left as it is\r\n", shownName.c_str());
            else
                Say("%s: not a DOS program, left as it is\r\n", shownName.c_str());
            return true;
        case DosFileKind::kBadExe:
            Say("%s: its EXE header does not fit the file, left as it is\r\n", shownName.c_str());
            return false;
        case DosFileKind::kExe:
        case DosFileKind::kCom:
            break;
    }
    auto packed = PackDosProgram(*bytes, kind == DosFileKind::kCom, PackerId(packer));
    if (!packed) {
        Say("%s: too large for DOS memory once unpacked, left as it is\r\n", shownName.c_str());
        return true;
    }
    if (packed->size() >= bytes->size()) {
        Say("%s: %zu bytes, would not get smaller, left as it is\r\n", shownName.c_str(),
            bytes->size());
        return true;
    }
    if (!Rewrite(shownName, hostPath, *packed))
        return false;
    Say("%s: %zu -> %zu bytes\r\n", shownName.c_str(), bytes->size(), packed->size());
    return true;
}

bool RestoreFile(ExePacker packer, const std::string& shownName, const std::string& hostPath) {
    auto bytes = ReadHostFile(hostPath);
    if (!bytes) {
        Say("%s: cannot read\r\n", shownName.c_str());
        return false;
    }
    int by = PackerOf(*bytes);
    if (!by && HasPackerStub(*bytes)) {
        Say("%s: damaged, left as it is\r\n", shownName.c_str());
        return false;
    }
    if (by != PackerId(packer)) {
        Say("%s: not compressed by this program\r\n", shownName.c_str());
        return true;
    }
    auto original = UnpackDosProgram(*bytes);
    if (!original) {
        Say("%s: damaged, left as it is\r\n", shownName.c_str());
        return false;
    }
    if (!Rewrite(shownName, hostPath, *original))
        return false;
    Say("%s: %zu -> %zu bytes, restored\r\n", shownName.c_str(), bytes->size(), original->size());
    return true;
}

}  // namespace standin
