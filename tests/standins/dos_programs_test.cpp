// What the stand-ins make for DOS itself: programs packed by DIET and LZEXE, which run under
// DOSBox as the originals did and restore byte for byte, and self-extracting archives, which
// extract there.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>

#include "codec.h"
#include "dos_pack.h"
#include "host_tool.h"
#include "platform/command/dosbox_run.h"
#include "sfx.h"
#include "standin_world.h"
#include "support/byte_files.h"

namespace fs = std::filesystem;
using standin_test::StandinWorld;

namespace {

std::string Fixture(const std::string& name) {
    std::ifstream in(fs::path(KOFRA_DOS_FIXTURES) / name, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

#define SKIP_WITHOUT_DOSBOX()                          \
    do {                                               \
        if (!command::FindDosBox(nullptr).path)        \
            GTEST_SKIP() << "dosbox is not installed"; \
    } while (0)

struct DosRun {
    std::string output, tail;  // the output ends with the ERRORLEVEL's lines
    bool operator==(const DosRun&) const = default;
};

std::ostream& operator<<(std::ostream& o, const DosRun& r) {
    return o << "output \"" << r.output << "\", tail \"" << r.tail << "\"";
}

// Runs C:\BIN\<name> with a tail from a batch: under DOSBox, as the interpreter runs it.
DosRun RunDos(StandinWorld& w, const std::string& name) {
    fs::remove(w.Host("C:\\BIN\\TAIL.TXT"));
    auto out = w.Run({"@ECHO OFF", "CD \\BIN", "C:\\BIN\\" + name + "  eins Zwei",
                      "IF ERRORLEVEL 3 ECHO ERRORLEVEL 3", "IF ERRORLEVEL 4 ECHO ERRORLEVEL 4"});
    return {out, w.Read("C:\\BIN\\TAIL.TXT")};
}

struct PackCase {
    const char* fixture;
    const char* name;
    const char* compress;
    const char* restore;
};

TEST(PackedDosPrograms, RunAsTheOriginalsAndRestoreByteForByte) {
    SKIP_WITHOUT_DOSBOX();
    const PackCase cases[] = {
        {"PACK1.EXE", "P.EXE", "C:\\P\\DIET.EXE -G P.EXE", "C:\\P\\DIET.EXE -RA P.EXE"},
        {"PACK2.EXE", "P.EXE", "C:\\P\\LZEXE.EXE P", "C:\\P\\UNLZEXE.EXE P"},
        {"PACK3.EXE", "P.EXE", "C:\\P\\DIET.EXE -G P.EXE", "C:\\P\\DIET.EXE -RA P.EXE"},
        {"PACK3.EXE", "P.EXE", "C:\\P\\LZEXE.EXE P.EXE", "C:\\P\\UNLZEXE.EXE P.EXE"},
        {"PACKCOM.COM", "P.COM", "C:\\P\\DIET.EXE P.COM", "C:\\P\\DIET.EXE -R P.COM"},
    };
    StandinWorld w;
    w.Install("C:\\P", {"DIET", "LZEXE", "UNLZEXE"});
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.fixture) + ": " + c.compress);
        const std::string original = Fixture(c.fixture);
        ASSERT_FALSE(original.empty());
        const std::string path = std::string("C:\\BIN\\") + c.name;
        w.Write(path, original);
        DosRun before = RunDos(w, c.name);
        EXPECT_EQ(before.tail, "  eins Zwei");
        EXPECT_NE(before.output.find(" l\x84uft"), std::string::npos) << before.output;
        EXPECT_NE(before.output.find("ERRORLEVEL 3"), std::string::npos) << before.output;
        EXPECT_EQ(before.output.find("ERRORLEVEL 4"), std::string::npos) << before.output;

        auto packing = w.Call("C:\\BIN", c.compress);
        EXPECT_EQ(packing.exitCode, 0) << packing.output;
        const std::string packed = w.Read(path);
        EXPECT_LT(packed.size(), original.size()) << packing.output;
        EXPECT_EQ(standin::ClassifyDosFile(packed, false), standin::DosFileKind::kPacked);
        EXPECT_EQ(RunDos(w, c.name), before);

        // Packed once is enough: the second call leaves it.
        auto again = w.Call("C:\\BIN", c.compress);
        EXPECT_NE(again.output.find("already compressed, left as it is"), std::string::npos)
            << again.output;
        EXPECT_EQ(w.Read(path), packed);

        auto restoring = w.Call("C:\\BIN", c.restore);
        EXPECT_EQ(restoring.exitCode, 0) << restoring.output;
        EXPECT_EQ(w.Read(path), original);
    }
}

