// The pack batch builders: one per archiver, each turning the pack flow's choices (the
// names in the SelectionList, PackSourceDir, PackTargetDir, ArchiveName) into the batch
// file and starting it.
#pragma once

#include <cstdint>

#include "settings/app_state.h"

namespace win {
class Window;
}

namespace kofra {

class Kofra;

// A command line takes another name only while it is shorter than this without it.
inline constexpr std::size_t kLineBudget = 106;

// `owner` is the main window, the owner of a message box a builder may show.
void PkzipPackBatchBuilder(Kofra& k, win::Window& owner, const PackOptionSet& options,
                           bool recurseSubdirs);
void ArjPackBatchBuilder(Kofra& k, win::Window& owner, const PackOptionSet& options,
                         bool recurseSubdirs);
void LharcPackBatchBuilder(Kofra& k, win::Window& owner, const PackOptionSet& options,
                           bool recurseSubdirs);
void LhaPackBatchBuilder(Kofra& k, win::Window& owner, const PackOptionSet& options,
                         bool recurseSubdirs);
void SqzPackBatchBuilder(Kofra& k, win::Window& owner, const PackOptionSet& options,
                         bool recurseSubdirs);
// Packs the single name in slot 1 with CRUSH and the companion archiver its options name.
// With no companion set it writes nothing and shows a stop message box.
void CrushPackBatchBuilder(Kofra& k, win::Window& owner, const PackOptionSet& options,
                           bool recurseSubdirs);

// The builder of a PackerChoice (0 PKZIP, 1 ARJ, 2 LHARC, 3 LHA, 4 SQZ, 5 CRUSH); any
// other value builds nothing.
void PackBatchBuilder(Kofra& k, win::Window& owner, std::uint16_t packerChoice,
                      const PackOptionSet& options, bool recurseSubdirs);

}  // namespace kofra
