// The -lh5- method of LHA 2: LZSS over an 8 KB window with matches of 3 to 256 bytes, coded in
// blocks, each with its own static Huffman codes (the code lengths of the literal/length
// codes are themselves Huffman coded), written most significant bit first.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace standin {

class Lh5Encoder {
  public:
    // `sink` receives the packed bytes; false from it stops the encoder.
    explicit Lh5Encoder(std::function<bool(std::string_view)> sink);
    ~Lh5Encoder();
    Lh5Encoder(const Lh5Encoder&) = delete;
    Lh5Encoder& operator=(const Lh5Encoder&) = delete;
    // Packs more of the data; false when the sink failed.
    bool Write(std::string_view data);
    // Packs what is left and pads the last byte.
    bool Finish();

    struct Tables;

  private:
    void Compress(bool flush);
    void Slide();
    void Insert(std::size_t pos);
    // The longest match for `pos` along the hash chain that is longer than `prevLength`;
    // `matchPos` is set only when one is found.
    std::size_t LongestMatch(std::size_t pos, std::int32_t chain, std::size_t prevLength,
                             std::size_t& matchPos) const;
    void Literal(std::uint8_t byte);
    void Match(std::size_t length, std::size_t distance);
    void SendBlock();
    void PutBits(int count, std::uint32_t bits);
    bool Drain();

    std::function<bool(std::string_view)> sink_;
    bool failed_ = false;

    std::vector<std::uint8_t> window_;
    std::vector<std::int32_t> head_, prev_;
    std::size_t fill_ = 0, pos_ = 0;
    std::size_t matchLength_ = 0, matchPos_ = 0;
    bool matchAvailable_ = false;

    // The block being gathered: codes (0..255 literals, 256.. lengths) and match offsets.
    std::vector<std::uint16_t> codes_, offsets_;
    std::vector<std::uint32_t> codeFreq_, offsetFreq_;

    std::uint64_t bitBuf_ = 0;
    int bitCount_ = 0;
    std::string out_;
};

}  // namespace standin
