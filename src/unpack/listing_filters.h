// The filters that turn an archiver's screen listing into the name list of its members,
// one name per line, in the order of the listing.
#pragma once

#include <string>
#include <vector>

namespace dos {
class File;
}

namespace kofra {

// Lines are read as at most this many characters; the rest of a longer line is skipped.
inline constexpr std::size_t kListingLineLength = 255;

// ARJ: the lines between the first and the second line beginning with "------" that do
// not begin with a space, each from after its member number and ")" on ("001) A.TXT" and
// "1000) B.TXT" give " A.TXT" and " B.TXT"); a line without a number from its fifth
// character on. The listing's last line is never taken.
std::vector<std::string> ArjListingFilter(const std::vector<std::string>& lines);
// LHARC and LHA: every line that is not empty and begins neither with a space, "------"
// nor "Listing of archive :".
std::vector<std::string> LharcListingFilter(const std::vector<std::string>& lines);
// SQZ: as LHARC, with "======", "Processing" and "SQZ -- Squeeze" as the markers.
std::vector<std::string> SqzListingFilter(const std::vector<std::string>& lines);

// Every line of an open text file, each cut to 255 characters.
std::vector<std::string> ReadListingLines(dos::File& file);

}  // namespace kofra
