// The switch texts the batch builders write for each external program, with their
// leading and trailing spaces.
#pragma once

namespace kofra::switches {

// PKZIP
inline constexpr const char* kPkzipAdd = " -A ";
inline constexpr const char* kPkzipMove = " -M ";
inline constexpr const char* kPkzipFreshen = " -F ";
inline constexpr const char* kPkzipSpan = " -& ";
inline constexpr const char* kPkzipRecurse = " -rp ";
inline constexpr const char* kPkzipConvertAdd = " -A -rp ";
// PKTMP, set before the first PKZIP or PKUNZIP call.
inline constexpr const char* kSetPktmp = "SET PKTMP=C:\\";

// PKUNZIP; the list switch is followed directly by the data file's path.
inline constexpr const char* kPkunzipList = " -@";
inline constexpr const char* kPkunzipExtract = " -e ";
inline constexpr const char* kPkunzipExtractPaths = " -d ";

// ARJ
inline constexpr const char* kArjAdd = " A ";
inline constexpr const char* kArjMove = " M ";
inline constexpr const char* kArjFreshen = " F ";
inline constexpr const char* kArjVolumes = " -vva ";
inline constexpr const char* kArjRecurse = " -r ";
inline constexpr const char* kArjSfx = " y -je ";
inline constexpr const char* kArjList = " v ";
inline constexpr const char* kArjExtract = " e -v ";
inline constexpr const char* kArjExtractPaths = " x -v ";
inline constexpr const char* kArjConvertAdd = " A -r ";

// LHARC
inline constexpr const char* kLharcAdd = " A ";
inline constexpr const char* kLharcMove = " M ";
inline constexpr const char* kLharcFreshen = " F ";
inline constexpr const char* kLharcRecurse = " -r ";
inline constexpr const char* kLharcSfx = " s -x ";
inline constexpr const char* kLharcList = " v ";
inline constexpr const char* kLharcExtract = " e ";
inline constexpr const char* kLharcExtractPaths = " e -x ";
inline constexpr const char* kLharcConvertAdd = " A -r ";

// LHA: as LHARC except recursion and the self-extracting switch of conversions.
inline constexpr const char* kLhaAdd = " A ";
inline constexpr const char* kLhaMove = " M ";
inline constexpr const char* kLhaFreshen = " F ";
inline constexpr const char* kLhaRecurse = " -r -x ";
inline constexpr const char* kLhaSfx = " s -x ";
inline constexpr const char* kLhaConvertSfx = " s /x ";
inline constexpr const char* kLhaList = " v ";
inline constexpr const char* kLhaExtract = " e ";
inline constexpr const char* kLhaExtractPaths = " e -x ";
inline constexpr const char* kLhaConvertAdd = " A -r -x ";

// SQZ
inline constexpr const char* kSqzAdd = " A ";
inline constexpr const char* kSqzMove = " M ";
inline constexpr const char* kSqzFreshen = " U ";
inline constexpr const char* kSqzRecurse = " -S ";
inline constexpr const char* kSqzSfx = " S ";
inline constexpr const char* kSqzList = " v ";
inline constexpr const char* kSqzExtract = " e ";
inline constexpr const char* kSqzExtractPaths = " x ";
inline constexpr const char* kSqzConvertAdd = " A -S ";

// CRUSH; with PKZIP it takes no companion switch.
inline constexpr const char* kCrushMove = " -m ";
inline constexpr const char* kCrushWithArj = " -j ";
inline constexpr const char* kCrushWithLha = " -l ";
inline constexpr const char* kCrushWithPkzip = "";
inline constexpr const char* kCrushRecurse = " -r ";

// UNCRUSH takes a single space in place of a switch.
inline constexpr const char* kUncrushSwitch = " ";

// DIET
inline constexpr const char* kDietCompress = " -G ";
inline constexpr const char* kDietDecompress = " -RA ";

// Dupsel, handed a running macro recording: " MAKRO " and the macro file's full path.
inline constexpr const char* kDupselMacro = " MAKRO ";

}  // namespace kofra::switches
