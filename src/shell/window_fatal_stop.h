// The fatal stop of the running program: its windows go away except the message window,
// which stays on the screen marked inactive, with its contents, until the user closes it;
// then the process ends with exit code 1. Nothing is saved.
#pragma once

#include "settings/fatal_stop.h"

namespace crt {
class CrtWindow;
}
namespace win {
class Application;
}

namespace kofra {

class MainWindow;

class WindowFatalStop : public FatalStop {
  public:
    WindowFatalStop(win::Application& app, crt::CrtWindow& messageText)
        : app_(app), text_(messageText) {}

    // The main window once it exists.
    void SetMainWindow(MainWindow* window) { main_ = window; }
    bool Stopped() const { return stopped_; }

    [[noreturn]] void Stop() override;

  private:
    win::Application& app_;
    crt::CrtWindow& text_;
    MainWindow* main_ = nullptr;
    bool stopped_ = false;
};

}  // namespace kofra
