// The window manager of the desktop: it owns the views, their order front to back and which
// one has the keyboard, routes keys and mouse events to them, draws them in order, and owns
// what works on any window: the system menu, moving and sizing, the icons of minimised
// windows. The program's windows form one group that stays together in the order (its
// dialogs above its other windows); the help window and each DOS window are groups of their own.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/tui/view.h"

namespace tui {

class WindowManager {
  public:
    explicit WindowManager(DeskContext& desk);
    ~WindowManager();

    // Views. Add puts a view in front; views are referred to by their ids.
    View& Add(std::unique_ptr<View> view);
    void Remove(int id);
    View* Find(int id) const;
    View* ViewOf(const win::Window& window) const;  // by the window's id
    std::vector<View*> Views() const;               // back to front

    // Order and keyboard.
    void Raise(View& view);
    void CycleFocus();    // F6: the group in front goes to the back
    View* Focus() const;  // the view that takes the keyboard: shown and on the screen

    // Input: answers whether it reached the program.
    bool Handle(const InputEvent& e);
    // Whether an event that arrived while the program is busy is taken at once: it is for
    // a window outside the program (or for what is open above everything).
    bool TakesNow(const InputEvent& e) const;

    // What views and the frontend ask for.
    bool Close(View& view);
    void OpenSystemMenu(View& view);
    void StartTrack(View& view, int hit, bool keyboard, int x, int y);
    // The program's default processing started a move or size: it follows the held button.
    void FollowButton(View& view, int hit);

    // What is under a cell, front to back.
    struct Hit {
        View* view = nullptr;
        int code = 0;
    };
    Hit HitAt(int x, int y) const;
    std::vector<std::pair<View*, CellRect>> Icons() const;

    void Sync();
    void Draw(Canvas& canvas, Caret& caret) const;

  private:
    bool HandleKey(const InputEvent& e);
    bool HandleMouse(const InputEvent& e);
    bool Press(const InputEvent& e, bool dbl);
    void DropGone();
    bool OnScreen(const View& view) const;

    // The system menu (system_menu.cpp).
    struct SysMenu {
        bool open = false;
        int view = 0;
        std::vector<SysEntry> entries;
        int highlight = 0;
        CellRect anchor;      // the popup's top left
        bool atIcon = false;  // opened from the icon of a minimised window
    };
    PopupLayout SysPopup() const;
    void DrawSysMenu(Canvas& canvas) const;
    bool SysMenuKey(int vk, char mnemonic);
    bool SysMenuPress(const InputEvent& e, bool dbl);
    bool SysMenuRun(int index);

    // Moving and sizing (tracking.cpp).
    struct Track {
        bool active = false;
        bool keyboard = false;
        bool sizing = false;
        int view = 0;
        int hit = 0;
        int anchorX = 0;
        int anchorY = 0;
        CellRect start;
        CellRect now;
    };
    bool TrackKey(int vk);
    void TrackMove(int x, int y);
    bool TrackEnd(bool apply);

    DeskContext& desk_;
    std::vector<std::unique_ptr<View>> views_;  // back to front
    int nextId_ = 1;
    SysMenu sys_;
    Track track_;
    int mouseX_ = -1;
    int mouseY_ = -1;
    bool buttonDown_ = false;
    int hoverView_ = 0;  // the view and part last reported by Hover
    int hoverCode_ = -1;
    std::uint64_t lastPressMs_ = 0;
    int lastPressX_ = -1;
    int lastPressY_ = -1;
};

}  // namespace tui
