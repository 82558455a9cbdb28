/*
 * Holds added texts in sorted runs of small entries that refer to one shared key buffer and one
 * text list, so merging moves numbers and not strings. Add counts the landing index over the runs
 * and then merges the new entry in; Take joins the runs and empties everything.
 */
#include "platform/win/sorted_adds.h"

#include <algorithm>
#include <iterator>
#include <utility>

#include "platform/win/list_order.h"

namespace win {

SortedAdds::Run SortedAdds::Merge(const Run& older, const Run& newer) const {
    Run out;
    out.reserve(older.size() + newer.size());
    // On equal keys std::merge takes from the first range, so the older run has to be passed
    // first.
    std::merge(older.begin(), older.end(), newer.begin(), newer.end(), std::back_inserter(out),
               [this](const Entry& a, const Entry& b) { return Key(a) < Key(b); });
    return out;
}

std::size_t SortedAdds::Add(std::string text) {
    // Both positions are read before the appends below. They are offsets, not pointers, because
    // keys_ may move as it grows.
    const Entry entry{std::uint32_t(keys_.size()), std::uint32_t(text.size()),
                      std::uint32_t(texts_.size())};
    AppendListSortKey(keys_, text);
    texts_.push_back(std::move(text));
    const std::string_view key = Key(entry);
    std::size_t before = 0;
    for (const Run& run : runs_) {
        // upper_bound also counts equal entries, which places the new text behind them.
        auto it =
            std::upper_bound(run.begin(), run.end(), key,
                             [this](std::string_view k, const Entry& e) { return k < Key(e); });
        before += std::size_t(it - run.begin());
    }
    // A binary counter: the new run of one carries into the first free place.
    Run carry{entry};
    std::size_t k = 0;
    // With runs of 1 and 2 held, a fourth entry merges with both and lands as a run of 4 in
    // runs_[2].
    for (; k < runs_.size() && !runs_[k].empty(); ++k) {
        carry = Merge(runs_[k], carry);
        runs_[k].clear();
    }
    if (k == runs_.size())
        runs_.emplace_back();
    runs_[k] = std::move(carry);
    return before;
}

std::vector<std::string> SortedAdds::Take() {
    Run all;
    // Goes from the highest run down, oldest entries first, so that equal texts keep the order
    // they were added in.
    for (auto run = runs_.rbegin(); run != runs_.rend(); ++run)
        if (!run->empty())
            all = all.empty() ? std::move(*run) : Merge(all, *run);
    std::vector<std::string> texts;
    texts.reserve(all.size());
    for (const Entry& e : all)
        texts.push_back(std::move(texts_[e.text]));
    Clear();
    return texts;
}

void SortedAdds::Clear() {
    runs_.clear();
    keys_.clear();
    texts_.clear();
}

}  // namespace win
