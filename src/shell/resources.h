// The shell's resources: the menu STARTMENUE, the accelerator table ACCELERATORS_1 and
// the help cursor CURSOR_1.
#pragma once

#include <optional>
#include <string_view>

#include "platform/win/menu.h"

namespace win {
class Application;
}

namespace kofra {

inline constexpr int kPackCommand = 110;
inline constexpr int kUnpackCommand = 111;
inline constexpr int kConvertCommand = 112;
inline constexpr int kDupselCommand = 113;
inline constexpr int kProtocolViewCommand = 120;
inline constexpr int kReinitializeCommand = 202;
inline constexpr int kSaveChoiceCommand = 203;
inline constexpr int kProtocolModeCommand = 204;
inline constexpr int kRecordMacroCommand = 301;
inline constexpr int kPlayMacroCommand = 302;
inline constexpr int kDeleteMacroCommand = 303;
inline constexpr int kAboutCommand = 900;
inline constexpr int kIndexCommand = 901;
inline constexpr int kHelpModeCommand = 902;
inline constexpr int kHelpOnHelpCommand = 903;

inline constexpr const char* kHelpCursorName = "CURSOR_1";

// LoadMenu: the menu of a resource name, ignoring case ("StartMenue"); nullopt when the
// program has no menu of that name.
std::optional<win::Menu> LoadMenu(std::string_view name);
// LoadAccelerators: the table of a resource name, ignoring case; empty when unknown.
win::AcceleratorTable LoadAccelerators(std::string_view name);
// Makes the program's cursors known to the window system (what its resource file holds).
void RegisterCursors(win::Application& app);
// The labels of the message box buttons, as the German Windows shows them.
void RegisterButtonTexts(win::Application& app);

}  // namespace kofra
