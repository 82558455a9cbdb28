// The entries added to a sorted list box since it was last read. A list filled one entry at
// a time would move every entry behind each new one; these are kept instead as sorted runs
// whose sizes are distinct powers of two (the newest entries in the smallest), so that n
// additions cost O(n log n) in all and each one still learns the index it lands at.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

namespace win {

class SortedAdds {
  public:
    // Adds `text` behind every held entry that sorts equal to it (ListCompare); answers how
    // many held entries sort before it now.
    std::size_t Add(std::string text);
    std::size_t Size() const { return size_; }
    bool Empty() const { return size_ == 0; }
    // The held entries in list order, equal ones in the order they were added; leaves none.
    std::vector<std::string> Take();
    void Clear();

  private:
    struct Entry {
        std::string key;  // ListSortKey of the text
        std::string text;
    };
    using Run = std::vector<Entry>;
    // Merges two runs; on equal keys the entries of `older` come first.
    static Run Merge(Run older, Run newer);

    std::vector<Run> runs_;  // runs_[k] empty or 2^k entries; a higher k holds older ones
    std::size_t size_ = 0;
};

}  // namespace win
