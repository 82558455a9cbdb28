// Compression and checksums of the stand-ins' own formats.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace standin {

std::string Deflate(std::string_view data);
std::optional<std::string> Inflate(std::string_view packed, std::uint64_t originalSize);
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
