#include "shell/shell.h"

#include <cstdint>
#include <memory>

#include "platform/crt/crt_window.h"
#include "platform/dos/codepage.h"
#include "platform/dos/directory_lock.h"
#include "platform/entry/entry.h"
#include "platform/win/application.h"
#include "registry/discovery.h"
#include "settings/caption.h"
#include "settings/finish_run.h"
#include "settings/kofra.h"
#include "settings/options_file.h"
#include "settings/program_dir.h"
#include "settings/protocol_log.h"
#include "shell/main_window.h"
#include "shell/resources.h"
#include "shell/window_fatal_stop.h"

namespace kofra {

namespace {

win::Rect ToRect(const WindowRect& r) {
    return {r.X, r.Y, r.Width, r.Height};
}

// Narrows each value to 16 bits, so positions and sizes must lie within -32768 to 32767.
WindowRect ToWindowRect(const win::Rect& r) {
    return {std::int16_t(r.x), std::int16_t(r.y), std::int16_t(r.w), std::int16_t(r.h)};
}

// The exit code of a start that finds the program already running; it writes nothing, as
// a fatal stop at start-up writes nothing.
constexpr int kAlreadyRunningExitCode = 1;

const std::string kAlreadyRunning =
    "Kofra für Windows läuft bereits.\r"
    "\r"
    "Zwei Programme im selben Programmverzeichnis würden ihre\r"
    "Batch- und Datendateien gegenseitig überschreiben. Bitte\r"
    "arbeiten Sie mit dem schon gestarteten Programm weiter."_ansi;

}  // namespace

int ProgramMain(entry::Platform& platform) {
    win::Application& app = platform.app;

    // The text window behind the message window; until the program names it, its title is
    // the program file, as for any text window.
    crt::CrtWindow text;
    text.SetTitle(app.GetModuleFileName());
    win::MessageWindow messages(app, text);
    WindowFatalStop fatal(app, text);

    Services services{platform.fs, platform.clock, platform.random,
                      text,        fatal,          [&app] { return app.GlobalCompact(0); }};
    Kofra k(services, platform.args);
    RegisterCursors(app);
    RegisterButtonTexts(app);

    DetermineProgramDir(k);
    // One program per program directory: a second one ends before it reads or writes
    // any of the files there. The hold lasts as long as this process.
    const dos::DirectoryLock instance(platform.fs, k.ProgramDir);
    if (instance.Result() == dos::DirectoryLock::State::kTaken) {
        app.MessageBox(nullptr, kAlreadyRunning, kCaption, win::MB_ICONSTOP | win::MB_OK);
        return kAlreadyRunningExitCode;
    }
    LoadOptions(k);
    LogStartLine(k);

    const win::Rect mainRect = ToRect(k.State.MainWindowRect);
    const crt::Rect messagePlacement{mainRect.x, mainRect.y + mainRect.h, mainRect.w,
                                     kMessageWindowHeight};
    text.SetPlacement(messagePlacement);
    text.SetTitle("Botschaftsfenster von " + kCaption);
    text.Open();

    BuildHelpFilePath(k);
    MainWindow main(k, app, mainRect);
    main.SetHelpCursor(app.LoadCursor(kHelpCursorName));
    fatal.SetMainWindow(&main);

    DiscoverPrograms(k);

    // Closing the main window stores the geometry, then ends the run in order.
    main.canClose = [&](win::Window& w) {
        k.State.MainWindowRect = ToWindowRect(w.NormalRect());
        k.State.MessageWindowRect = {
            std::int16_t(messagePlacement.x), std::int16_t(messagePlacement.y),
            std::int16_t(messagePlacement.width), std::int16_t(messagePlacement.height)};
        FinishRun(k);
        return true;
    };
    // Closing the message window ends the run with the geometry loaded at start-up.
    messages.OnMessage(win::WM_CLOSE, [&](win::Window&, win::WPARAM, win::LPARAM) {
        if (!fatal.Stopped())
            FinishRun(k);
        return false;
    });

    app.SetMainWindow(&main);
    main.ShowWindow(win::SW_SHOWNORMAL);
    app.SetAccelerators(&main, LoadAccelerators("Accelerators_1"));

    const int code = app.Run();
    if (!messages.IsDestroyed())
        messages.DestroyWindow();
    return code;
}

}  // namespace kofra
