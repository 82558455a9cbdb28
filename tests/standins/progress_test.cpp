// The percentage the stand-ins show while one large file is packed or unpacked.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

#include "standin_world.h"

namespace standin_test {
namespace {

// Each line carries a different number for a long stretch, since i * 7919 is taken modulo 100003:
// 0, 7919, 15838 and, at i = 13, 102947 - 100003 = 2944. The loop overshoots n by up to a line,
// and the resize cuts it to exactly n bytes.
std::string Text(std::size_t n) {
    std::string s;
    for (std::size_t i = 0; s.size() < n; ++i)
        s += "Zeile " + std::to_string(i * 7919 % 100003) + " des grossen Textes\r\n";
    s.resize(n);
    return s;
}

// The percentages shown after `label`, in order; checks they stand on one line (CRs only).
std::vector<int> Shown(const std::string& output, const std::string& label) {
    std::vector<int> shown;
    // The search includes the carriage return, so a label that is printed without one before it
    // does not count as the start of the display.
    const std::size_t first = output.find("\r" + label + " ");
    // An empty result makes the callers' minimum counts fail, before they use back().
    if (first == std::string::npos)
        return shown;
    const std::size_t last = output.find("100%", first);
    EXPECT_NE(last, std::string::npos) << output;
    EXPECT_EQ(output.substr(first, last - first).find('\n'), std::string::npos) << output;
    // The label of the final 100% begins before `last`, so that value is collected too. When no
    // label is left, find gives npos, which is never less than `last`, and the loop ends.
    for (std::size_t at = first; (at = output.find(label + " ", at)) < last;) {
        at += label.size() + 1;
        // atoi skips blanks that pad the number and stops at the percent sign.
        shown.push_back(std::atoi(output.c_str() + at));
    }
    return shown;
}

struct Case {
    const char* program;
    const char* pack;     // in C:\DATEN, archive in D:\A
    const char* packed;   // its label
    const char* extract;  // in D:\AUS
    const char* extracted;
};

TEST(Progress, ALargeFileCountsUpOnOneLineAndNothingGoesIntoAFile) {
    const Case cases[] = {
        {"PKUNZIP", "C:\\P\\PKZIP.EXE -a D:\\A\\G GROSS.TXT", "  Deflating: GROSS.TXT",
         "C:\\P\\PKUNZIP.EXE D:\\A\\G.ZIP", "  Inflating: GROSS.TXT"},
        {"LHA", "C:\\P\\LHA.EXE a D:\\A\\G GROSS.TXT", "  Packing: GROSS.TXT",
         "C:\\P\\LHA.EXE e D:\\A\\G", "  Extracting: GROSS.TXT"},
        {"LHARC", "C:\\P\\LHARC.EXE a D:\\A\\G GROSS.TXT", "  Packing: GROSS.TXT",
         "C:\\P\\LHARC.EXE e D:\\A\\G", "  Extracting: GROSS.TXT"},
        {"SQZ", "C:\\P\\SQZ.EXE A D:\\A\\G GROSS.TXT", "  Packing: GROSS.TXT",
         "C:\\P\\SQZ.EXE X D:\\A\\G", "  Extracting: GROSS.TXT"},
        // arj counts itself; its count is shown.
        {"ARJ", "C:\\P\\ARJ.EXE a D:\\A\\G GROSS.TXT", "  Packing: GROSS.TXT",
         "C:\\P\\ARJ.EXE x D:\\A\\G", "  Extracting: GROSS.TXT"},
    };
    const std::string text = Text(3'000'000);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.program);
        StandinWorld w;
        // PKZIP is installed for every case because the PKUNZIP case packs with it.
        w.Install("C:\\P", {"PKZIP", c.program});
        w.Write("C:\\DATEN\\GROSS.TXT", text);
        w.Write("C:\\DATEN\\KLEIN.TXT", "klein\r\n");
        ASSERT_TRUE(w.Fs().MkDir("D:\\A"));
        ASSERT_TRUE(w.Fs().MkDir("D:\\AUS"));
        // Standard output a pipe, as in the DOS window.
        auto r = w.Call("C:\\DATEN", c.pack);
        ASSERT_EQ(r.exitCode, 0) << r.output;
        std::vector<int> shown = Shown(r.output, c.packed);
        ASSERT_GE(shown.size(), 3u) << r.output;  // PKZIP deflates in pieces of 1 MB
        // Repeated values pass here; the extraction below must rise strictly, which adjacent_find
        // checks.
        EXPECT_TRUE(std::is_sorted(shown.begin(), shown.end())) << r.output;
        EXPECT_EQ(shown.back(), 100) << r.output;
        EXPECT_EQ(r.output.find('\b'), std::string::npos) << r.output;  // arj's own count
        r = w.Call("D:\\AUS", c.extract);
        ASSERT_EQ(r.exitCode, 0) << r.output;
        shown = Shown(r.output, c.extracted);
        ASSERT_GE(shown.size(), 4u) << r.output;
        EXPECT_TRUE(std::is_sorted(shown.begin(), shown.end()) &&
                    std::adjacent_find(shown.begin(), shown.end()) == shown.end())
            << r.output;
        EXPECT_EQ(shown.back(), 100) << r.output;
        // Compared inside EXPECT_TRUE so that a mismatch does not print both 3 MB texts.
        EXPECT_TRUE(w.Read("D:\\AUS\\GROSS.TXT") == text);

        // Standard output a file: the same messages, no percentage.
        const std::vector<std::string> toFile = {"sh", "-c", "exec \"$@\" >\"$0\"",
                                                 w.Host("D:\\LOG.TXT").string()};
        // The first extraction left this file; with it gone, the second run meets no existing
        // target.
        std::filesystem::remove(w.Host("D:\\AUS\\GROSS.TXT"));
        // The shell takes the log's path as $0 and the command after it as "$@"; exec then
        // replaces the shell, so the exit code is the program's own.
        r = w.Call("D:\\AUS", c.extract, {}, toFile);
        ASSERT_EQ(r.exitCode, 0) << r.output;
        const std::string written = w.Read("D:\\LOG.TXT");
        // Shows that the messages did reach the log; an empty log would pass the check for '%' as
        // well.
        EXPECT_NE(written.find("GROSS.TXT"), std::string::npos) << written;
        EXPECT_EQ(written.find('%'), std::string::npos) << written;

        // A small file shows none.
        std::string small = c.pack;
        // GROSS stands once in each pack command, as the archive is just G, so only the file to
        // pack changes.
        small.replace(small.find("GROSS"), 5, "KLEIN");
        r = w.Call("C:\\DATEN", small);
        ASSERT_EQ(r.exitCode, 0) << r.output;
        EXPECT_EQ(r.output.find(std::string(c.packed) + " "), std::string::npos) << r.output;
    }
}

}  // namespace
}  // namespace standin_test
