#include "platform/win/sorted_adds.h"

#include <algorithm>
#include <bit>
#include <cstring>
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
    const Entry entry{std::uint32_t(keys_.size()), std::uint32_t(text.size()),
                      std::uint32_t(texts_.size())};
    AppendListSortKey(keys_, text);
    texts_.push_back(std::move(text));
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
    std::vector<std::string> texts;
    texts.reserve(texts_.size());
    for (const Block& block : blocks_)
        for (const Entry& e : block)
            texts.push_back(std::move(texts_[e.text]));
    Clear();
    return texts;
}

void SortedAdds::Clear() {
    blocks_.clear();
    keys_.clear();
    texts_.clear();
}

}  // namespace win
