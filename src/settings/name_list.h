// A list of 1001 name slots, 0 to 1000, each empty or holding one name. Slot 0 is never
// used; a list of N names fills slots 1 to N and leaves slot N + 1 empty, so readers stop
// at the first empty slot.
#pragma once

#include <array>
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace kofra {

class NameList {
  public:
    static constexpr std::size_t kSlots = 1001;
    static constexpr std::size_t kLastSlot = kSlots - 1;
    // Names of the SelectionList and of the ArchiveList.
    static constexpr std::size_t kSelectionNameLength = 128;
    static constexpr std::size_t kArchiveNameLength = 14;

    explicit NameList(std::size_t maxLength) : maxLength_(maxLength) {}

    std::size_t MaxLength() const { return maxLength_; }

    // Empties every slot.
    void Clear() {
        for (auto& s : slots_)
            s.reset();
    }
    // Stores a name, cut to the list's length; false for a slot outside 0..1000.
    bool Set(std::size_t slot, std::string_view name) {
        if (slot >= kSlots)
            return false;
        slots_[slot] = std::string(name.substr(0, maxLength_));
        return true;
    }
    void Empty(std::size_t slot) {
        if (slot < kSlots)
            slots_[slot].reset();
    }
    bool IsEmpty(std::size_t slot) const { return slot >= kSlots || !slots_[slot]; }
    // The name in a slot; empty text for an empty slot.
    std::string Get(std::size_t slot) const {
        return IsEmpty(slot) ? std::string() : *slots_[slot];
    }
    const std::optional<std::string>& Slot(std::size_t slot) const { return slots_.at(slot); }
    // Names in slots 1 upwards up to the first empty slot.
    std::size_t Count() const {
        std::size_t n = 0;
        while (n + 1 < kSlots && slots_[n + 1])
            ++n;
        return n;
    }

  private:
    std::size_t maxLength_;
    std::array<std::optional<std::string>, kSlots> slots_{};
};

}  // namespace kofra