// A real MZ program with relocations and an overlay behind its image.
std::string ProgramWithOverlay() {
    std::string p = Fixture("PACK2.EXE");
    return p + "OVERLAY-Daten " + std::string(3000, 'o');
}

// No relocations, and a table offset past the end of the file, which means nothing then.
std::string ProgramWithStrayTableOffset() {
    std::string p = kofra_test::DosExe(std::string(3000, 'x') + "Programm");
    p[0x18] = char(0xF0);
    p[0x19] = char(0x13);
    return p;
}

TEST(PackedDosPrograms, HeaderAndOverlayComeBackExactly) {
    for (const std::string& original :
         {ProgramWithOverlay(), Fixture("PACK1.EXE"), ProgramWithStrayTableOffset()}) {
        auto packed = standin::PackDosProgram(original, false, 1);
        ASSERT_TRUE(packed);
        EXPECT_LT(packed->size(), original.size());
        EXPECT_EQ(standin::PackerOf(*packed), 1);
        EXPECT_EQ(standin::UnpackDosProgram(*packed), original);
    }
}

// Every declared size of a packed file is held against the file before anything is
// decoded: a file claiming 4 GiB is damaged, and nothing that big is reserved.
TEST(PackedDosPrograms, ADamagedPackedFileIsRefused) {
    const std::string original = ProgramWithOverlay();
    const std::string packed = *standin::PackDosProgram(original, false, 2);
    std::size_t restoreAt = std::size_t(standin::GetLe(packed, 4, 2)) * 512 -
                            (standin::GetLe(packed, 2, 2) ? 512 - standin::GetLe(packed, 2, 2) : 0);
    ASSERT_EQ(packed.substr(restoreAt, 4), "KFXR");
    auto with = [&](std::size_t at, std::uint32_t value) {
        std::string b = packed;
        for (int i = 0; i < 4; ++i)
            b[at + i] = char(value >> (8 * i));
        return b;
    };
    const std::string damaged[] = {
        with(restoreAt + 6, 0xFFFFFFFF),   // header size
        with(restoreAt + 10, 0xFFFFFFF0),  // packed header size
        with(restoreAt + 14, 0xFFFFFFFF),  // image size
        with(restoreAt + 18, 0xFFFFFFFF),  // overlay size
        with(restoreAt + 22, 0x12345678),  // CRC
        packed.substr(0, packed.size() - 1),
        packed.substr(0, restoreAt + 10),
        with(restoreAt + 60, 0x55AA55AA),  // within the packed header
        with(600, 0x55AA55AA),             // within the packed image
        // A header whose stub would begin past the end of the file.
        std::string("\x4d\x5a\x40\x00\x01\x00\x03\x00\x04\x00\x40\x00\xff\xff\x50\x00"
                    "\x00\x04\x00\x00\x00\x00\x00\x00\x1c\x00\x00\x00\x01\x00\x00\x00"
                    "\x0c\x00\x00\x00\x02\x00\x00\x00\x00\x00\x00\x00\x00\x00\x74\x1f"
                    "\x65\x6e\x20\x64\x65\x72\x20\x5a\x65\x69\x6c\x65\x0d\x0a\x00\x00",
                    64),
    };
    for (const auto& d : damaged)
        EXPECT_FALSE(standin::UnpackDosProgram(d));

    // Also one cut short, whose restore data is gone.
    StandinWorld w;
    w.Install("C:\\P", {"UNLZEXE"});
    for (const std::string& d : {damaged[2], packed.substr(0, restoreAt - 100)}) {
        w.Write("C:\\BIN\\P.EXE", d);
        auto r = w.Call("C:\\BIN", "C:\\P\\UNLZEXE.EXE P");
        EXPECT_NE(r.output.find("C:\\BIN\\P.EXE: damaged, left as it is"), std::string::npos)
            << r.output;
        EXPECT_EQ(r.exitCode, 1);
        EXPECT_EQ(w.Read("C:\\BIN\\P.EXE"), d);
    }
}

