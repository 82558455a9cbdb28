// Finding the installed external programs: from WDA_SIND.SIE or by searching the drive,
// followed by the memory rating.
#pragma once

#include <cstdint>

namespace kofra {

class Kofra;

inline constexpr const char* kFoundProgramsFileName = "WDA_SIND.SIE";
inline constexpr const char* kOldProgramsFileName = "DA_SIND.SIE";
// The new list while it is written.
inline constexpr const char* kNewFoundProgramsFileName = "WDA_SIND.$$$";

// Refills the ProgramTable and reports in the message window. Ends the program when a
// search finds no usable program or memory is too low.
void DiscoverPrograms(Kofra& k);

// Rates the largest free block of memory; ends the program below 294912 bytes.
void RateMemory(Kofra& k);

// "Neu Initialisieren": always searches the drive again.
void ReinitializePrograms(Kofra& k);

}  // namespace kofra
