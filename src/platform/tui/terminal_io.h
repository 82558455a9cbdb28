// The terminal as the desktop sees it: ncurses, or a test double.
#pragma once

#include <optional>
#include <utility>
#include <vector>

#include "platform/tui/canvas.h"
#include "platform/tui/keys.h"

namespace tui {

class TerminalIo {
  public:
    virtual ~TerminalIo() = default;
    virtual int Width() const = 0;
    virtual int Height() const = 0;
    // Shows the picture, with the text cursor at `cursor` or hidden.
    virtual void Present(const Canvas& canvas, std::optional<std::pair<int, int>> cursor) = 0;
    // The next event: waits at most `timeoutMs` (-1: no limit) and answers kTask when one of
    // `fds` became readable, kNone when the time is up.
    virtual InputEvent Wait(const std::vector<int>& fds, int timeoutMs) = 0;
    virtual void Beep() = 0;
    // Gives the terminal back (idempotent).
    virtual void Restore() = 0;
};

}  // namespace tui
