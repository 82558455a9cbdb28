// The known external programs and the table of those found: up to 18 slots, each a
// ProgramId and the program's full path.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace kofra {

using ProgramId = std::uint8_t;

inline constexpr ProgramId kLharc = 0;
inline constexpr ProgramId kLzexe = 1;
inline constexpr ProgramId kUnlzexe = 2;
inline constexpr ProgramId kPkzip = 3;
inline constexpr ProgramId kPkunzip = 4;
inline constexpr ProgramId kZip2exe = 5;
inline constexpr ProgramId kArj = 6;
inline constexpr ProgramId kPak = 7;
inline constexpr ProgramId kLha = 8;
inline constexpr ProgramId kPkarc = 9;
inline constexpr ProgramId kPkxarc = 10;
inline constexpr ProgramId kDiet = 11;
inline constexpr ProgramId kSqz = 12;
inline constexpr ProgramId kCrush = 13;
inline constexpr ProgramId kUncrush = 14;
inline constexpr ProgramId kDupsel = 15;
inline constexpr ProgramId k7plus = 16;
inline constexpr ProgramId kNoProgram = 17;

// FindProgram's answer for a program that is not in the table.
inline constexpr std::uint8_t kNotAvailable = 255;

struct ProgramInfo {
    ProgramId Id;
    std::string_view FileName;
    int SearchOrder;         // 1 for the first searched; 0 when never searched
    std::string_view Label;  // nine characters, shown while searching
};

inline constexpr std::array<ProgramInfo, 17> kPrograms = {{
    {kLharc, "LHARC.EXE", 1, "LHARC   -"},
    {kLzexe, "LZEXE.EXE", 2, "LZEXE   -"},
    {kUnlzexe, "UNLZEXE.EXE", 3, "UNLZEXE -"},
    {kPkzip, "PKZIP.EXE", 4, "PKZIP   -"},
    {kPkunzip, "PKUNZIP.EXE", 5, "PKUNZIP -"},
    {kZip2exe, "ZIP2EXE.EXE", 6, "ZIP2EXE -"},
    {kArj, "ARJ.EXE", 7, "ARJ     -"},
    {kPak, "PAK.EXE", 0, ""},
    {kLha, "LHA.EXE", 8, "LHA     -"},
    {kPkarc, "PKARC.COM", 0, ""},
    {kPkxarc, "PKXARC.COM", 0, ""},
    {kDiet, "DIET.EXE", 9, "DIET    -"},
    {kSqz, "SQZ.EXE", 10, "SQZ     -"},
    {kCrush, "CRUSH.EXE", 11, "CRUSH   -"},
    {kUncrush, "UNCRUSH.EXE", 12, "UNCRUSH -"},
    {kDupsel, "DUPSEL.EXE", 13, "DUPSEL  -"},
    {k7plus, "7PLUS.EXE", 0, ""},
}};

// The id whose file name equals `fileName` exactly (same case); kNoProgram when none does.
ProgramId ProgramIdOfFileName(std::string_view fileName);
// The file name of a known id; empty for kNoProgram and beyond.
std::string_view ProgramFileName(ProgramId id);

struct ProgramSlot {
    ProgramId Id = kNoProgram;
    std::string Path;  // at most 255 bytes
};

class ProgramTable {
  public:
    static constexpr std::size_t kSlotCount = 18;

    // Every slot gets kNoProgram and an empty path; count 0.
    void Reset() {
        count_ = 0;
        for (auto& s : slots_)
            s = ProgramSlot{};
    }
    std::uint8_t Count() const { return count_; }
    // Fills the next slot; false when all 18 are used.
    bool Add(ProgramId id, std::string_view path);

    // The last slot (1 upwards) holding `id`, or kNotAvailable.
    std::uint8_t FindProgram(ProgramId id) const;
    bool IsAvailable(ProgramId id) const { return FindProgram(id) != kNotAvailable; }

    // Slots 1..18; an empty slot for any other number.
    const ProgramSlot& Slot(std::uint8_t slot) const;
    const std::string& SlotPath(std::uint8_t slot) const { return Slot(slot).Path; }
    // The full path of an available program; empty when it is not available.
    std::string PathOf(ProgramId id) const;

  private:
    std::uint8_t count_ = 0;
    std::array<ProgramSlot, kSlotCount> slots_{};
};

}  // namespace kofra
