// An archiver's listing, as the DOS task leaves it in the data file, read line by line and
// taken through every archiver's filter.
#include <algorithm>
#include <cctype>
#include <cstddef>
#include <cstdint>
#include <iterator>
#include <string>
#include <string_view>
#include <vector>

#include "fuzz_check.h"
#include "platform/dos/dos.h"
#include "support/byte_files.h"
#include "support/temp_world.h"
#include "unpack/listing_filters.h"

namespace {

constexpr const char* kDataFile = "C:\\TP.DAT";
constexpr const char* kNameFile = "C:\\TP.NEU";

kofra_test::TempWorld& World() {
    static kofra_test::TempWorld world("kofra_fuzz_listing_");
    return world;
}

bool Separator(const std::string& line, std::string_view marker) {
    return line.rfind(marker, 0) == 0;
}

// The ARJ rule, said another way: the member lines lie strictly between the first and the
// next separator, and before the last line of the listing.
std::vector<std::string> ArjModel(const std::vector<std::string>& lines) {
    auto isSeparator = [](const std::string& l) { return Separator(l, "------"); };
    const auto first = std::find_if(lines.begin(), lines.end(), isSeparator);
    if (first == lines.end())
        return {};
    const auto last = lines.end() - 1;  // never examined
    const auto end = std::find_if(first + 1 < last ? first + 1 : last, last, isSeparator);
    std::vector<std::string> names;
    for (auto it = first + 1; it < end; ++it) {
        const std::string& l = *it;
        if (l.empty() || l[0] == ' ')
            continue;
        std::size_t digits = 0;
        while (digits < l.size() && std::isdigit(static_cast<unsigned char>(l[digits])))
            ++digits;
        const std::size_t start =
            digits > 0 && digits < l.size() && l[digits] == ')' ? digits + 1 : 4;
        names.push_back(start < l.size() ? l.substr(start) : std::string());
    }
    return names;
}

std::vector<std::string> UnmarkedModel(const std::vector<std::string>& lines,
                                       const std::vector<std::string>& markers) {
    std::vector<std::string> names;
    std::copy_if(lines.begin(), lines.end(), std::back_inserter(names), [&](const std::string& l) {
        return !l.empty() && l[0] != ' ' &&
               std::none_of(markers.begin(), markers.end(),
                            [&](const std::string& m) { return Separator(l, m); });
    });
    return names;
}

// The names go to a file as the filter step writes them; the member dialog reads them back
// with the same line length. Every name must come back as it was.
void CheckNamesSurviveTheDataFile(dos::FileSystem& fs, const std::vector<std::string>& names) {
    auto out = fs.Open(kNameFile, dos::OpenMode::kCreate);
    FUZZ_CHECK(out);
    for (const std::string& name : names)
        FUZZ_CHECK(out->WriteLine(name));
    FUZZ_CHECK(out->Close());
    auto in = fs.Open(kNameFile, dos::OpenMode::kRead);
    FUZZ_CHECK(in);
    FUZZ_CHECK(kofra::ReadListingLines(*in) == names);
}

void CheckNames(const std::vector<std::string>& names, const std::vector<std::string>& lines,
                std::size_t maxLength) {
    FUZZ_CHECK(names.size() <= lines.size());
    for (const std::string& name : names) {
        FUZZ_CHECK(name.size() <= maxLength);
        FUZZ_CHECK(name.find('\n') == std::string::npos);
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view bytes = fuzz::Bytes(data, size);
    kofra_test::WriteBytes(World().Drive('C') / "TP.DAT", std::string(bytes));
    dos::FileSystem fs(World().Drives());
    auto file = fs.Open(kDataFile, dos::OpenMode::kRead);
    FUZZ_CHECK(file);
    const std::vector<std::string> lines = kofra::ReadListingLines(*file);
    file.reset();

    std::size_t lineEnds = 0;
    for (char c : bytes)
        lineEnds += c == '\n';
    FUZZ_CHECK(lines.size() == lineEnds + (bytes.empty() || bytes.back() == '\n' ? 0 : 1));
    for (const std::string& line : lines) {
        FUZZ_CHECK(line.size() <= kofra::kListingLineLength);
        FUZZ_CHECK(line.find('\n') == std::string::npos);
    }

    // ARJ: the member lines between the first two separators; the listing's last line is
    // never one. A name is its line after the member number and ")" ("001)", "1000)"), or
    // from the fifth character on where the line does not begin with a number, so at least
    // "1)" is cut.
    const auto arj = kofra::ArjListingFilter(lines);
    CheckNames(arj, lines, kofra::kListingLineLength - 2);
    FUZZ_CHECK(arj == ArjModel(lines));
    std::vector<std::string> all = arj;

    // LHARC, LHA and SQZ keep whole lines: every one that is not empty, not indented and
    // does not begin with one of the format's markers.
    const std::vector<std::string> lharcMarkers = {"------", "Listing of archive :"};
    const std::vector<std::string> sqzMarkers = {"======", "Processing", "SQZ -- Squeeze"};
    const auto lharc = kofra::LharcListingFilter(lines);
    const auto sqz = kofra::SqzListingFilter(lines);
    FUZZ_CHECK(lharc == UnmarkedModel(lines, lharcMarkers));
    FUZZ_CHECK(sqz == UnmarkedModel(lines, sqzMarkers));
    for (const auto& names : {lharc, sqz}) {
        CheckNames(names, lines, kofra::kListingLineLength);
        all.insert(all.end(), names.begin(), names.end());
    }
    CheckNamesSurviveTheDataFile(fs, all);
    return 0;
}
