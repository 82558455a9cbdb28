// Archives made by other programs (tests/fixtures/foreign, with their sources and licences
// in SOURCES.md): each is listed and extracted whole through the stand-in, as the program's
// batches do it, and extracted by the reference tool (unzip, arj, lhasa). A row expects the
// same files with the same bytes, or names the reasons the stand-in gives for what it
// leaves out; whatever the stand-in does extract always has the reference's bytes.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <filesystem>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "host_tool.h"
#include "platform/dos/codepage.h"
#include "standin_world.h"

namespace standin_test {
namespace {

namespace fs = std::filesystem;

enum class Format { kZip, kArj, kLzh };

// Why a stand-in leaves a member out, by a word its message holds.
enum Reason : unsigned {
    kEncrypted = 1,  // "encrypted"
    kMethod = 2,     // "method": a method the back-end lacks, named
    kLink = 4,       // "link"
    kName = 8,       // "name": a name the DOS world cannot show, or none left
    kDamaged = 16,   // "damaged"
    kNewer = 32,     // "version": marked as needing a newer version
    // One path named as a file and as a directory: "a directory D:\X exists" where the file
    // goes, or "D:\X is a file" where the directory goes, whichever comes first.
    kClash = 64,
    kAny = 128,  // refused for any reason: the reference tool cannot extract it either
    // Not a refusal: the stand-in drops ".." parts of names where lhasa resolves them, so
    // the same files with the same bytes land under other directories.
    kOwnPaths = 256,
};

struct Row {
    const char* path;  // below tests/fixtures/foreign
    unsigned reasons;  // 0: the same files and bytes as the reference tool
    // Where the reference tool misreads `path`: an archive of the same files that it reads
    // right, whose extraction is compared instead.
    const char* reference = nullptr;
};

// Rows without a reason: the stand-in lists the files alone (no directory entries, no
// links), extracts them and the empty directories with exit code 0, as the reference tool
// does. Rows with reasons: the stand-in names each reason, exits non-zero and extracts
// nothing the reference tool made otherwise.
// clang-format off
const Row kRows[] = {
    {"arj/here/garbled.arj", kEncrypted},  // garbled with a password
    {"arj/here/longnames.arj", 0},
    {"arj/here/method1.arj", 0},
    {"arj/here/method4.arj", 0},
    {"arj/here/stored.arj", 0},
    {"arj/here/maximum.arj", 0},
    {"arj/here/method2.arj", 0},
    {"arj/here/method3.arj", 0},
    {"arj/here/samename.arj", 0},
    {"arj/here/volumes.arj", 0},
    {"arj/unarc-rs/license_crypted.arj", kEncrypted},
    {"arj/unarc-rs/method1.arj", 0},
    {"arj/unarc-rs/method2.arj", 0},
    {"arj/unarc-rs/method3.arj", 0},
    {"arj/unarc-rs/method4.arj", 0},
    {"arj/unarc-rs/multi/test_file.arj", 0},  // three volumes
    {"arj/unarc-rs/stored.arj", 0},
    {"arj/unarc-rs/wrongcrc32.arj", kDamaged},
    {"lzh/lhasa/explzh_723/h2_lh7.lzh", 0},
    {"lzh/lhasa/explzh_723/h2_subdir.lzh", 0},
    {"lzh/lhasa/lengths/lh1-0.lzh", 0},
    {"lzh/lhasa/lengths/lh1-1.lzh", 0},
    {"lzh/lhasa/lengths/lh1-64k.lzh", 0},
    {"lzh/lhasa/lh2_222/eas.lzh", 0},
    {"lzh/lhasa/lh2_222/lh5.lzh", 0},
    {"lzh/lhasa/lh2_222/readonly.lzh", 0},
    {"lzh/lhasa/lh2_222/subdir.lzh", 0},
    {"lzh/lhasa/lha213/lh0.lzh", 0},
    {"lzh/lhasa/lha213/lh5.lzh", 0},
    {"lzh/lhasa/lha213/subdir.lzh", 0},
    {"lzh/lhasa/lha255e/lh5.lzh", 0},
    {"lzh/lhasa/lha255e/subdir.lzh", 0},
    {"lzh/lhasa/lha_amiga_122/level0.lzh", 0},
    {"lzh/lhasa/lha_amiga_122/level1.lzh", 0},
    {"lzh/lhasa/lha_amiga_122/level2.lzh", 0},
    {"lzh/lhasa/lha_amiga_122/lh0_dirs_bug.lzh", kDamaged},  // lhasa stops silently where it cannot read on
    {"lzh/lhasa/lha_amiga_122/lh1.lzh", 0},
    {"lzh/lhasa/lha_amiga_122/lh4.lzh", 0},
    {"lzh/lhasa/lha_amiga_122/subdir.lzh", 0},
    {"lzh/lhasa/lha_amiga_212/level1.lzh", 0},
    {"lzh/lhasa/lha_amiga_212/lh6.lzh", 0},
    {"lzh/lhasa/lha_os2_208/h3_lfn.lzh", 0},
    {"lzh/lhasa/lha_os2_208/h3_lh0.lzh", 0},
    {"lzh/lhasa/lha_os2_208/h3_lh5.lzh", 0},
    {"lzh/lhasa/lha_os2_208/h3_subdir.lzh", 0},
    {"lzh/lhasa/lha_os2_208/lfn.lzh", 0},
    {"lzh/lhasa/lha_os2_208/lh1.lzh", 0},
    {"lzh/lhasa/lha_os9_211c/h0_lh1.lzh", 0},
    {"lzh/lhasa/lha_os9_211c/h1_lh1.lzh", 0},
    {"lzh/lhasa/lha_os9_211c/h2_lh0.lzh", 0},
    {"lzh/lhasa/lha_os9_211c/h2_subdir.lzh", 0},
    {"lzh/lhasa/lha_osk_201/h0_lh5.lzh", 0},
    {"lzh/lhasa/lha_osk_201/h2_lh5.lzh", 0},
    {"lzh/lhasa/lha_osk_201/h2_subdir.lzh", 0},
    {"lzh/lhasa/lha_unix114i/h0_symlink.lzh", kLink},  // a link alone
    {"lzh/lhasa/lha_unix114i/h1_subdir.lzh", 0},
    {"lzh/lhasa/lha_unix114i/h2_lh6.lzh", 0},
    {"lzh/lhasa/lha_unix114i/h2_lh7.lzh", 0},
    {"lzh/lhasa/lha_unix114i/h2_symlink.lzh", kLink},  // a link alone
    {"lzh/lhasa/lha_x68k_213/h2_lh5.lzh", 0},
    {"lzh/lhasa/lharc113/lh0.lzh", 0},
    {"lzh/lhasa/lharc113/lh1.lzh", 0},
    {"lzh/lhasa/lharc113/subdir.lzh", 0},
    {"lzh/lhasa/lharc_atari_313a/h1_lh5.lzh", 0},
    {"lzh/lhasa/lharc_atari_313a/h2_lh5.lzh", 0},
    {"lzh/lhasa/lhark04d/lh5.lzh", 0},
    // LHARK's own -lh7-, which Debian's lhasa 0.3.1 decodes as LHA's -lh7- (a CRC error, a
    // file of other bytes); the stand-in decodes it, the CRC holds, and the bytes are those
    // LHARK's -lh5- archive of the same file gives.
    {"lzh/lhasa/lhark04d/lh7.lzh", 0, "lzh/lhasa/lhark04d/lh5.lzh"},
    {"lzh/lhasa/lhmelt_16536/h1_lh5.lzh", 0},
    {"lzh/lhasa/lhmelt_16536/h2_subdir.lzh", 0},
    {"lzh/lhasa/maclha_224/l0_lh1.lzh", 0},
    {"lzh/lhasa/maclha_224/l1_lh5.lzh", 0},
    {"lzh/lhasa/maclha_224/l2_full_subdir.lzh", 0},
    {"lzh/lhasa/maclha_224/l2_lh5.lzh", 0},
    {"lzh/lhasa/morphos_lha_2717/h1_metadata.lzh", 0},
    {"lzh/lhasa/morphos_lha_2717/h2_lh5.lzh", 0},
    {"lzh/lhasa/morphos_lha_2717/h2_subdir.lzh", 0},
    {"lzh/lhasa/regression/abspath.lzh", 0},
    {"lzh/lhasa/regression/badterm.lzh", kName},  // terminal escapes in the name
    {"lzh/lhasa/regression/dir.lzh", 0},
    {"lzh/lhasa/regression/dotdot.lzh", kOwnPaths},  // ".." in the names
    {"lzh/lhasa/regression/multiple.lzh", 0},
    {"lzh/lhasa/regression/symlink1.lzh", kLink},  // a file and a link to it
    {"lzh/lhasa/regression/truncated.lzh", kDamaged},  // cut short
    {"lzh/lhasa/regression/unixsep.lzh", 0},
    {"lzh/lhasa/tascal_lha_051h/lh5.lzh", 0},
    {"lzh/lhasa/unlha32/lh2.lzh", kAny},  // -lh2-, which lhasa 0.3.1 does not decode
    {"lzh/lhasa/unlha32/lh3.lzh", kAny},  // -lh3-, which lhasa 0.3.1 does not decode
    {"lzh/libarchive/read_format_lha_bugfix_0.lzh", 0},
    {"lzh/libarchive/read_format_lha_filename_cp932.lzh", kName},  // Shift-JIS names, not all of them in ANSI
    {"lzh/libarchive/read_format_lha_header0.lzh", kLink},  // two links beside the files
    {"lzh/libarchive/read_format_lha_header1.lzh", kLink},
    {"lzh/libarchive/read_format_lha_header2.lzh", kLink},
    {"lzh/libarchive/read_format_lha_header3.lzh", 0},
    {"lzh/libarchive/read_format_lha_lh0.lzh", kLink},
    {"lzh/libarchive/read_format_lha_lh6.lzh", kLink},
    {"lzh/libarchive/read_format_lha_lh7.lzh", kLink},
    {"lzh/libarchive/read_format_lha_symlink_missing_target.lzh", kDamaged},  // as above
    {"lzh/libarchive/read_format_lha_withjunk.lzh", kLink},  // links, and junk after the archive
    {"zip/here/bzip2.zip", 0},
    {"zip/here/deflate.zip", 0},
    {"zip/here/emptydir.zip", 0},
    {"zip/here/encrypted.zip", kEncrypted},
    {"zip/here/longnames.zip", 0},
    {"zip/here/split.zip", 0},
    {"zip/here/stdin.zip", 0},
    {"zip/here/stored.zip", 0},
    {"zip/here/symlink.zip", kLink},
    {"zip/libarchive/compat_zip_1.zip", 0},
    {"zip/libarchive/compat_zip_2.zip", 0},
    {"zip/libarchive/compat_zip_3.zip", 0},
    {"zip/libarchive/compat_zip_4.zip", 0},
    {"zip/libarchive/compat_zip_6.zip", 0},
    {"zip/libarchive/compat_zip_8.zip", 0},
    {"zip/libarchive/read_format_zip.zip", kDamaged},  // file2 with a wrong CRC
    {"zip/libarchive/read_format_zip_7075_utf8_paths.zip", 0},
    {"zip/libarchive/read_format_zip_7z_lzma.zip", kLink | kMethod},  // a link and LZMA
    {"zip/libarchive/read_format_zip_bzip2.zipx", 0},
    {"zip/libarchive/read_format_zip_comment_stored_1.zip", 0},
    {"zip/libarchive/read_format_zip_encryption_data.zip", kEncrypted},
    // The central directory encrypted as well (strong encryption, masked local headers):
    // unzip finds no directory; the stand-in says the archive is encrypted.
    {"zip/libarchive/read_format_zip_encryption_header.zip", kEncrypted},
    {"zip/libarchive/read_format_zip_encryption_partially.zip", kEncrypted},  // one of two encrypted
    {"zip/libarchive/read_format_zip_extra_padding.zip", kDamaged},  // no directory unzip finds
    {"zip/libarchive/read_format_zip_filename_cp866.zip", 0},
    {"zip/libarchive/read_format_zip_filename_cp932.zip", kName},  // Shift-JIS names, not all of them in ANSI
    {"zip/libarchive/read_format_zip_filename_koi8r.zip", kName},  // KOI8-R names, not in ANSI
    {"zip/libarchive/read_format_zip_filename_utf8_jp.zip", kName},  // Japanese names
    {"zip/libarchive/read_format_zip_filename_utf8_ru.zip", kName},  // Cyrillic names
    {"zip/libarchive/read_format_zip_high_compression.zip", 0},
    {"zip/libarchive/read_format_zip_length_at_end.zip", 0},
    {"zip/libarchive/read_format_zip_lzma.zipx", kMethod},  // LZMA
    {"zip/libarchive/read_format_zip_mac_metadata.zip", 0},
    {"zip/libarchive/read_format_zip_malformed1.zip", kDamaged},
    // DEF as a file and DEF/FOO below it: the file is extracted first and stands where the
    // directory would ("D:\ZIEL\DEF is a file"); unzip keeps the file too.
    {"zip/libarchive/read_format_zip_msdos.zip", kClash},
    {"zip/libarchive/read_format_zip_nested.zip", 0},
    {"zip/libarchive/read_format_zip_nofiletype.zip", 0},
    {"zip/libarchive/read_format_zip_padded1.zip", 0},
    {"zip/libarchive/read_format_zip_pkware_unix.zip", 0},
    {"zip/libarchive/read_format_zip_ppmd8.zipx", kMethod},  // PPMd
    {"zip/libarchive/read_format_zip_size_exceeds_declared_deflate.zip", kDamaged},  // more bytes than declared
    {"zip/libarchive/read_format_zip_symlink.zip", kLink},
    {"zip/libarchive/read_format_zip_traditional_encryption_data.zip", kEncrypted},
    {"zip/libarchive/read_format_zip_ux.zip", 0},
    {"zip/libarchive/read_format_zip_winzip_aes128.zip", kEncrypted},  // WinZip AES
    {"zip/libarchive/read_format_zip_with_invalid_traditional_eocd.zip", 0},
    {"zip/libarchive/read_format_zip_xz_multi.zipx", kMethod},  // XZ
    {"zip/libarchive/read_format_zip_zip64a.zip", 0},
    {"zip/libarchive/read_format_zip_zip64b.zip", 0},
    {"zip/libarchive/read_format_zip_zstd.zipx", kMethod},  // zstd
    {"zip/zip2/aes_archive.zip", kEncrypted},  // WinZip AES
    {"zip/zip2/chinese.zip", kName},  // a Chinese name
    {"zip/zip2/comment_garbage.zip", kAny},
    {"zip/zip2/data_descriptor.zip", 0},
    {"zip/zip2/deflate64_issue_25.zip", kAny},  // Deflate64, cut short
    {"zip/zip2/extended_timestamp.zip", 0},
    {"zip/zip2/extended_timestamp_bad.zip", 0},
    {"zip/zip2/files_and_dirs.zip", 0},
    {"zip/zip2/ignore_encryption_flag.zip", kEncrypted},
    {"zip/zip2/invalid_offset.zip", kDamaged},
    {"zip/zip2/invalid_offset2.zip", kDamaged},
    {"zip/zip2/legacy/implode.zip", 0},
    {"zip/zip2/legacy/reduce.zip", kMethod},  // reduced
    {"zip/zip2/legacy/shrink.zip", 0},
    {"zip/zip2/linux-7z.zip", kName},  // a Chinese name
    {"zip/zip2/mimetype.zip", 0},
    {"zip/zip2/misaligned_comment.zip", kAny},
    {"zip/zip2/non_utf8.zip", kName},  // names not in ANSI
    {"zip/zip2/ntfs.zip", 0},
    {"zip/zip2/ppmd.zip", kMethod},  // PPMd
    {"zip/zip2/symlink.zip", kLink},
    {"zip/zip2/windows-7zip.zip", kName},  // a Chinese name in the Unicode path field
    {"zip/zip2/xz.zip", kMethod},  // XZ
    // Zip64 written from a pipe behind 14 bytes of junk, which move the Zip64 end record from
    // where its locator says. Its one member is named "-": the stand-in lists and extracts it
    // (it writes no batch line); the program's pick list leaves such a name out.
    {"zip/zip2/zip64_demo.zip", 0},
    {"zip/zip2/zip64_magic_in_filename_1.zip", kName},  // control characters
    {"zip/zip2/zip64_magic_in_filename_2.zip", kName},
    {"zip/zip2/zip64_magic_in_filename_3.zip", kName},
    {"zip/zip2/zip64_magic_in_filename_4.zip", kName},
    {"zip/zip2/zip64_magic_in_filename_5.zip", kName},
};
// clang-format on

Format FormatOf(const std::string& path) {
    if (path.starts_with("zip/"))
        return Format::kZip;
    if (path.starts_with("arj/"))
        return Format::kArj;
    return Format::kLzh;
}

const char* ExtensionOf(Format f) {
    return f == Format::kZip ? "ZIP" : f == Format::kArj ? "ARJ" : "LZH";
}

// The other parts of a split archive: split.z01 beside split.zip, volumes.a01 beside
// volumes.arj.
std::vector<fs::path> PartsOf(const fs::path& archive) {
    std::vector<fs::path> parts;
    const std::string stem = archive.stem().string();
    const char letter = archive.extension() == ".arj" ? 'a' : 'z';
    for (int i = 1; i < 100; ++i) {
        char ext[8];
        std::snprintf(ext, sizeof ext, ".%c%02d", letter, i);
        fs::path part = archive.parent_path() / (stem + ext);
        if (!fs::exists(part))
            break;
        parts.push_back(part);
    }
    return parts;
}

// A name as both sides may write it: '/' between directories, letters in lower case
// (lhasa writes DOS names in lower case, the stand-ins in upper case).
std::string Folded(const std::string& utf8) {
    std::string out;
    for (std::size_t i = 0; i < utf8.size(); ++i) {
        unsigned char c = static_cast<unsigned char>(utf8[i]);
        if (c == '\\')
            c = '/';
        if (c < 0x80) {
            out += static_cast<char>(std::tolower(c));
        } else if (c == 0xC3 && i + 1 < utf8.size()) {
            // The capitals of Latin-1 (À to Þ, not ×) become their small letters.
            unsigned char d = static_cast<unsigned char>(utf8[++i]);
            if (d >= 0x80 && d <= 0x9E && d != 0x97)
                d = static_cast<unsigned char>(d + 0x20);
            out += static_cast<char>(c);
            out += static_cast<char>(d);
        } else {
            out += static_cast<char>(c);
        }
    }
    return out;
}

bool ValidUtf8(const std::string& s) {
    for (std::size_t i = 0; i < s.size();) {
        const unsigned char c = static_cast<unsigned char>(s[i]);
        const std::size_t n = c < 0x80         ? 1
                              : (c >> 5) == 6  ? 2
                              : (c >> 4) == 14 ? 3
                              : (c >> 3) == 30 ? 4
                                               : 0;
        if (n == 0 || i + n > s.size())
            return false;
        for (std::size_t k = 1; k < n; ++k)
            if ((static_cast<unsigned char>(s[i + k]) >> 6) != 2)
                return false;
        i += n;
    }
    return true;
}

std::string Latin1ToUtf8(const std::string& s) {
    std::string out;
    for (char ch : s) {
        const unsigned char c = static_cast<unsigned char>(ch);
        if (c < 0x80) {
            out += ch;
        } else {
            out += static_cast<char>(0xC0 | (c >> 6));
            out += static_cast<char>(0x80 | (c & 0x3F));
        }
    }
    return out;
}

// A listed name as extraction places it: no root, no "." or ".." parts.
std::string Placed(const std::string& folded) {
    std::string out;
    std::size_t from = 0;
    while (from <= folded.size()) {
        std::size_t cut = folded.find('/', from);
        if (cut == std::string::npos)
            cut = folded.size();
        const std::string part = folded.substr(from, cut - from);
        if (!part.empty() && part != "." && part != "..")
            out += (out.empty() ? "" : "/") + part;
        from = cut + 1;
    }
    return out;
}

// The regular files below `dir` with their bytes, and its empty directories ("NAME/"),
// by relative host path. Links are no files here.
std::map<std::string, std::string> Tree(const fs::path& dir) {
    std::map<std::string, std::string> out;
    std::error_code ec;
    for (auto it = fs::recursive_directory_iterator(dir, ec);
         !ec && it != fs::recursive_directory_iterator(); it.increment(ec)) {
        const auto status = it->symlink_status(ec);
        const std::string name = it->path().lexically_relative(dir).generic_string();
        if (fs::is_regular_file(status)) {
            auto bytes = standin::ReadHostFile(it->path());
            out[name] = bytes ? *bytes : "<unreadable>";
        } else if (fs::is_directory(status) && fs::is_empty(it->path(), ec)) {
            out[name + "/"] = "";
        }
    }
    return out;
}

int Host(const std::vector<std::string>& args, const fs::path& cwd) {
    // unzip reads the Unicode path field only in a UTF-8 locale.
    standin::ToolCall call{args, cwd, {}, true, {{"LC_ALL", "C.UTF-8"}}, std::uint64_t(1) << 30,
                           {}};
    return standin::RunTool(call).exitCode;
}

// The reference tool's extraction of `archive` (and its parts) into `out`.
void ReferenceExtract(Format f, const fs::path& archive, const fs::path& scratch,
                      const fs::path& out) {
    fs::create_directories(scratch);
    fs::create_directories(out);
    fs::path copy = scratch / archive.filename();
    fs::copy_file(archive, copy);
    const auto parts = PartsOf(archive);
    for (const auto& p : parts)
        fs::copy_file(p, scratch / p.filename());
    const std::string timeout = "/usr/bin/timeout";
    switch (f) {
        case Format::kZip:
            if (!parts.empty()) {
                // unzip reads a split archive only once zip has joined its parts.
                fs::path joined = scratch / "joined.zip";
                Host({timeout, "60", "zip", "-q", "-s", "0", copy.string(), "--out",
                      joined.string()},
                     scratch);
                copy = joined;
            }
            Host({timeout, "60", "unzip", "-qq", "-o", "-P", "not-the-password", copy.string(),
                  "-d", out.string()},
                 scratch);
            break;
        case Format::kArj:
            Host({timeout, "60", "arj", "x", "-y", "-v", copy.string(), out.string() + "/"},
                 scratch);
            break;
        case Format::kLzh:
            Host({timeout, "60", "lhasa", "xq2fw=" + out.string(), copy.string()}, scratch);
            break;
    }
    // The links the tools made are no files of the DOS world.
    std::vector<fs::path> links;
    std::error_code ec;
    for (auto it = fs::recursive_directory_iterator(out, ec);
         !ec && it != fs::recursive_directory_iterator(); it.increment(ec))
        if (it->is_symlink(ec))
            links.push_back(it->path());
    for (const auto& l : links)
        fs::remove(l, ec);
}

struct Outcome {
    std::map<std::string, std::string> reference;
    std::map<std::string, std::string> extracted;
    std::set<std::string> listed;  // folded
    int exitCode = -1;
    std::string output;  // the extraction's console, UTF-8

