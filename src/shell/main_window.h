// The main window: a narrow window holding the menu STARTMENUE. It routes the menu
// commands, carries out the help commands, and runs the help mode in which the next
// command or click opens the help topic of what was chosen instead of doing it.
#pragma once

#include <optional>

#include "platform/win/window.h"

namespace kofra {

class Kofra;

inline constexpr std::uint16_t kIndexHelp = 999;
inline constexpr std::uint16_t kClientAreaHelp = 300;

// The help topic of a menu command in help mode; nullopt for a command without one.
std::optional<unsigned> CommandHelpContext(int command);
// The help topic of a click on a part of the window frame (hit-test code); nullopt when
// the part has none.
std::optional<unsigned> FrameHelpContext(int hitTest);

class MainWindow : public win::Window {
  public:
    // The window object with title, menu, style without maximize box, and the given
    // position; it is not yet shown.
    MainWindow(Kofra& k, win::Application& app, win::Rect rect);

    bool HelpMode() const { return helpMode_; }
    void SetHelpCursor(win::Cursor cursor) { helpCursor_ = cursor; }
    // After a fatal stop the window goes away without the orderly end.
    void Abandon() { abandoned_ = true; }

  private:
    bool OnCommandMessage(int command);
    bool OnKeyDown(int vk);
    bool OnNonClientClick(int hitTest);
    bool OnEnterIdle(win::WPARAM source, win::LPARAM param);
    void RunCommand(int command);
    void EnterHelpMode();
    void LeaveHelpMode();
    void Help(unsigned command, unsigned long data);

    Kofra& k_;
    bool helpMode_ = false;
    win::Cursor helpCursor_;
    bool abandoned_ = false;
};

}  // namespace kofra
