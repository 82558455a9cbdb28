#include "platform/win/sorted_adds.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <iterator>
#include <utility>

#include "platform/win/list_order.h"

namespace win {

namespace {

// A block that grows past this is cut in two.
constexpr std::size_t kBlockMax = 512;

// a < b as string_view compares (bytes as unsigned), eight bytes at a time: the keys of a
// list often share a long beginning (the drive and directory of a path).
bool KeyLess(std::string_view a, std::string_view b) {
    const std::size_t n = std::min(a.size(), b.size());
    std::size_t i = 0;
    for (; i + 8 <= n; i += 8) {
        std::uint64_t x = 0, y = 0;
        std::memcpy(&x, a.data() + i, 8);
        std::memcpy(&y, b.data() + i, 8);
        if (x != y) {
            if constexpr (std::endian::native == std::endian::little)
                return __builtin_bswap64(x) < __builtin_bswap64(y);
            return x < y;
        }
    }
    for (; i < n; ++i)
        if (a[i] != b[i])
            return static_cast<unsigned char>(a[i]) < static_cast<unsigned char>(b[i]);
    return a.size() < b.size();
}

}  // namespace

std::size_t SortedAdds::Add(std::string text) {
    PlaceAll();
    const Entry entry{std::uint32_t(keys_.size()), std::uint32_t(text.size()),
                      std::uint32_t(texts_.size())};
    AppendListSortKey(keys_, text);
    texts_.push_back(std::move(text));
    return Place(entry);
}

void SortedAdds::AddUnplaced(std::string text) {
    unplaced_.push_back(
        {std::uint32_t(keys_.size()), std::uint32_t(text.size()), std::uint32_t(texts_.size())});
    AppendListSortKey(keys_, text);
    texts_.push_back(std::move(text));
}

void SortedAdds::PlaceAll() {
    for (const Entry& e : unplaced_)
        Place(e);
    unplaced_.clear();
}

std::size_t SortedAdds::Place(const Entry& entry) {
    if (blocks_.empty()) {
        blocks_.push_back(Block{entry});
        return 0;
    }
    const std::string_view key = Key(entry);
    // Behind every equal entry: into the first block whose last entry sorts after the key,
    // else at the end of the last. Entries added one after another often go into the same
    // block: that one is tried first.
    auto goesInto = [&](std::size_t b) {
        return (b + 1 == blocks_.size() || KeyLess(key, Key(blocks_[b].back()))) &&
               (b == 0 || !KeyLess(key, Key(blocks_[b - 1].back())));
    };
    auto block = blocks_.begin();
    if (lastBlock_ < blocks_.size() && goesInto(lastBlock_)) {
        block += std::ptrdiff_t(lastBlock_);
    } else {
        block = std::upper_bound(
            blocks_.begin(), blocks_.end(), key,
            [this](std::string_view k, const Block& b) { return KeyLess(k, Key(b.back())); });
        if (block == blocks_.end())
            --block;
    }
    lastBlock_ = std::size_t(block - blocks_.begin());
    auto at =
        std::upper_bound(block->begin(), block->end(), key,
                         [this](std::string_view k, const Entry& e) { return KeyLess(k, Key(e)); });
    std::size_t before = std::size_t(at - block->begin());
    for (auto b = blocks_.begin(); b != block; ++b)
        before += b->size();
    block->insert(at, entry);
    if (block->size() > kBlockMax) {
        Block back(block->begin() + std::ptrdiff_t(kBlockMax / 2), block->end());
        block->resize(kBlockMax / 2);
        blocks_.insert(block + 1, std::move(back));
    }
    return before;
}

std::vector<std::string> SortedAdds::Take() {
    // The placed entries in list order, then the unplaced ones sorted alike (equal keys in
    // the order they came, which their text numbers give), merged.
    std::vector<Entry> placed;
    placed.reserve(texts_.size() - unplaced_.size());
    for (const Block& block : blocks_)
        placed.insert(placed.end(), block.begin(), block.end());
    std::stable_sort(unplaced_.begin(), unplaced_.end(),
                     [this](const Entry& a, const Entry& b) { return KeyLess(Key(a), Key(b)); });
    auto before = [this](const Entry& a, const Entry& b) {
        return KeyLess(Key(a), Key(b)) || (!KeyLess(Key(b), Key(a)) && a.text < b.text);
    };
    std::vector<Entry> order;
    order.reserve(texts_.size());
    std::merge(placed.begin(), placed.end(), unplaced_.begin(), unplaced_.end(),
               std::back_inserter(order), before);
    std::vector<std::string> texts;
    texts.reserve(order.size());
    for (const Entry& e : order)
        texts.push_back(std::move(texts_[e.text]));
    Clear();
    return texts;
}

void SortedAdds::Clear() {
    blocks_.clear();
    unplaced_.clear();
    lastBlock_ = 0;
    keys_.clear();
    texts_.clear();
}

}  // namespace win
