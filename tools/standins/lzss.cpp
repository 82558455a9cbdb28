/*
 * Packs bytes into LZSS items and unpacks them again. The packer asks a hash-chain finder for the
 * longest earlier match at each position, and an item writer turns the answer into literals and
 * matches under shared flag bytes. The unpacker reads the same layout with every read and copy
 * checked against its limits. The constants are shared by both directions, so a change to the
 * window or match lengths changes the format too.
 */
#include "lzss.h"

#include <algorithm>
#include <vector>

namespace standin {

namespace {

// The largest distance that fits in 12 bits; 0 is kept for the end marker.
constexpr std::size_t kWindow = 4095;
constexpr std::size_t kMinMatch = 3;
// Four bits hold length minus 3, so 0 to 15 stand for 3 to 18.
constexpr std::size_t kMaxMatch = 18;
// Limits the candidates tried per position, which bounds the time spent on repetitive data.
// Changing it affects speed and packed size, not the format.
constexpr std::size_t kChain = 512;
constexpr std::size_t kHashBits = 14;

// Collects items and writes a flag byte ahead of every eight.
class ItemWriter {
  public:
    void Literal(char c) {
        Flag(true);
        out_ += c;
    }
    // Needs a distance of 1 to 4095 and a length of 3 to 18, or the fields spill into each other.
    // Distance 123h with length 5 gives the bytes 23h 12h: low distance byte, then high distance
    // bits 1 and length code 2.
    void Match(std::size_t distance, std::size_t length) {
        Flag(false);
        out_ += char(distance & 0xFF);
        out_ += char(((distance >> 4) & 0xF0) | (length - kMinMatch));
    }
    // Writes the end marker, a match of distance 0, and moves the buffer out, so the writer is
    // finished after this call. Empty input gives three bytes: a flag byte and the marker.
    std::string Finish() {
        Flag(false);
        out_ += '\0';
        out_ += '\0';
        return std::move(out_);
    }

  private:
    // Must run before the item's own bytes are appended, because it may have to place a new flag
    // byte ahead of them.
    void Flag(bool literal) {
        if (bits_ == 8) {
            flagAt_ = out_.size();
            out_ += '\0';
            bits_ = 0;
        }
        if (literal)
            out_[flagAt_] = char(out_[flagAt_] | (1 << bits_));
        ++bits_;
    }
    std::string out_;
    std::size_t flagAt_ = 0;
    // Starts as if a group were full, so the first item opens a flag byte.
    int bits_ = 8;
};

// Hash chains over three-byte sequences: head_ holds the newest position for a hash, and prev_
// links each position to the one before it with the same hash.
class MatchFinder {
  public:
    explicit MatchFinder(std::string_view data)
        : data_(data), head_(std::size_t(1) << kHashBits, kNone), prev_(data.size(), kNone) {}

    // The longest match for position `at` (length 0 when none of kMinMatch bytes).
    std::pair<std::size_t, std::size_t> Find(std::size_t at) const {
        std::size_t best = 0, distance = 0;
        if (at + kMinMatch > data_.size())
            return {0, 0};
        std::size_t limit = std::min(kMaxMatch, data_.size() - at);
        std::size_t candidate = head_[Hash(at)];
        // Chains run from newest to oldest, so distances only grow and the first candidate outside
        // the window ends the search.
        for (std::size_t n = 0; candidate != kNone && at - candidate <= kWindow && n < kChain;
             ++n, candidate = prev_[candidate]) {
            std::size_t len = 0;
            // The compared bytes may run past `at`, giving a match that overlaps itself; the
            // unpacker rebuilds it by copying byte by byte.
            while (len < limit && data_[candidate + len] == data_[at + len])
                ++len;
            // Strictly longer, so among equal matches the nearest is kept.
            if (len > best) {
                best = len;
                distance = at - candidate;
                if (len == limit)
                    break;
            }
        }
        return {best >= kMinMatch ? best : 0, distance};
    }

