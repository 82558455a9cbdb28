/*
 * Turns a stream of bytes into LZSS codes and these into Huffman-coded blocks. Write fills a 64 KB
 * window, and Compress looks for repeats in it along hash chains and reports them to Literal and
 * Match, which gather codes and count frequencies until SendBlock writes them as bits. PutBits
 * collects the bits in out_, and Drain hands that to the sink. Finish has to follow the last
 * Write, because Compress holds back some lookahead and the open block stays in memory until then.
 * A sink that says stop sets failed_, which ends the work of every later step.
 */
#include "lh5_encoder.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <numeric>
#include <queue>
#include <string>

namespace standin {

namespace {

constexpr int kDicBits = 13;
constexpr std::size_t kDicSize = std::size_t(1) << kDicBits;
// The largest offset stored is the distance less one, 8190, which needs 13 bits. That is why the
// offset table has 14 symbols, for bit lengths 0 to 13.
constexpr std::size_t kMaxDistance = kDicSize - 1;
constexpr std::size_t kMinMatch = 3, kMaxMatch = 256;
// 260 bytes: with that many ahead, the longest match and the three bytes hashed at each place it
// covers lie within the filled window.
constexpr std::size_t kLookahead = kMaxMatch + kMinMatch + 1;
// 510 codes: 0 to 255 are literals, 256 to 509 the lengths 3 to 256.
constexpr int kNC = 256 + int(kMaxMatch - kMinMatch) + 1;  // literals and match lengths
constexpr int kNT = 16 + 3;                                // code lengths 0..16 and three runs
constexpr int kNP = kDicBits + 1;                          // offsets by their bit length
constexpr int kTBit = 5, kCBit = 9, kPBit = 4;
constexpr int kMaxBits = 16;

constexpr std::size_t kBuffer = std::size_t(1) << 16;
constexpr int kHashBits = 15;
constexpr std::size_t kHashSize = std::size_t(1) << kHashBits;
// Search effort, as zip's default level weighs it.
constexpr int kMaxChain = 128;
constexpr std::size_t kGoodLength = 8, kMaxLazy = 16, kNiceLength = 128;
// 32768 codes, a number that fits the 16-bit count at the head of a block.
constexpr std::size_t kBlockCodes = 0x8000;

// Huffman code lengths of at most kMaxBits for the frequencies, as LHA makes them: the
// lengths of an optimal tree, the deepest folded up so that the code stays complete.
// Unused symbols get 0; with fewer than two used symbols all are 0.
std::vector<std::uint8_t> MakeLengths(const std::vector<std::uint32_t>& freq) {
    std::size_t n = freq.size();
    std::vector<std::uint8_t> lengths(n, 0);
    std::vector<int> used;
    for (std::size_t i = 0; i < n; ++i)
        if (freq[i])
            used.push_back(int(i));
    if (used.size() < 2)
        return lengths;
    // The tree: leaves 0..n-1, inner nodes after them.
    struct Node {
        std::uint64_t weight;
        int left, right;
    };
    std::vector<Node> nodes(n);
    for (std::size_t i = 0; i < n; ++i)
        nodes[i] = {freq[i], -1, -1};
    using Entry = std::pair<std::uint64_t, int>;
    // The smallest weight comes out first; equal weights come out by index, so the same
    // frequencies give the same tree each time.
    std::priority_queue<Entry, std::vector<Entry>, std::greater<Entry>> heap;
    for (int i : used)
        heap.push({freq[std::size_t(i)], i});
    while (heap.size() > 1) {
        auto a = heap.top();
        heap.pop();
        auto b = heap.top();
        heap.pop();
        nodes.push_back({a.first + b.first, a.second, b.second});
        heap.push({a.first + b.first, int(nodes.size() - 1)});
    }
    std::vector<int> depth(nodes.size(), 0);
    std::vector<std::uint32_t> count(kMaxBits + 1, 0);
    // A parent is always stored after its children, so going backwards sets its depth before
    // theirs is derived from it. The root is the last node and keeps depth 0.
    for (std::size_t i = nodes.size(); i-- > n;) {
        for (int child : {nodes[i].left, nodes[i].right})
            depth[std::size_t(child)] = depth[i] + 1;
    }
    for (int i : used)
        ++count[std::size_t(std::min(depth[std::size_t(i)], kMaxBits))];
    // Too deep leaves were put at kMaxBits; fold until the code is complete again.
    std::uint64_t total = 0;
    // Adds up the code space in units of the longest code; a complete code fills exactly 65536.
    // Lengths 1, 2 and 2 give 32768 + 16384 + 16384.
    for (int len = 1; len <= kMaxBits; ++len)
        total += std::uint64_t(count[std::size_t(len)]) << (kMaxBits - len);
    // Each round takes one leaf from the deepest level and turns a shorter leaf into two that are
    // one level deeper. The number of leaves stays the same, while the sum falls by just one unit,
    // which is why the total can simply be counted down.
    while (total > (std::uint64_t(1) << kMaxBits)) {
        --count[kMaxBits];
        for (int len = kMaxBits - 1; len > 0; --len) {
            if (count[std::size_t(len)]) {
                --count[std::size_t(len)];
                count[std::size_t(len + 1)] += 2;
                break;
            }
        }
        --total;
    }
    // The least frequent symbols get the longest codes.
    std::stable_sort(used.begin(), used.end(),
                     [&](int a, int b) { return freq[std::size_t(a)] < freq[std::size_t(b)]; });
    // The counts add up to the number of used symbols, so k runs through the sorted list exactly
    // once.
    std::size_t k = 0;
    for (int len = kMaxBits; len > 0; --len)
        for (std::uint32_t c = 0; c < count[std::size_t(len)]; ++c)
            lengths[std::size_t(used[k++])] = std::uint8_t(len);
    return lengths;
}

// Canonical codes: shorter codes first, symbols of one length in their order.
std::vector<std::uint16_t> MakeCodes(const std::vector<std::uint8_t>& lengths) {
    std::uint32_t count[kMaxBits + 2] = {};
    for (auto len : lengths)
        ++count[len];
    // Unused symbols take up no code space; counted, they would shift the first code of every
    // length.
    count[0] = 0;
    std::uint32_t next[kMaxBits + 2] = {};
    std::uint32_t code = 0;
    for (int len = 1; len <= kMaxBits; ++len) {
        // The first code of a length follows the last one of the length before, with a zero bit
        // added. Lengths 1, 2, 2 give the codes 0, 10 and 11.
        code = (code + count[len - 1]) << 1;
        next[len] = code;
    }
    std::vector<std::uint16_t> codes(lengths.size(), 0);
    for (std::size_t i = 0; i < lengths.size(); ++i)
        if (lengths[i])
            codes[i] = std::uint16_t(next[lengths[i]]++);
    return codes;
}

// The only used symbol of a table that has fewer than two.
int Root(const std::vector<std::uint32_t>& freq) {
    for (std::size_t i = 0; i < freq.size(); ++i)
        if (freq[i])
            return int(i);
    return 0;
}

int Used(const std::vector<std::uint32_t>& freq) {
    return int(std::count_if(freq.begin(), freq.end(), [](std::uint32_t f) { return f != 0; }));
}

// Gives 0 for 0, 1 for 1 and 3 for 5 (binary 101).
int BitLength(std::size_t value) {
    int bits = 0;
    while (value) {
        value >>= 1;
        ++bits;
    }
    return bits;
}

}  // namespace

// The large tables of the encoder before, kept for the next one: an archive of many small
// files would otherwise have half a megabyte fetched and cleared for each of them.
struct Lh5Encoder::Tables {
    std::vector<std::uint8_t> window;
    std::vector<std::int32_t> head, prev;
    std::vector<std::uint16_t> codes, offsets;
};

namespace {
// One spare set for each thread, so no lock is needed. The next encoder takes it away while it
// lives; a second one alive at the same time allocates its own.
thread_local std::unique_ptr<Lh5Encoder::Tables> spareTables;
}  // namespace

Lh5Encoder::Lh5Encoder(std::function<bool(std::string_view)> sink)
    : sink_(std::move(sink)), codeFreq_(kNC, 0), offsetFreq_(kNP, 0) {
    if (auto t = std::move(spareTables)) {
        window_ = std::move(t->window);
        head_ = std::move(t->head);
        prev_ = std::move(t->prev);
        codes_ = std::move(t->codes);
        offsets_ = std::move(t->offsets);
        // A chain starts at the head table; every place it reaches is set before it is read,
        // so the window and the older links need no clearing.
        std::fill(head_.begin(), head_.end(), -1);
        codes_.clear();
        offsets_.clear();
        return;
    }
    window_.resize(kBuffer);
    head_.assign(kHashSize, -1);
    prev_.assign(kBuffer, -1);
    codes_.reserve(kBlockCodes);
    offsets_.reserve(kBlockCodes);
}

Lh5Encoder::~Lh5Encoder() {
    auto t = std::make_unique<Tables>();
    t->window = std::move(window_);
    t->head = std::move(head_);
    t->prev = std::move(prev_);
    t->codes = std::move(codes_);
    t->offsets = std::move(offsets_);
    spareTables = std::move(t);
}

bool Lh5Encoder::Write(std::string_view data) {
    while (!data.empty() && !failed_) {
        // Compress stops with fewer than 260 bytes ahead, so in a full window the position is past
        // 65276 and Slide is sure to make room.
        if (fill_ == kBuffer)
            Slide();
        std::size_t n = std::min(data.size(), kBuffer - fill_);
        std::memcpy(window_.data() + fill_, data.data(), n);
        fill_ += n;
        data.remove_prefix(n);
        Compress(false);
    }
    return !failed_;
}

// The order matters: the held-back bytes become codes first, then the codes become bits, and only
// then is the last byte filled up with zero bits and handed over.
bool Lh5Encoder::Finish() {
    Compress(true);
    SendBlock();
    if (bitCount_ > 0)
        PutBits(8 - bitCount_, 0);
    return Drain() && !failed_;
}

// Keeps the last window's worth of bytes before the current position.
void Lh5Encoder::Slide() {
    // Keeps 8193 bytes before the position. A match still pending began one byte back and may
    // reach 8191 bytes further, so 8192 are needed at least.
    std::size_t shift = pos_ > kDicSize + 1 ? pos_ - kDicSize - 1 : 0;
    if (shift == 0)
        return;
    std::memmove(window_.data(), window_.data() + shift, fill_ - shift);
    std::memmove(prev_.data(), prev_.data() + shift, (fill_ - shift) * sizeof(std::int32_t));
    auto move = [shift](std::int32_t& p) {
        // A link to a place that was dropped becomes -1, which ends the chain there.
        p = p >= std::int32_t(shift) ? p - std::int32_t(shift) : -1;
    };
    for (auto& p : head_)
        move(p);
    for (std::size_t i = 0; i < fill_ - shift; ++i)
        move(prev_[i]);
    fill_ -= shift;
    pos_ -= shift;
    matchPos_ = matchPos_ >= shift ? matchPos_ - shift : 0;
}

// Puts the position at the head of the chain for its three bytes, with the former head as its
// link. The caller must make sure that three bytes are there. Different bytes can share a hash, so
// LongestMatch still compares them.
void Lh5Encoder::Insert(std::size_t pos) {
    const std::uint8_t* p = window_.data() + pos;
    std::size_t h = ((std::size_t(p[0]) << 10) ^ (std::size_t(p[1]) << 5) ^ p[2]) & (kHashSize - 1);
    prev_[pos] = head_[h];
    head_[h] = std::int32_t(pos);
}

std::size_t Lh5Encoder::LongestMatch(std::size_t pos, std::int32_t chain, std::size_t prevLength,
                                     std::size_t& matchPos) const {
    std::size_t limit = std::min(kMaxMatch, fill_ - pos);
    // Starting from the previous length means that only a strictly longer match is ever reported.
    std::size_t best = std::max(prevLength, kMinMatch - 1);
    // With 8 bytes or more already in hand, a longer match gains less, so only 32 candidates are
    // tried instead of 128.
    int budget = prevLength >= kGoodLength ? kMaxChain / 4 : kMaxChain;
    const std::uint8_t* here = window_.data() + pos;
    while (chain >= 0 && budget-- > 0) {
        std::size_t cand = std::size_t(chain);
        // Links lead to ever older places, so after the first one out of reach all others are too.
        if (pos - cand > kMaxDistance)
            break;
        const std::uint8_t* there = window_.data() + cand;
        // The byte at index `best` is compared first: a candidate that differs there cannot be
        // longer. The test against `limit` comes before it and keeps the index inside the filled
        // bytes.
        if (best < limit && there[best] == here[best] && there[0] == here[0] &&
            there[1] == here[1]) {
            std::size_t len = 2;
            while (len < limit && there[len] == here[len])
                ++len;
            if (len > best) {
                best = len;
                matchPos = cand;
                if (len >= std::min(limit, kNiceLength))
                    break;
            }
        }
        chain = prev_[cand];
    }
    return best;
}

// Lazy matching: a match is taken only when the next position does not start a longer one.
void Lh5Encoder::Compress(bool flush) {
    // The byte before the position may be pending, and its match is settled one step later. For
    // "abcabc" at the end of input, a and b go out as literals; at position 3 a match of 3 is
    // found while c goes out; at position 4 nothing longer turns up, so length 3 at distance 3 is
    // sent and the position moves to 6.
    while (!failed_) {
        std::size_t ahead = fill_ - pos_;
        if (ahead == 0 || (!flush && ahead < kLookahead))
            break;
        std::int32_t chain = -1;
        if (ahead >= kMinMatch) {
            Insert(pos_);
            chain = prev_[pos_];
        }
        std::size_t prevLength = matchLength_, prevPos = matchPos_;
        matchLength_ = kMinMatch - 1;
        // A previous match of 16 bytes or more is taken without a further search. The current
        // length then stays at 2, which lets the previous match win below.
        if (chain >= 0 && prevLength < kMaxLazy && pos_ - std::size_t(chain) <= kMaxDistance) {
            std::size_t found = pos_;
            std::size_t len = LongestMatch(pos_, chain, prevLength, found);
            // Only a longer match than the one before counts.
            if (found != pos_) {
                matchLength_ = len;
                matchPos_ = found;
            }
        }
        if (prevLength >= kMinMatch && matchLength_ <= prevLength) {
            // The match began one byte back, so the distance is counted from there.
            Match(prevLength, pos_ - 1 - prevPos);
            // The bytes of the match become searchable too.
            std::size_t end = pos_ - 1 + prevLength;
            // The first two bytes of the match were entered in this step and the one before;
            // entering one again would link it to itself.
            for (std::size_t p = pos_ + 1; p < end; ++p)
                if (p + kMinMatch <= fill_)
                    Insert(p);
            pos_ = end;
            matchAvailable_ = false;
            matchLength_ = kMinMatch - 1;
        } else if (matchAvailable_) {
            // Either no match started at the byte before, or a longer one starts here; that byte
            // goes out alone and the current one becomes pending.
            Literal(window_[pos_ - 1]);
            ++pos_;
        } else {
            matchAvailable_ = true;
            ++pos_;
        }
    }
    // The last byte of the input can still be pending, and too few bytes follow it for a match.
    if (flush && matchAvailable_ && pos_ == fill_) {
        Literal(window_[pos_ - 1]);
        matchAvailable_ = false;
    }
}

void Lh5Encoder::Literal(std::uint8_t byte) {
    codes_.push_back(byte);
    ++codeFreq_[byte];
    if (codes_.size() >= kBlockCodes)
        SendBlock();
}

void Lh5Encoder::Match(std::size_t length, std::size_t distance) {
    // Length 3 becomes code 256 and length 256 becomes 509. Distance 1 is stored as offset 0,
    // whose bit length is 0.
    std::uint16_t code = std::uint16_t(256 + length - kMinMatch);
    std::size_t offset = distance - 1;
    codes_.push_back(code);
    ++codeFreq_[code];
    offsets_.push_back(std::uint16_t(offset));
    ++offsetFreq_[std::size_t(BitLength(offset))];
    if (codes_.size() >= kBlockCodes)
        SendBlock();
}

void Lh5Encoder::PutBits(int count, std::uint32_t bits) {
    // Symbols of a table with a single entry have length 0 and cost no bits at all.
    if (count == 0)
        return;
    // New bits enter at the low end and full bytes leave from the top, so the 3 bits 101 followed
    // by the 5 bits 00001 give the byte 0xA1. Fewer than 8 bits remain between calls.
    bitBuf_ = (bitBuf_ << count) | (bits & ((std::uint32_t(1) << count) - 1));
    bitCount_ += count;
    while (bitCount_ >= 8) {
        bitCount_ -= 8;
        out_ += char((bitBuf_ >> bitCount_) & 0xFF);
    }
}

bool Lh5Encoder::Drain() {
    if (!out_.empty() && !failed_ && !sink_(out_))
        failed_ = true;
    out_.clear();
    return !failed_;
}

void Lh5Encoder::SendBlock() {
    if (codes_.empty())
        return;
    PutBits(16, std::uint32_t(codes_.size()));

    // Lengths of a table coded 3 bits each, longer ones in unary after 7; with `special`,
    // a 2-bit count of zero lengths follows the first three.
    auto writeTable = [this](const std::vector<std::uint8_t>& len, int countBits, int special) {
        std::size_t n = len.size();
        while (n > 0 && len[n - 1] == 0)
            --n;
        PutBits(countBits, std::uint32_t(n));
        std::size_t i = 0;
        while (i < n) {
            int k = len[i++];
            if (k <= 6)
                PutBits(3, std::uint32_t(k));
            else
                PutBits(k - 3, (std::uint32_t(1) << (k - 3)) - 2);
            if (int(i) == special) {
                std::size_t zeros = 0;
                // Only the entries 3 to 5 can be skipped, so the number is at most 3 and fits its
                // two bits.
                while (i < n && i < 6 && len[i] == 0) {
                    ++i;
                    ++zeros;
                }
                PutBits(2, std::uint32_t(zeros));
            }
        }
    };
    // The code lengths of the literal/length table as codes of the T table: runs of zero
    // lengths as one of the first three codes, a length k as code k + 2.
    auto codeLengthRuns = [](const std::vector<std::uint8_t>& cLen,
                             const std::function<void(int code, int extraBits, int extra)>& emit) {
        std::size_t n = cLen.size();
        while (n > 0 && cLen[n - 1] == 0)
            --n;
        std::size_t i = 0;
        while (i < n) {
            int k = cLen[i++];
            if (k != 0) {
                emit(k + 2, 0, 0);
                continue;
            }
            int run = 1;
            while (i < n && cLen[i] == 0) {
                ++i;
                ++run;
            }
            // The extra 4 bits of code 1 cover runs of 3 to 18, and code 2 starts at 20. A run of
            // 19 fits neither, so it is split into a single zero and a run of 18.
            if (run <= 2) {
                for (int r = 0; r < run; ++r)
                    emit(0, 0, 0);
            } else if (run <= 18) {
                emit(1, 4, run - 3);
            } else if (run == 19) {
                emit(0, 0, 0);
                emit(1, 4, 15);
            } else {
                emit(2, kCBit, run - 20);
            }
        }
        return n;
    };

    std::vector<std::uint8_t> cLen(kNC, 0);
    std::vector<std::uint16_t> cCode(kNC, 0);
    if (Used(codeFreq_) >= 2) {
        cLen = MakeLengths(codeFreq_);
        cCode = MakeCodes(cLen);
        std::vector<std::uint32_t> tFreq(kNT, 0);
        // The runs are produced twice, here to count the T codes and below to write them. Both
        // passes must give the same codes, or one would be written that has no bits assigned.
        codeLengthRuns(cLen, [&](int code, int, int) { ++tFreq[std::size_t(code)]; });
        std::vector<std::uint8_t> tLen(kNT, 0);
        std::vector<std::uint16_t> tCode(kNT, 0);
        if (Used(tFreq) >= 2) {
            tLen = MakeLengths(tFreq);
            tCode = MakeCodes(tLen);
            writeTable(tLen, kTBit, 3);
        } else {
            PutBits(kTBit, 0);
            PutBits(kTBit, std::uint32_t(Root(tFreq)));
        }
        std::size_t n = cLen.size();
        while (n > 0 && cLen[n - 1] == 0)
            --n;
        PutBits(kCBit, std::uint32_t(n));
        codeLengthRuns(cLen, [&](int code, int extraBits, int extra) {
            PutBits(tLen[std::size_t(code)], tCode[std::size_t(code)]);
            PutBits(extraBits, std::uint32_t(extra));
        });
    } else {
        // A single code in the whole block: each table is given as empty and followed by its one
        // symbol, and the codes themselves then take no bits.
        PutBits(kTBit, 0);
        PutBits(kTBit, 0);
        PutBits(kCBit, 0);
        PutBits(kCBit, std::uint32_t(Root(codeFreq_)));
    }
    std::vector<std::uint8_t> pLen(kNP, 0);
    std::vector<std::uint16_t> pCode(kNP, 0);
    if (Used(offsetFreq_) >= 2) {
        pLen = MakeLengths(offsetFreq_);
        pCode = MakeCodes(pLen);
        // With -1 no entry matches `special`, so this table has no count of skipped zeros.
        writeTable(pLen, kPBit, -1);
    } else {
        PutBits(kPBit, 0);
        PutBits(kPBit, std::uint32_t(Root(offsetFreq_)));
    }

    // Offsets were stored for matches only, so this index moves on only at codes from 256 up.
    std::size_t j = 0;
    for (auto code : codes_) {
        PutBits(cLen[code], cCode[code]);
        if (code < 256)
            continue;
        std::size_t offset = offsets_[j++];
        int bits = BitLength(offset);
        PutBits(pLen[std::size_t(bits)], pCode[std::size_t(bits)]);
        // The top bit of an offset is known from its bit length and is left out: offset 5 (101) is
        // symbol 3 followed by the two bits 01. Offsets 0 and 1 need nothing more.
        if (bits > 1)
            PutBits(bits - 1, std::uint32_t(offset & ((std::size_t(1) << (bits - 1)) - 1)));
    }
    // Only the block's codes and counts start over. The window stays, so matches can reach back
    // into earlier blocks.
    codes_.clear();
    offsets_.clear();
    std::fill(codeFreq_.begin(), codeFreq_.end(), 0);
    std::fill(offsetFreq_.begin(), offsetFreq_.end(), 0);
    if (out_.size() >= (std::size_t(1) << 16))
        Drain();
}

}  // namespace standin
