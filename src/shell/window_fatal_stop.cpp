#include "shell/window_fatal_stop.h"

#include <vector>

#include "platform/crt/crt_window.h"
#include "platform/win/application.h"
#include "shell/main_window.h"

namespace kofra {

void WindowFatalStop::Stop() {
    stopped_ = true;
    // Open dialogs and the main window leave the screen; the message window stays.
    const std::vector<win::Window*> windows = app_.Windows();
    for (win::Window* w : windows)
        if (w->Role() == win::WindowRole::kDialog && app_.IsWindow(w))
            w->DestroyWindow();
    if (main_ && app_.IsWindow(main_)) {
        main_->Abandon();
        app_.SetMainWindow(nullptr);
        main_->DestroyWindow();
    }
    text_.MakeInactive();

    // Wait until the user closes the message window.
    win::Msg msg;
    while (app_.GetMessageWindow() && !app_.GetMessageWindow()->IsDestroyed() &&
           app_.GetMessage(msg)) {
        app_.TranslateMessage(msg);
        app_.DispatchMessage(msg);
    }
    app_.ExitProcess(kFatalExitCode);
}

}  // namespace kofra
