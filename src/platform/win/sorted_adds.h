// The entries added to a sorted list box since it was last read. A list filled one entry at
// a time would move every entry behind each new one; these are kept instead as sorted runs
// whose sizes are distinct powers of two (the newest entries in the smallest), so that n
// additions cost O(n log n) in all and each one still learns the index it lands at.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace win {

class SortedAdds {
  public:
    // Adds `text` behind every held entry that sorts equal to it (ListCompare); answers how
    // many held entries sort before it now.
    std::size_t Add(std::string text);
    std::size_t Size() const { return texts_.size(); }
    bool Empty() const { return texts_.empty(); }
    // The held entries in list order, equal ones in the order they were added; leaves none.
    std::vector<std::string> Take();
    void Clear();

  private:
    // An entry of a run: its sort key in keys_, its text in texts_.
    struct Entry {
        std::uint32_t keyAt;
        std::uint32_t keyLength;
        std::uint32_t text;
    };
    using Run = std::vector<Entry>;
    std::string_view Key(const Entry& e) const { return {keys_.data() + e.keyAt, e.keyLength}; }
    // Merges two runs; on equal keys the entries of `older` come first.
    Run Merge(const Run& older, const Run& newer) const;

    std::vector<Run> runs_;  // runs_[k] empty or 2^k entries; a higher k holds older ones
    std::string keys_;       // the keys of all held entries, one after another
    std::vector<std::string> texts_;
};

}  // namespace win