    bool Identical() const {
        if (exitCode != 0 || reference != extracted)
            return false;
        std::set<std::string> files;
        for (const auto& [name, bytes] : reference)
            if (!name.ends_with("/"))
                files.insert(name);
        return files == listed;
    }
};

fs::path Fixture(const std::string& path) {
    return fs::path(KOFRA_FOREIGN_DIR) / path;
}

Outcome Try(const Row& row) {
    Outcome o;
    const Format f = FormatOf(row.path);
    const fs::path archive = Fixture(row.path);
    StandinWorld w;
    w.Install("C:\\P", {"PKUNZIP", "ARJ", "LHA"});
    const std::string ext = ExtensionOf(f);
    w.Write("D:\\A\\A." + ext, *standin::ReadHostFile(archive));
    for (const auto& part : PartsOf(archive)) {
        std::string partExt = part.extension().string().substr(1);
        for (char& c : partExt)
            c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
        w.Write("D:\\A\\A." + partExt, *standin::ReadHostFile(part));
    }

    // The listing as the program has it written into its data file.
    std::vector<std::string> names;
    if (f == Format::kZip) {
        w.Run({"D:", "CD D:\\A", "C:\\P\\PKUNZIP.EXE -@C:\\P\\TP.DAT A.ZIP"});
        names = ReadListingLines(w.Read("C:\\P\\TP.DAT"));
    } else {
        const std::string program = f == Format::kArj ? "ARJ" : "LHA";
        w.Run({"D:", "CD D:\\A", "C:\\P\\" + program + ".EXE  v  A." + ext + " >C:\\P\\TP.DAT"});
        const std::string listing = w.Read("C:\\P\\TP.DAT");
        names = f == Format::kArj ? ArjFilter(listing) : LhaFilter(listing);
    }
    for (std::string n : names) {
        n.erase(0, n.find_first_not_of(' '));
        n.erase(n.find_last_not_of(' ') + 1);
        if (!n.empty())
            o.listed.insert(Placed(Folded(dos::AnsiToUtf8(n))));
    }

    // The whole archive with its paths, as the unpack batches extract it.
    const std::string line = f == Format::kZip   ? "C:\\P\\PKUNZIP.EXE  -d  A.ZIP D:\\ZIEL\\  *.* "
                             : f == Format::kArj ? "C:\\P\\ARJ.EXE  x -v  A.ARJ D:\\ZIEL\\  *.* "
                                                 : "C:\\P\\LHA.EXE  e -x  A.LZH D:\\ZIEL\\  *.* ";
    auto r = w.Call("D:\\A", line);
    o.exitCode = r.exitCode;
    o.output = dos::OemToUtf8(r.output);

    ReferenceExtract(f, row.reference ? Fixture(row.reference) : archive, w.Root() / "ref-scratch",
                     w.Root() / "ref");
    std::map<std::string, std::string> extracted;
    for (auto& [name, bytes] : Tree(w.Host("D:\\ZIEL")))
        extracted[Folded(name)] = std::move(bytes);
    // The reference tools write names as the archive's bytes, which unzip turns from the DOS
    // code page into Latin-1 for archives made on DOS: a name that is no UTF-8 is read as
    // the stand-in reads it, or as Latin-1.
    for (auto& [name, bytes] : Tree(w.Root() / "ref")) {
        std::string key = Folded(name);
        if (!ValidUtf8(name)) {
            key = Folded(dos::OemToUtf8(name));
            const std::string latin1 = Folded(Latin1ToUtf8(name));
            if (!extracted.contains(key) && extracted.contains(latin1))
                key = latin1;
        }
        o.reference[key] = std::move(bytes);
    }
    o.extracted = std::move(extracted);
    return o;
}

std::string Lower(std::string s) {
    for (char& c : s)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

int identicalCount = 0;
int rowsRun = 0;

class ForeignCorpus : public ::testing::TestWithParam<Row> {};

TEST_P(ForeignCorpus, ListsAndExtractsAsTheReferenceTool) {
    const Row& row = GetParam();
    const Outcome o = Try(row);
    ++rowsRun;
    if (o.Identical())
        ++identicalCount;
    std::string seen = "reference:";
    for (const auto& [n, b] : o.reference)
        seen += " " + n + "(" + std::to_string(b.size()) + ")";
    seen += "\nstand-in:";
    for (const auto& [n, b] : o.extracted)
        seen += " " + n + "(" + std::to_string(b.size()) + ")";
    seen += "\nlisted:";
    for (const auto& n : o.listed)
        seen += " " + n;
    seen += "\nexit " + std::to_string(o.exitCode) + ", console:\n" + o.output;
    SCOPED_TRACE(seen);

    if (row.reasons == 0) {
        EXPECT_TRUE(o.Identical());
        return;
    }
    if (row.reasons == kOwnPaths) {
        EXPECT_EQ(o.exitCode, 0);
        std::multiset<std::string> want, got;
        for (const auto& [name, bytes] : o.reference)
            want.insert(fs::path(name).filename().string() + "=" + bytes);
        for (const auto& [name, bytes] : o.extracted)
            got.insert(fs::path(name).filename().string() + "=" + bytes);
        EXPECT_TRUE(want == got);
        return;
    }
    EXPECT_NE(o.exitCode, 0);
    const std::string said = Lower(o.output);
    struct Words {
        Reason reason;
        const char* word;
        const char* orWord;
    };
    const Words words[] = {{kEncrypted, "encrypted", nullptr}, {kMethod, "method", nullptr},
                           {kLink, "link", nullptr},           {kName, "name", nullptr},
                           {kDamaged, "damaged", nullptr},     {kNewer, "version", nullptr},
                           {kClash, "directory", "is a file"}};
    for (const auto& [reason, word, orWord] : words) {
        if (row.reasons & reason) {
            EXPECT_TRUE(said.find(word) != std::string::npos ||
                        (orWord && said.find(orWord) != std::string::npos))
                << "no reason \"" << word << "\"";
        }
    }
    // What the stand-in did extract is what the reference tool made of it.
    for (const auto& [name, bytes] : o.extracted) {
        auto ref = o.reference.find(name);
        if (ref == o.reference.end()) {
            if (row.reasons & kClash)
                continue;  // the reference tool kept the other of the two
            ADD_FAILURE() << name << " is not among the reference tool's files";
        } else {
            EXPECT_TRUE(ref->second == bytes) << name << " has other bytes";
        }
    }
}

// LHARK's -lh7- is decoded here, not by liblhasa: a member whose bits are changed, or that
// the file cuts short, is called damaged, by its name, and leaves no file behind.
TEST(LharkMethod, DamagedDataIsCalledDamaged) {
    const std::string good = *standin::ReadHostFile(Fixture("lzh/lhasa/lhark04d/lh7.lzh"));
    std::string flipped = good;
    flipped[good.size() / 2] = char(flipped[good.size() / 2] ^ 0x5A);
    for (const std::string& bytes : {flipped, good.substr(0, good.size() - 700)}) {
        StandinWorld w;
        w.Install("C:\\P", {"LHA"});
        w.Write("D:\\A\\A.LZH", bytes);
        auto r = w.Call("D:\\A", "C:\\P\\LHA.EXE e A.LZH D:\\ZIEL\\");
        EXPECT_NE(r.exitCode, 0);
        EXPECT_NE(r.output.find("damaged"), std::string::npos) << r.output;
        EXPECT_NE(r.output.find("GPL-2"), std::string::npos) << r.output;
        EXPECT_TRUE(Tree(w.Host("D:\\ZIEL")).empty()) << r.output;
    }
}

std::string RowName(const ::testing::TestParamInfo<Row>& info) {
    std::string name;
    for (const char* p = info.param.path; *p; ++p)
        name += std::isalnum(static_cast<unsigned char>(*p)) ? *p : '_';
    return name;
}

INSTANTIATE_TEST_SUITE_P(Archives, ForeignCorpus, ::testing::ValuesIn(kRows), RowName);

// The figure for a run over the whole table.
class Summary : public ::testing::Environment {
  public:
    void TearDown() override {
        if (rowsRun > 1)
            std::printf("foreign archives listed and extracted byte-identical: %d of %d\n",
                        identicalCount, rowsRun);
    }
};
const auto* const kSummary = ::testing::AddGlobalTestEnvironment(new Summary);

}  // namespace
}  // namespace standin_test
