// A string of at most 120 ANSI bytes kept in a 121-byte holder: a length byte and 120
// character positions. Assigning a shorter text leaves the positions beyond it as they
// were, so the options file writes back exactly what it read.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace kofra {

class HeldString {
  public:
    static constexpr std::size_t kMaxLength = 120;
    static constexpr std::size_t kHolderSize = kMaxLength + 1;

    HeldString() = default;
    HeldString(std::string_view text) { Assign(text); }  // NOLINT: used like a string
    HeldString& operator=(std::string_view text) {
        Assign(text);
        return *this;
    }

    // Cuts to 120 bytes.
    void Assign(std::string_view text) {
        std::size_t n = text.size() < kMaxLength ? text.size() : kMaxLength;
        holder_[0] = static_cast<std::uint8_t>(n);
        for (std::size_t i = 0; i < n; ++i)
            holder_[1 + i] = static_cast<std::uint8_t>(text[i]);
    }
    void Clear() { holder_[0] = 0; }

    std::string Str() const {
        return std::string(reinterpret_cast<const char*>(holder_.data() + 1), size());
    }
    operator std::string() const { return Str(); }  // NOLINT: used like a string
    std::size_t size() const { return holder_[0]; }
    bool empty() const { return holder_[0] == 0; }
    bool operator==(std::string_view other) const { return Str() == other; }

    // Raw holder access for the options file: byte 0 is the length.
    std::uint8_t HolderByte(std::size_t position) const { return holder_[position]; }
    void SetHolderByte(std::size_t position, std::uint8_t value) { holder_[position] = value; }

  private:
    std::array<std::uint8_t, kHolderSize> holder_{};
};

}  // namespace kofra
