// KOFRAGUI.OPT in ProgramDir: 1140 16-bit little-endian words. Words 0 to 1088 hold the
// nine strings interleaved by byte position, then the choice words, the geometry, the
// pack options, the save choices and the protocol choices.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

#include "settings/app_state.h"

namespace kofra {

class Kofra;

inline constexpr std::size_t kOptionsWords = 1140;
inline constexpr std::size_t kOptionsStringWords = 9 * 121;  // 1089
inline constexpr const char* kOptionsFileName = "KOFRAGUI.OPT";

// The file's words for a state, and the state for a file's first `wordsRead` words: a
// field not read whole keeps its default; a length byte above 120 is taken as 120.
std::array<std::uint16_t, kOptionsWords> EncodeOptions(const AppState& state);
void DecodeOptions(const std::array<std::uint16_t, kOptionsWords>& words, std::size_t wordsRead,
                   AppState& state);

// Defaults, then the file's values when it can be read, then the protocol mode.
void LoadOptions(Kofra& k);
// Writes the file from the state. The words go to a new file first, which then replaces
// the old one, so that a failed write never leaves a broken file behind. Failures are
// not reported.
void SaveOptions(Kofra& k);

void ClearPaths(AppState& state);
void ClearNames(AppState& state);
void ResetPackOptions(AppState& state);
// LogAll, then LogMacroOnly, then LogNothing; the last one set wins; none set keeps it.
void DeriveProtocolMode(AppState& state);

}  // namespace kofra
