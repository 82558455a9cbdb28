// The container CRUSH packs the named files into before its companion archiver stores it.
#pragma once

#include <string>

#include "record_archive.h"

namespace standin {

inline const OwnFormat& CrushFormat() {
    static const OwnFormat format("KCRU");
    return format;
}

// The container's extension inside the companion's archive.
inline constexpr const char* kCrushExt = ".CRU";

}  // namespace standin
