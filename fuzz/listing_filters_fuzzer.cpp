// An archiver's listing, as the DOS task leaves it in the data file, read line by line and
// taken through every archiver's filter.
#include <cstddef>
#include <cstdint>
#include <string>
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

// True when `names` are, in order, the lines of `lines` that `keep` accepts, each turned
// into its name by `name`.
template <typename Keep, typename Name>
bool InListingOrder(const std::vector<std::string>& names, const std::vector<std::string>& lines,
                    Keep keep, Name name) {
    std::size_t at = 0;
    for (const std::string& n : names) {
        while (at < lines.size() && !(keep(lines[at]) && name(lines[at]) == n))
            ++at;
        if (at == lines.size())
            return false;
        ++at;
    }
    return true;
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

    // ARJ: a name is its line after the member number and ")" ("001)", "1000)"), or from the
    // fifth character on where the line does not begin with a number; at least "1)" is cut.
    const auto arj = kofra::ArjListingFilter(lines);
    CheckNames(arj, lines, kofra::kListingLineLength - 2);
    FUZZ_CHECK(InListingOrder(
        arj, lines, [](const std::string& l) { return !l.empty() && l[0] != ' '; },
        [](const std::string& l) {
            const std::size_t digits = l.find_first_not_of("0123456789");
            const std::size_t start =
                digits != 0 && digits != std::string::npos && l[digits] == ')' ? digits + 1 : 4;
            return l.size() > start ? l.substr(start) : std::string();
        }));
    std::vector<std::string> all = arj;

    // LHARC, LHA and SQZ keep whole lines: never an empty or an indented one.
    for (const auto& names : {kofra::LharcListingFilter(lines), kofra::SqzListingFilter(lines)}) {
        CheckNames(names, lines, kofra::kListingLineLength);
        for (const std::string& name : names)
            FUZZ_CHECK(!name.empty() && name[0] != ' ');
        FUZZ_CHECK(InListingOrder(
            names, lines, [](const std::string&) { return true; },
            [](const std::string& l) { return l; }));
        all.insert(all.end(), names.begin(), names.end());
    }
    CheckNamesSurviveTheDataFile(fs, all);
    return 0;
}