// Only DOS programs are packed; everything else stays as it is, with a word why.
TEST(PackedDosPrograms, WhatIsNoDosProgramIsLeftAsItIs) {
    StandinWorld w;
    w.Install("C:\\P", {"DIET", "LZEXE"});
    w.Install("C:\\BIN", {"DIET"});  // a host program
    const std::string host = w.Read("C:\\BIN\\DIET.EXE");
    struct Case {
        const char* name;
        std::string bytes;
        const char* tool;
        const char* message;
    };
    std::string tooShort = Fixture("PACK1.EXE").substr(0, 900);
    // What a real LZEXE 0.91 leaves: its mark in the header.
    std::string lzexe91 = kofra_test::DosExe(std::string(4000, 'z'));
    lzexe91.replace(0x1C, 4, "LZ91");
    const Case cases[] = {
        {"DIET.EXE", host, "DIET.EXE -G", "a program of the host, not a DOS program"},
        {"RUN.EXE", "#!/bin/sh\necho hallo\n" + std::string(2000, '#'), "LZEXE.EXE",
         "a program of the host, not a DOS program"},
        {"TEXT.EXE", std::string(5000, 'T'), "DIET.EXE -G", "not a DOS program"},
        {"CUT.EXE", tooShort, "LZEXE.EXE", "its EXE header does not fit the file"},
        {"P.COM", Fixture("PACKCOM.COM"), "LZEXE.EXE", "LZEXE takes only EXE programs"},
        {"LZ91.EXE", lzexe91, "DIET.EXE -G", "already compressed"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::string path = std::string("C:\\BIN\\") + c.name;
        if (std::string(c.name) != "DIET.EXE")
            w.Write(path, c.bytes);
        auto r = w.Call("C:\\BIN", std::string("C:\\P\\") + c.tool + " " + c.name);
        EXPECT_NE(r.output.find(path + ": " + c.message), std::string::npos) << r.output;
        EXPECT_EQ(w.Read(path), c.bytes);
    }
}

// Files of several kinds: compressible text (deflate, -lh5-, ARJ's method 1), noise that is
// stored, an empty file, one in a subdirectory.
std::map<std::string, std::string> SfxSources() {
    std::string text, noise;
    for (int i = 0; i < 3000; ++i)
        text +=
            "Zeile " + std::to_string(i) + ": Daten der Zeile " + std::to_string(i % 13) + "\r\n";
    std::uint32_t r = 7;
    for (int i = 0; i < 20000; ++i) {
        r = r * 1103515245u + 12345u;
        noise += char(r >> 24);
    }
    return {{"TEXT.TXT", text},
            {"NOISE.BIN", noise},
            {"LEER.TXT", ""},
            {"UNTER\\BRIEF.TXT", "Sehr geehrte Damen und Herren,\r\n" + text.substr(0, 5000)}};
}

void WriteSfxSources(StandinWorld& w) {
    for (auto& [name, bytes] : SfxSources())
        w.Write("C:\\DATEN\\" + name, bytes);
}

struct SfxCase {
    const char* name;
    std::vector<std::string> programs;
    std::string pack;  // in C:\DATEN
    std::string sfx;   // in D:\A
    std::string read;  // the stand-in reading the self-extractor, into D:\LESEN
    standin::SfxFormat format;
};

const SfxCase kSfxCases[] = {
    {"ZIP2EXE",
     {"PKZIP", "PKUNZIP", "ZIP2EXE"},
     "C:\\P\\PKZIP.EXE -A -rp D:\\A\\SICHER *.*",
     "C:\\P\\ZIP2EXE.EXE SICHER",
     "C:\\P\\PKUNZIP.EXE -d D:\\A\\SICHER.EXE D:\\LESEN\\",
     standin::SfxFormat::kZip},
    {"ARJ",
     {"ARJ"},
     "C:\\P\\ARJ.EXE A -r D:\\A\\SICHER *.*",
     "C:\\P\\ARJ.EXE y -je SICHER",
     "C:\\P\\ARJ.EXE x -v D:\\A\\SICHER.EXE D:\\LESEN\\ *.*",
     standin::SfxFormat::kArj},
    {"LHARC",
     {"LHARC"},
     "C:\\P\\LHARC.EXE A -r D:\\A\\SICHER *.*",
     "C:\\P\\LHARC.EXE s -x SICHER",
     "C:\\P\\LHARC.EXE e -x D:\\A\\SICHER.EXE D:\\LESEN\\ *.*",
     standin::SfxFormat::kLzh},
    {"LHA",
     {"LHA"},
     "C:\\P\\LHA.EXE A -r -x D:\\A\\SICHER *.*",
     "C:\\P\\LHA.EXE s /x SICHER",
     "C:\\P\\LHA.EXE e -x D:\\A\\SICHER.EXE D:\\LESEN\\ *.*",
     standin::SfxFormat::kLzh},
    {"SQZ",
     {"SQZ"},
     "C:\\P\\SQZ.EXE A -S D:\\A\\SICHER *.*",
     "C:\\P\\SQZ.EXE S SICHER",
     "C:\\P\\SQZ.EXE x D:\\A\\SICHER.EXE D:\\LESEN\\ *.*",
     standin::SfxFormat::kSqz},
};

// Each maker's NAME.EXE is the stub and the archive; run under DOSBox in an empty directory
// it extracts every member byte for byte, and the stand-in reads it as the archive it holds.
TEST(SelfExtractors, AreDosProgramsThatExtractEveryMemberByteForByte) {
    SKIP_WITHOUT_DOSBOX();
    for (const auto& c : kSfxCases) {
        SCOPED_TRACE(c.name);
        StandinWorld w;
        w.Install("C:\\P", c.programs);
        WriteSfxSources(w);
        ASSERT_TRUE(w.Fs().MkDir("D:\\A"));
        w.Run({"SET PKTMP=C:\\", "C:", "CD C:\\DATEN", c.pack, "D:", "CD D:\\A", c.sfx});
        const std::string exe = w.Read("D:\\A\\SICHER.EXE");
        const std::string stub = standin::SfxStub(c.format);
        ASSERT_EQ(exe.substr(0, stub.size()), stub);
        std::string ext = c.format == standin::SfxFormat::kZip   ? ".ZIP"
                          : c.format == standin::SfxFormat::kArj ? ".ARJ"
                          : c.format == standin::SfxFormat::kLzh ? ".LZH"
                                                                 : ".SQZ";
        if (c.format != standin::SfxFormat::kZip) {  // zip -A moves the ZIP's offsets
            EXPECT_EQ(exe.substr(stub.size()), w.Read("D:\\A\\SICHER" + ext));
        }

        ASSERT_TRUE(w.Fs().MkDir("D:\\AUS"));
        auto out = w.Run(
            {"@ECHO OFF", "D:", "CD D:\\AUS", "D:\\A\\SICHER.EXE", "IF ERRORLEVEL 1 ECHO Fehler"});
        EXPECT_NE(out.find("All members extracted"), std::string::npos) << out;
        EXPECT_EQ(out.find("Fehler"), std::string::npos) << out;
        ASSERT_TRUE(w.Fs().MkDir("D:\\LESEN"));
        w.Run({"D:", "CD D:\\A", c.read});
        for (auto& [name, bytes] : SfxSources()) {
            EXPECT_EQ(w.Read("D:\\AUS\\" + name), bytes) << name;
            EXPECT_EQ(w.Read("D:\\LESEN\\" + name), bytes) << name;
        }
    }
}

// An LZH archive with a level-2 header (as LHA 2.x writes them): a stored member whose name and
// directory are in extended headers.
std::string Level2Lzh(const std::string& data) {
    // An extended header: its type, its data, the size of the next one (0: none).
    auto ext = [](char type, const std::string& bytes, std::size_t next) {
        std::string e = type + bytes;
        standin::PutLe(e, next, 2);
        return e;
    };
    const std::string dir = ext(2, "SUB\xFF", 0);
    const std::string name = ext(1, "DATEI.TXT", dir.size());
    std::string h;
    standin::PutLe(h, 26 + name.size() + dir.size(), 2);
    h += "-lh0-";
    standin::PutLe(h, data.size(), 4);
    standin::PutLe(h, data.size(), 4);
    standin::PutLe(h, 946684800, 4);  // 1 January 2000
    h += char(0x20);
    h += char(2);
    standin::PutLe(h, standin::Crc16(data), 2);
    h += 'U';
    standin::PutLe(h, name.size(), 2);
    return h + name + dir + data + '\0';
}

// What other tools write: ARJ's methods 1 to 4 and stored, as Debian's arj writes them, a ZIP
// written to a pipe (sizes and CRC after the data), a level-2 LZH header, a ZIP with an
// encrypted member and ARJ volumes, decoded under DOSBox.
TEST(SelfExtractors, TheStubsDecodeWhatOtherToolsWrite) {
    SKIP_WITHOUT_DOSBOX();
    StandinWorld w;
    WriteSfxSources(w);
    std::vector<std::string> lines = {"D:"};
    for (int method = 0; method <= 4; ++method) {
        fs::path arj = w.Host("C:\\M" + std::to_string(method) + ".ARJ");
        auto r = standin::RunTool({{"arj", "a", "-m" + std::to_string(method), "-y", "-i",
                                    arj.string(), "TEXT.TXT", "NOISE.BIN", "LEER.TXT"},
                                   w.Host("C:\\DATEN"),
                                   {},
                                   true,
                                   {},
                                   1 << 30,
                                   {}});
        ASSERT_EQ(r.exitCode, 0) << r.output;
        std::string dir = "D:\\M" + std::to_string(method);
        ASSERT_TRUE(w.Fs().MkDir(dir));
        ASSERT_TRUE(
            standin::MakeSelfExtractor(w.Host(dir + "\\M.EXE"), arj, standin::SfxFormat::kArj));
        lines.push_back("CD " + dir);
        lines.push_back("M.EXE");
    }
    fs::path zip = w.Host("C:\\S.ZIP");
    std::string streamed = "cd '" + w.Host("C:\\DATEN").string() +
                           "' && zip -q - TEXT.TXT NOISE.BIN LEER.TXT | cat >'" + zip.string() +
                           "'";
    ASSERT_EQ(std::system(streamed.c_str()), 0);
    ASSERT_NE(w.Read("C:\\S.ZIP").substr(6, 1), std::string(1, '\0'));  // bit 3: streamed
    ASSERT_TRUE(w.Fs().MkDir("D:\\M5"));
    ASSERT_TRUE(standin::MakeSelfExtractor(w.Host("D:\\M5\\M.EXE"), zip, standin::SfxFormat::kZip));
    lines.push_back("CD D:\\M5");
    lines.push_back("M.EXE");
    const std::string level2 = "Inhalt mit Kopf der Stufe 2\r\n";
    w.Write("C:\\L2.LZH", Level2Lzh(level2));
    ASSERT_TRUE(w.Fs().MkDir("D:\\M6"));
    ASSERT_TRUE(standin::MakeSelfExtractor(w.Host("D:\\M6\\M.EXE"), w.Host("C:\\L2.LZH"),
                                           standin::SfxFormat::kLzh));
    lines.push_back("CD D:\\M6");
    lines.push_back("M.EXE");
    // Info-ZIP marks an encrypted member's sizes as following it too: skipped, the next one
    // is found behind it.
    fs::path locked = w.Host("C:\\LOCKED.ZIP");
    std::string encrypt = "cd '" + w.Host("C:\\DATEN").string() + "' && zip -q -P geheim '" +
                          locked.string() + "' NOISE.BIN && zip -q '" + locked.string() +
                          "' TEXT.TXT";
    ASSERT_EQ(std::system(encrypt.c_str()), 0);
    ASSERT_TRUE(w.Fs().MkDir("D:\\M7"));
    ASSERT_TRUE(
        standin::MakeSelfExtractor(w.Host("D:\\M7\\M.EXE"), locked, standin::SfxFormat::kZip));
    lines.push_back("CD D:\\M7");
    lines.push_back("M.EXE");
    // ARJ volumes: M.EXE made of M.ARJ finds M.A01, M.A02, ... beside it.
    ASSERT_TRUE(w.Fs().MkDir("D:\\M8"));
    auto r =
        standin::RunTool({{"arj", "a", "-v10K", "-y", "-i", w.Host("D:\\M8").string() + "/M.ARJ",
                           "TEXT.TXT", "NOISE.BIN", "LEER.TXT"},
                          w.Host("C:\\DATEN"),
                          {},
                          true,
                          {},
                          1 << 30,
                          {}});
    ASSERT_EQ(r.exitCode, 0) << r.output;
    ASSERT_TRUE(w.Exists("D:\\M8\\M.A02")) << "three volumes at least";
    ASSERT_TRUE(standin::MakeSelfExtractor(w.Host("D:\\M8\\M.EXE"), w.Host("D:\\M8\\M.ARJ"),
                                           standin::SfxFormat::kArj));
    fs::remove(w.Host("D:\\M8\\M.ARJ"));
    lines.push_back("CD D:\\M8");
    lines.push_back("M.EXE");
    auto out = w.Run(lines);
    EXPECT_EQ(w.Read("D:\\M6\\SUB\\DATEI.TXT"), level2) << out;
    EXPECT_NE(out.find("NOISE.BIN: encrypted, skipped"), std::string::npos) << out;
    EXPECT_FALSE(w.Exists("D:\\M7\\NOISE.BIN"));
    EXPECT_EQ(w.Read("D:\\M7\\TEXT.TXT"), w.Read("C:\\DATEN\\TEXT.TXT"));
    for (int dir : {0, 1, 2, 3, 4, 5, 8})
        for (const char* name : {"TEXT.TXT", "NOISE.BIN", "LEER.TXT"})
            EXPECT_EQ(w.Read("D:\\M" + std::to_string(dir) + "\\" + name),
                      w.Read(std::string("C:\\DATEN\\") + name))
                << "M" << dir << " " << name << "\n"
                << out;
}

// A member whose packed bytes were changed is reported and not left behind; the others come
// out, and the program ends with an ERRORLEVEL.
TEST(SelfExtractors, ADamagedMemberIsReportedWithAnErrorlevel) {
    SKIP_WITHOUT_DOSBOX();
    StandinWorld w;
    w.Install("C:\\P", {"LHA"});
    WriteSfxSources(w);
    ASSERT_TRUE(w.Fs().MkDir("D:\\A"));
    w.Run({"C:", "CD C:\\DATEN", "C:\\P\\LHA.EXE A D:\\A\\SICHER TEXT.TXT LEER.TXT",
           "D:", "CD D:\\A", "C:\\P\\LHA.EXE s -x SICHER"});
    std::string exe = w.Read("D:\\A\\SICHER.EXE");
    std::size_t at = exe.find("-lh5-");
    ASSERT_NE(at, std::string::npos);
    exe[at + 200] = char(exe[at + 200] ^ 0x10);
    w.Write("D:\\A\\SICHER.EXE", exe);
    ASSERT_TRUE(w.Fs().MkDir("D:\\AUS"));
    auto out = w.Run(
        {"@ECHO OFF", "D:", "CD D:\\AUS", "D:\\A\\SICHER.EXE", "IF ERRORLEVEL 1 ECHO Fehler"});
    EXPECT_NE(out.find("TEXT.TXT: damaged (CRC error), removed"), std::string::npos) << out;
    EXPECT_NE(out.find("1 member(s) not extracted"), std::string::npos) << out;
    EXPECT_NE(out.find("Fehler"), std::string::npos) << out;
    EXPECT_FALSE(w.Exists("D:\\AUS\\TEXT.TXT"));
    EXPECT_EQ(w.Read("D:\\AUS\\LEER.TXT"), "");
}

}  // namespace
