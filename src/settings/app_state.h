// The state of one run: the directories and names last given, the last choice of each
// choice dialog, the archivers' pack options, the window geometry, what to keep between
// runs, the protocol mode, and the run state of a macro recording.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

#include "platform/dos/dos.h"
#include "settings/held_string.h"

namespace kofra {

// Signed 16-bit screen pixels.
struct WindowRect {
    std::int16_t X = 0;
    std::int16_t Y = 0;
    std::int16_t Width = 0;
    std::int16_t Height = 0;
    bool operator==(const WindowRect&) const = default;
};

// Four words of one archiver's pack options; 0 off. Words 1 to 3 mean something else for
// CRUSH, hence two sets of names over the same words.
struct PackOptionSet {
    std::array<std::uint16_t, 4> Words{};

    std::uint16_t& DeleteSources() { return Words[0]; }
    std::uint16_t& MakeSfx() { return Words[1]; }
    std::uint16_t& Freshen() { return Words[2]; }
    std::uint16_t& MultiDisk() { return Words[3]; }
    std::uint16_t& WithPkzip() { return Words[1]; }
    std::uint16_t& WithArj() { return Words[2]; }
    std::uint16_t& WithLha() { return Words[3]; }
    std::uint16_t DeleteSources() const { return Words[0]; }
    std::uint16_t MakeSfx() const { return Words[1]; }
    std::uint16_t Freshen() const { return Words[2]; }
    std::uint16_t MultiDisk() const { return Words[3]; }
    std::uint16_t WithPkzip() const { return Words[1]; }
    std::uint16_t WithArj() const { return Words[2]; }
    std::uint16_t WithLha() const { return Words[3]; }
    bool operator==(const PackOptionSet&) const = default;
};

// Index of an archiver's set in PackOptions.
enum PackOptionsIndex : std::size_t {
    kPkzipOptions = 0,
    kArjOptions = 1,
    kLharcOptions = 2,
    kLhaOptions = 3,
    kSqzOptions = 4,
    kCrushOptions = 5,
};

// The check boxes of the save options dialog, as the four words the file keeps.
struct SaveChoiceWords {
    std::array<std::uint16_t, 4> Words{1, 1, 1, 0};

    std::uint16_t& SavePaths() { return Words[0]; }
    std::uint16_t& SavePackOptions() { return Words[1]; }
    std::uint16_t& SaveNames() { return Words[2]; }
    std::uint16_t SavePaths() const { return Words[0]; }
    std::uint16_t SavePackOptions() const { return Words[1]; }
    std::uint16_t SaveNames() const { return Words[2]; }
    bool operator==(const SaveChoiceWords&) const = default;
};

// The radio buttons of the protocol options dialog, as the four words the file keeps.
struct ProtocolChoiceWords {
    std::array<std::uint16_t, 4> Words{0, 0, 1, 0};

    std::uint16_t& LogAll() { return Words[0]; }
    std::uint16_t& LogMacroOnly() { return Words[1]; }
    std::uint16_t& LogNothing() { return Words[2]; }
    std::uint16_t LogAll() const { return Words[0]; }
    std::uint16_t LogMacroOnly() const { return Words[1]; }
    std::uint16_t LogNothing() const { return Words[2]; }
    bool operator==(const ProtocolChoiceWords&) const = default;
};

// Protocol modes.
inline constexpr std::uint8_t kLogNothingMode = 0;
inline constexpr std::uint8_t kLogMacroOnlyMode = 1;
inline constexpr std::uint8_t kLogAllMode = 2;

struct AppState {
    // Paths and names, at most 120 bytes each.
    HeldString PackSourceDir;
    HeldString PackTargetDir;
    HeldString UnpackSourceDir;
    HeldString UnpackTargetDir;
    HeldString ArchiveName;
    HeldString FileMask;
    HeldString ConvertSourceDir;
    HeldString MacroName;
    HeldString SearchName;

    // The last confirmed radio index of each choice dialog.
    std::uint16_t PackKindChoice = 0;
    std::uint16_t ExePackerChoice = 0;
    std::uint16_t PackSelectChoice = 0;
    std::uint16_t PackAllOrMaskChoice = 0;
    std::uint16_t PackerChoice = 0;
    std::uint16_t UnpackerChoice = 0;
    std::uint16_t UnpackFilesChoice = 0;
    std::uint16_t UnpackMaskChoice = 0;
    std::uint16_t ConvertSourceChoice = 0;
    std::uint16_t ConvertTargetChoice = 0;
    std::uint16_t ConvertKindChoice = 0;

    WindowRect MainWindowRect{150, 150, 400, 68};
    // Kept in the file as width, height, X, Y.
    WindowRect MessageWindowRect{150, 198, 692, 150};

    // PKZIP, ARJ, LHARC, LHA, SQZ, CRUSH; see DefaultPackOptions.
    std::array<PackOptionSet, 6> PackOptions = DefaultPackOptions();
    SaveChoiceWords SaveChoice;
    ProtocolChoiceWords ProtocolChoice;
    std::uint8_t ProtocolMode = kLogNothingMode;

    // Run state, not kept in the options file.
    bool MacroRecording = false;
    std::unique_ptr<dos::File> MacroFile;  // open while a macro is recorded
    std::string MacroFileName;             // at most 128 bytes
    std::string ChosenMacroPath;           // at most 128 bytes
    std::string ChosenMacroName;           // at most 128 bytes
    bool RereadProgramsFlag = false;

    // Every word 0, except CRUSH's WithPkzip.
    static std::array<PackOptionSet, 6> DefaultPackOptions() {
        std::array<PackOptionSet, 6> sets{};
        sets[kCrushOptions].WithPkzip() = 1;
        return sets;
    }
};

}  // namespace kofra
