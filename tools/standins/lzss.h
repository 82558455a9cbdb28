// The compression the DOS decompressor stubs decode: LZSS with a 4095-byte window.
// A flag byte precedes every eight items, lowest bit first: a set bit is a literal byte, a
// clear bit a match of two bytes b0 b1, distance b0 | (b1 & F0h) << 4 (1 to 4095) and length
// (b1 & 0Fh) + 3. A match of distance 0 ends the data.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace standin {

std::string LzssPack(std::string_view data);
// The first `size` bytes the packed data gives, growing as it decodes (a declared size is
// never reserved up front); nullopt when the data ends early, refers before its start or
// does not end at `size`. `used` receives the packed bytes read, end marker included.
std::optional<std::string> LzssUnpack(std::string_view packed, std::size_t size,
                                      std::size_t* used = nullptr);

}  // namespace standin
