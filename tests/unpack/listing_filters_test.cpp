// The listing filters on listings captured from Debian's arj and from the stand-ins, and on
// small listings that show each rule.
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/dos/dos.h"
#include "unpack/listing_filters.h"

namespace unpacktest {
namespace {

using Lines = std::vector<std::string>;
using Filter = Lines (*)(const Lines&);

// A captured listing read as the program reads the data file: through the DOS layer,
// CR LF or LF line ends, 255 characters a line.
Lines ReadCaptured(const std::filesystem::path& file) {
    dos::FileSystem fs(dos::DriveMap{{'C', file.parent_path()}});
    auto in = fs.Open("C:\\" + file.filename().string(), dos::OpenMode::kRead);
    EXPECT_TRUE(in) << file;
    return in ? kofra::ReadListingLines(*in) : Lines{};
}

TEST(ListingFilters, CapturedListingsGiveTheirMembers) {
    const std::filesystem::path shared = KOFRA_LISTING_DIR;
    const std::filesystem::path own = KOFRA_UNPACK_FIXTURES;
    struct Case {
        std::filesystem::path File;
        Filter Apply;
        Lines Names;
    };
    const Case cases[] = {
        {shared / "arj_real_v.txt",
         kofra::ArjListingFilter,
         {" BRIEF.TXT", " TABELLE.XLS", " BILDER/FOTO.BMP"}},
        {shared / "arj_standin_v.txt",
         kofra::ArjListingFilter,
         {" BRIEF.TXT", " TABELLE.XLS", " BILDER\\FOTO.BMP"}},
        {own / "arj_debian_list.txt",
         kofra::ArjListingFilter,
         {" A.TXT", " LONGNAME.DOC", " SUB/INNER.DAT"}},
        // arj on a missing archive prints no separator at all.
        {own / "arj_debian_missing.txt", kofra::ArjListingFilter, {}},
        {shared / "lharc_standin_v.txt",
         kofra::LharcListingFilter,
         {"BRIEF.TXT", "TABELLE.XLS", "BILDER\\FOTO.BMP"}},
        {shared / "lha_standin_v.txt",
         kofra::LharcListingFilter,
         {"BRIEF.TXT", "TABELLE.XLS", "BILDER\\FOTO.BMP"}},
        {shared / "sqz_standin_v.txt",
         kofra::SqzListingFilter,
         {"BRIEF.TXT", "TABELLE.XLS", "BILDER\\FOTO.BMP"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.File.string());
        EXPECT_EQ(c.Apply(ReadCaptured(c.File)), c.Names);
    }
}

TEST(ListingFilters, ArjTakesOnlyTheUnindentedLinesBetweenTheFirstTwoSeparators) {
    const Lines listing = {
        "001) BEFORE.TXT",  // before the first separator
        "------------ ----------", "001) A.TXT",     " 11 UNIX     6", "", "002) B.TXT",
        "------------ ----------", "003) AFTER.TXT", "     1 files",
    };
    EXPECT_EQ(kofra::ArjListingFilter(listing), (Lines{" A.TXT", " B.TXT"}));
}

TEST(ListingFilters, ArjTakesTheNameAfterTheMemberNumberOfAnyWidth) {
    // Debian's arj numbers the thousandth member "1000)".
    const Lines real =
        ReadCaptured(std::filesystem::path(KOFRA_LISTING_DIR) / "arj_real_v_1200.txt");
    const Lines names = kofra::ArjListingFilter(real);
    ASSERT_EQ(names.size(), 1200u);
    for (std::size_t i = 0; i < names.size(); ++i) {
        const std::string number = std::to_string(i + 1);
        ASSERT_EQ(names[i], " F" + std::string(5 - number.size(), '0') + number + ".TXT");
    }

    struct Case {
        std::string Line;
        std::string Name;
    };
    const Case cases[] = {
        {"001) A.TXT", " A.TXT"},
        {"999) SUB\\B.TXT", " SUB\\B.TXT"},
        {"1000) F01000.TXT", " F01000.TXT"},
        {"65535) F65535.TXT", " F65535.TXT"},
        {"100000) X.TXT", " X.TXT"},
        {"1000)", ""},
        {"1000)  TWO.TXT", "  TWO.TXT"},  // the archiver's spaces stay
        // Not a member number: the cut after four characters, as for every other line.
        {"ABCD) E.TXT", ") E.TXT"},
        {"12A) X.TXT", " X.TXT"},
        {"1000 X.TXT", " X.TXT"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Line);
        EXPECT_EQ(kofra::ArjListingFilter({"------", c.Line, "------"}), Lines{c.Name});
    }
}

TEST(ListingFilters, ArjNeverTakesTheListingsLastLine) {
    const Lines listing = {"------", "001) A.TXT", "002) B.TXT"};
    EXPECT_EQ(kofra::ArjListingFilter(listing), Lines{" A.TXT"});
    // A member line of four characters or less gives an empty name.
    EXPECT_EQ(kofra::ArjListingFilter({"------", "001)", "end"}), Lines{""});
    EXPECT_EQ(kofra::ArjListingFilter({"------"}), Lines{});
}

TEST(ListingFilters, MarkersMatchExactlyAndWhole) {
    const Lines lharc = {
        "Listing of archive : D:\\X.LZH",
        "Listing of archive D.TXT",  // no " :": a name
        "-----",                     // shorter than the marker: a name
        "------ more",
        "listing of archive : x",  // case differs: a name
        "  Name  Original",
        "",
        "A.TXT",
    };
    EXPECT_EQ(kofra::LharcListingFilter(lharc),
              (Lines{"Listing of archive D.TXT", "-----", "listing of archive : x", "A.TXT"}));
    // The last line counts for LHARC and LHA.
    EXPECT_EQ(kofra::LharcListingFilter({"A.TXT", "LAST.TXT"}), (Lines{"A.TXT", "LAST.TXT"}));

    const Lines sqz = {
        "SQZ -- Squeeze It 1.08",
        "SQZ -- Squeez",  // shorter than the marker: a name
        "Processing archive: X.SQZ",
        "Processin",
        "====== ===",
        "------",  // not a marker of SQZ
        " indented",
        "B.TXT",
    };
    EXPECT_EQ(kofra::SqzListingFilter(sqz),
              (Lines{"SQZ -- Squeez", "Processin", "------", "B.TXT"}));
}

TEST(ListingFilters, LongLinesAreReadAsTheirFirst255Characters) {
    char dir[] = "/tmp/kofra_h10_filter_XXXXXX";
    ASSERT_NE(::mkdtemp(dir), nullptr);
    const std::string longName = "L" + std::string(299, 'X');
    std::ofstream(std::filesystem::path(dir) / "LIST.TXT", std::ios::binary)
        << "------\r\n001)" << longName << "\r\nNEXT.TXT\r\n------\r\n";
    const Lines lines = ReadCaptured(std::filesystem::path(dir) / "LIST.TXT");
    ASSERT_EQ(lines.size(), 4u);
    EXPECT_EQ(lines[1].size(), 255u);
    EXPECT_EQ(lines[2], "NEXT.TXT");  // the rest of the long line is skipped
    const Lines arj = kofra::ArjListingFilter(lines);
    ASSERT_EQ(arj.size(), 2u);
    EXPECT_EQ(arj[0], longName.substr(0, 251));
    EXPECT_EQ(kofra::LharcListingFilter({lines[1]}), Lines{lines[1]});
    std::filesystem::remove_all(dir);
}

}  // namespace
}  // namespace unpacktest