    // Call once per position, in ascending order. A second call would link the position to itself.
    // The last two positions have no three bytes to hash and are skipped.
    void Insert(std::size_t at) {
        if (at + kMinMatch > data_.size())
            return;
        std::size_t h = Hash(at);
        prev_[at] = head_[h];
        head_[h] = at;
    }

  private:
    static constexpr std::size_t kNone = std::size_t(-1);
    std::size_t Hash(std::size_t at) const {
        auto b = [&](std::size_t i) { return std::size_t(static_cast<unsigned char>(data_[i])); };
        // Different triples can share a hash, so Find compares the real bytes. The unsigned
        // conversion keeps bytes above 7Fh from becoming huge values.
        return ((b(at) << 10) ^ (b(at + 1) << 5) ^ b(at + 2)) & ((1 << kHashBits) - 1);
    }
    std::string_view data_;
    std::vector<std::size_t> head_, prev_;
};

}  // namespace

std::string LzssPack(std::string_view data) {
    ItemWriter out;
    MatchFinder finder(data);
    std::size_t at = 0;
    while (at < data.size()) {
        auto [len, distance] = finder.Find(at);
        std::size_t inserted = at;  // positions before this one are in the finder
        // A match of full length cannot be beaten, so the look ahead is skipped for it.
        if (len && len < kMaxMatch) {
            // One step of lazy matching: a longer match at the next byte wins.
            finder.Insert(at);
            inserted = at + 1;
            auto [nextLen, nextDistance] = finder.Find(at + 1);
            // In "abcXbcdeYabcde" the second "abc" matches 3 bytes, but "bcde" one byte later
            // matches 4, so "a" goes out as a literal and the longer match follows.
            if (nextLen > len) {
                out.Literal(data[at]);
                ++at;
                len = nextLen;
                distance = nextDistance;
            }
        }
        if (!len) {
            out.Literal(data[at]);
            if (inserted == at)
                finder.Insert(at);
            ++at;
            continue;
        }
        out.Match(distance, len);
        // Positions inside the match are entered too, so later matches can start there. Starting
        // at `inserted` avoids entering the first one twice.
        for (std::size_t i = std::max(inserted, at); i < at + len; ++i)
            finder.Insert(i);
        at += len;
    }
    return out.Finish();
}

std::optional<std::string> LzssUnpack(std::string_view packed, std::size_t size,
                                      std::size_t* used) {
    std::string out;
    std::size_t in = 0;
    unsigned flags = 0;
    int bits = 0;
    while (true) {
        if (bits == 0) {
            if (in >= packed.size())
                return std::nullopt;
            flags = static_cast<unsigned char>(packed[in++]);
            bits = 8;
        }
        bool literal = flags & 1;
        flags >>= 1;
        --bits;
        if (literal) {
            // A literal needs one more input byte and room below `size`.
            if (in >= packed.size() || out.size() >= size)
                return std::nullopt;
            out += packed[in++];
            continue;
        }
        if (in + 2 > packed.size())
            return std::nullopt;
        unsigned b0 = static_cast<unsigned char>(packed[in]);
        unsigned b1 = static_cast<unsigned char>(packed[in + 1]);
        in += 2;
        // Reverses Match: 23h 12h gives 23h | 100h = 123h and length 2 + 3 = 5.
        std::size_t distance = b0 | ((b1 & 0xF0u) << 4);
        std::size_t length = (b1 & 0x0Fu) + kMinMatch;
        if (distance == 0)
            break;
        // Checked before copying, so nothing is read from before the start of the output and it
        // never grows past `size`.
        if (distance > out.size() || out.size() + length > size)
            return std::nullopt;
        // Byte by byte, since the source may include bytes just written: after "ab", distance 2
        // and length 6 give "abababab".
        for (std::size_t i = 0; i < length; ++i)
            out += out[out.size() - distance];
    }
    if (out.size() != size)
        return std::nullopt;
    // Set only on success; after a failure the caller's value is unchanged.
    if (used)
        *used = in;
    return out;
}

}  // namespace standin
