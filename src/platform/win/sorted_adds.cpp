#include "platform/win/sorted_adds.h"

#include <algorithm>
#include <iterator>

#include "platform/win/list_order.h"

namespace win {

namespace {

bool KeyBefore(const std::string& key, const std::string& entryKey) {
    return key < entryKey;
}

}  // namespace

SortedAdds::Run SortedAdds::Merge(Run older, Run newer) {
    Run out;
    out.reserve(older.size() + newer.size());
    std::merge(std::make_move_iterator(older.begin()), std::make_move_iterator(older.end()),
               std::make_move_iterator(newer.begin()), std::make_move_iterator(newer.end()),
               std::back_inserter(out),
               [](const Entry& a, const Entry& b) { return a.key < b.key; });
    return out;
}

std::size_t SortedAdds::Add(std::string text) {
    Entry entry{ListSortKey(text), std::move(text)};
    std::size_t before = 0;
    for (const Run& run : runs_) {
        auto it = std::upper_bound(
            run.begin(), run.end(), entry.key,
            [](const std::string& key, const Entry& e) { return KeyBefore(key, e.key); });
        before += std::size_t(it - run.begin());
    }
    // A binary counter: the new run of one carries into the first free place.
    Run carry;
    carry.push_back(std::move(entry));
    std::size_t k = 0;
    for (; k < runs_.size() && !runs_[k].empty(); ++k) {
        carry = Merge(std::move(runs_[k]), std::move(carry));
        runs_[k].clear();
    }
    if (k == runs_.size())
        runs_.emplace_back();
    runs_[k] = std::move(carry);
    ++size_;
    return before;
}

std::vector<std::string> SortedAdds::Take() {
    Run all;
    for (auto run = runs_.rbegin(); run != runs_.rend(); ++run)
        if (!run->empty())
            all = all.empty() ? std::move(*run) : Merge(std::move(all), std::move(*run));
    std::vector<std::string> texts;
    texts.reserve(all.size());
    for (Entry& e : all)
        texts.push_back(std::move(e.text));
    Clear();
    return texts;
}

void SortedAdds::Clear() {
    runs_.clear();
    size_ = 0;
}

}  // namespace win
