// The entries added to a sorted list box since it was last read. A list filled one entry at
// a time would move every entry behind each new one; these are kept instead in sorted blocks
// of a few hundred entries: an addition moves only the entries of its block and compares its
// key with about log2(n) others, and each one still learns the index it lands at. (A list
// box holds at most 32,767 entries, so there are never more than a few hundred blocks.)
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
    // Adds `text` as Add does, without telling where it lands: it is sorted in only when
    // the entries are taken (or an Add wants to know its place), all at once.
    void AddUnplaced(std::string text);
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
    using Block = std::vector<Entry>;
    // Puts an entry into its block; answers how many held entries sort before it.
    std::size_t Place(const Entry& entry);
    // Places the unplaced entries, in the order they came.
    void PlaceAll();
    std::string_view Key(const Entry& e) const { return {keys_.data() + e.keyAt, e.keyLength}; }

    std::vector<Block> blocks_;  // in list order, none empty; equal keys in the order added
    std::string keys_;           // the keys of all held entries, one after another
    std::vector<std::string> texts_;
    std::size_t lastBlock_ = 0;    // the block the last entry went into
    std::vector<Entry> unplaced_;  // in the order they came
};

}  // namespace win
