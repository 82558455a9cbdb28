// Compression and checksums of the stand-ins' own formats.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace standin {

std::string Deflate(std::string_view data);
// The original of zlib data that is to be `originalSize` bytes long; nullopt when it is not
// exactly that (memory grows with what the data holds, never with the size given).
std::optional<std::string> Inflate(std::string_view packed, std::uint64_t originalSize);
// The same, handing the original to `sink` in pieces.
bool InflateTo(std::string_view packed, std::uint64_t originalSize,
               const std::function<bool(std::string_view)>& sink);

// Inflates zlib data fed in pieces, handing the original on in pieces; stops with false once
// the original would grow past `originalSize`, the data is damaged or the sink says stop.
class Inflater {
  public:
    Inflater(std::uint64_t originalSize, std::function<bool(std::string_view)> sink);
    ~Inflater();
    Inflater(const Inflater&) = delete;
    Inflater& operator=(const Inflater&) = delete;
    bool Feed(std::string_view packed);
    // Whether the data ended where it should, giving exactly `originalSize` bytes.
    bool Finish();
    std::uint64_t Size() const { return size_; }

  private:
    void* zs_;
    std::uint64_t limit_;
    std::function<bool(std::string_view)> sink_;
    std::uint64_t size_ = 0;
    bool ok_ = true, ended_ = false;
};
std::uint32_t Crc32(std::string_view data);
// Continues a CRC-32 over more bytes (start with 0).
std::uint32_t Crc32Update(std::uint32_t crc, std::string_view data);
// CRC-16 as LZH uses it (polynomial 0xA001, reflected, start 0).
std::uint16_t Crc16(std::string_view data);
std::uint16_t Crc16Update(std::uint16_t crc, std::string_view data);

// Little-endian fields.
void PutLe(std::string& out, std::uint64_t value, int bytes);
std::uint64_t GetLe(std::string_view in, std::size_t at, int bytes);

}  // namespace standin
