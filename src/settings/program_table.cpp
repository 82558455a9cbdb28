/*
 * Translates between program file names and ids, and fills the table of found programs front to
 * back, with slots numbered from 1 for callers and from 0 in the array.
 */
#include "settings/program_table.h"

namespace kofra {

ProgramId ProgramIdOfFileName(std::string_view fileName) {
    for (const auto& p : kPrograms)
        if (p.FileName == fileName)
            return p.Id;
    return kNoProgram;
}

std::string_view ProgramFileName(ProgramId id) {
    // The id doubles as the array index, so kPrograms must stay in order of Id without gaps.
    return id < kPrograms.size() ? kPrograms[id].FileName : std::string_view();
}

bool ProgramTable::Add(ProgramId id, std::string_view path) {
    if (count_ >= kSlotCount)
        return false;
    slots_[count_] = ProgramSlot{id, std::string(path.substr(0, 255))};
    ++count_;
    return true;
}

// The scan runs on after a hit: with the same id in slots 2 and 5 the answer is 5.
std::uint8_t ProgramTable::FindProgram(ProgramId id) const {
    std::uint8_t found = kNotAvailable;
    for (std::uint8_t slot = 1; slot <= count_; ++slot)
        if (slots_[slot - 1].Id == id)
            found = slot;
    return found;
}

const ProgramSlot& ProgramTable::Slot(std::uint8_t slot) const {
    // Static, because the caller gets a reference that must outlive this call.
    static const ProgramSlot kEmpty{};
    if (slot < 1 || slot > kSlotCount)
        return kEmpty;
    return slots_[slot - 1];
}

std::string ProgramTable::PathOf(ProgramId id) const {
    const auto slot = FindProgram(id);
    return slot == kNotAvailable ? std::string() : SlotPath(slot);
}

}  // namespace kofra
