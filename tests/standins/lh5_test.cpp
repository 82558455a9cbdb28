// The -lh5- encoder against lhasa: whatever the data, lhasa decodes the same bytes, and text
// gets smaller.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <random>
#include <thread>

#include "codec.h"
#include "host_tool.h"
#include "lh5_encoder.h"

namespace standin_test {
namespace {

namespace fs = std::filesystem;

std::string Random(std::size_t n, unsigned seed) {
    std::mt19937 gen(seed);
    std::string s(n, '\0');
    for (auto& c : s)
        c = char(gen() & 0xFF);
    return s;
}

// Text with repeats near and far, as in documents and sources.
std::string Text(std::size_t n) {
    const char* words[] = {"Archiv ", "Datei ", "entpacken ", "Verzeichnis ", "PKZIP ",
                           "Kofra ",  "für ",   "Windows ",   "\r\n",         "Grüße "};
    std::mt19937 gen(7);
    std::string s;
    while (s.size() < n)
        s += words[gen() % 10];
    return s.substr(0, n);
}

std::string Packed(const std::string& data, std::size_t piece) {
    std::string out;
    standin::Lh5Encoder encoder([&](std::string_view bytes) {
        out.append(bytes);
        return true;
    });
    for (std::size_t at = 0; at < data.size(); at += piece)
        EXPECT_TRUE(encoder.Write(std::string_view(data).substr(at, piece)));
    EXPECT_TRUE(encoder.Finish());
    return out;
}

// A level-0 archive of one -lh5- member.
std::string Archive(const std::string& data, const std::string& packed) {
    std::string h = "-lh5-";
    standin::PutLe(h, packed.size(), 4);
    standin::PutLe(h, data.size(), 4);
    standin::PutLe(h, 0x21210000, 4);
    h += char(0x20);
    h += char(0);
    h += char(8);
    h += "DATA.BIN";
    standin::PutLe(h, standin::Crc16(data), 2);
    unsigned sum = 0;
    for (unsigned char c : h)
        sum += c;
    return std::string(1, char(h.size())) + char(sum & 0xFF) + h + packed + '\0';
}

TEST(Lh5Encoder, LhasaDecodesWhatItPacks) {
    struct Case {
        const char* name;
        std::string data;
        std::size_t piece;  // how the data is handed to the encoder
    };
    std::string period;
    for (int i = 0; i < 300000; ++i)
        period += char('a' + (i % 257) % 26);
    const Case cases[] = {
        {"one byte", "x", 1},
        {"one byte repeated", std::string(100000, 'A'), 4096},
        {"random", Random(70000, 1), 65536},
        {"text", Text(300000), 1000},
        {"text in one piece", Text(200000), 200000},
        {"long matches across the window's slides", period, 77777},
        {"random then its copy", Random(5000, 2) + Random(5000, 2) + Text(80000), 3},
    };
    standin::TempDir dir(fs::temp_directory_path());
    ASSERT_TRUE(dir.Ok());
    for (auto& c : cases) {
        std::string packed = Packed(c.data, c.piece);
        fs::path file = dir.Path() / "T.LZH";
        ASSERT_TRUE(standin::WriteHostFile(file, Archive(c.data, packed)));
        auto r = standin::RunTool({{"lhasa", "pq", file.string()}, {}, {}, true, {}, 0, {}});
        EXPECT_EQ(r.exitCode, 0) << c.name;
        EXPECT_TRUE(r.output == c.data)
            << c.name << ": " << r.output.size() << " bytes of " << c.data.size();
    }
    // An encoder takes over the tables of the one before: what it packs is what a first
    // encoder (of a thread of its own) packs, whatever came before.
    for (auto& c : cases) {
        std::string fresh;
        std::thread([&] { fresh = Packed(c.data, c.piece); }).join();
        Packed(Random(20000, 9), 20000);
        EXPECT_TRUE(Packed(c.data, c.piece) == fresh) << c.name;
    }
    // Text shrinks to well under half; noise grows by no more than its block headers.
    EXPECT_LT(Packed(Text(300000), 4096).size(), 300000u / 4);
    EXPECT_LT(Packed(Random(70000, 3), 4096).size(), 70000u + 70000u / 100);
}

TEST(Crc16, PiecesGiveTheCrcOfTheWhole) {
    auto slow = [](const std::string& d) {
        std::uint16_t c = 0;
        for (unsigned char b : d) {
            c ^= b;
            for (int k = 0; k < 8; ++k)
                c = (c & 1) ? std::uint16_t((c >> 1) ^ 0xA001) : std::uint16_t(c >> 1);
        }
        return c;
    };
    for (std::size_t n : {0, 1, 7, 8, 9, 17, 1000}) {
        std::string data = Random(n, unsigned(n));
        std::uint16_t crc = 0;
        for (std::size_t at = 0; at < n; at += 3)
            crc = standin::Crc16Update(crc, std::string_view(data).substr(at, 3));
        EXPECT_EQ(crc, slow(data)) << n;
        EXPECT_EQ(standin::Crc16(data), slow(data)) << n;
    }
}

}  // namespace
}  // namespace standin_test
