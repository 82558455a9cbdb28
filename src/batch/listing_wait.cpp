// Waiting for the data file of a listing batch.
#include "batch/listing_wait.h"

#include <algorithm>
#include <functional>
#include <optional>

#include "batch/batch_script.h"
#include "platform/dos/codepage.h"
#include "platform/win/application.h"
#include "platform/win/window.h"
#include "settings/caption.h"
#include "settings/kofra.h"

namespace kofra {

namespace {

const std::string kDataFileQuestion =
    "Datendatei konnte nicht geöffnet werden.\r"
    "Dieser Fehler tritt unter OS2/WARP oder WINDOWS\r"
    "gelegentlich auf.\r"
    "- Bitte wählen Sie mindestens einmal wiederholen! -"_ansi;

bool DataFileOpens(Kofra& k, const std::string& path) {
    return k.Fs.Open(path, dos::OpenMode::kRead) != nullptr;
}

// A file that another process still writes can already be opened here, so the listing is
// complete only when the file opens and the task last started (the listing batch) has
// ended.
bool DataFileReady(Kofra& k, win::Application& app, const std::string& path) {
    if (!DataFileOpens(k, path))
        return false;
    const auto& tasks = app.StartedTasks();
    return tasks.empty() || !app.TaskRunning(tasks.back());
}

// The series of attempts and the question between them. `look` answers the end of the
// wait once there is one; an attempt lasts one timer step, or until `ended` says the task
// that writes the data file has ended (its end wakes the wait), so that the next attempt
// comes at once.
template <typename Look, typename Ended>
ListingEnd Wait(win::Window& owner, Look look, Ended ended) {
    win::Application& app = owner.App();
    for (;;) {
        int attempt = 1;
        do {
            std::optional<ListingEnd> end = look();
            ++attempt;
            if (end)
                return *end;
            PumpMessagesUntil(app, 1, ended);
        } while (attempt <= kDataFileAttempts);
        int answer = app.MessageBox(&owner, kDataFileQuestion, kCaption,
                                    win::MB_RETRYCANCEL | win::MB_ICONQUESTION);
        if (answer != win::IDRETRY)
            return {ListingEnd::kGivenUp, 0};
    }
}

}  // namespace

std::string DataFilePath(const Kofra& k) {
    return CutLine(k.ProgramDir + std::string(kDataFileName));
}

std::string TempFilePath(const Kofra& k) {
    return CutLine(k.ProgramDir + std::string(kTempFileName));
}

void PumpMessagesFor(win::Application& app, std::int32_t durationMs) {
    PumpMessagesUntil(app, durationMs, [] { return false; });
}

void PumpMessagesUntil(win::Application& app, std::int32_t durationMs,
                       const std::function<bool()>& done) {
    const std::uint32_t start = app.GetTickCount();
    for (;;) {
        if (static_cast<std::int32_t>(app.GetTickCount() - start) >= durationMs || done())
            return;
        win::Msg msg;
        if (app.PeekMessage(msg, win::PM_REMOVE) && msg.message != win::WM_QUIT) {
            app.TranslateMessage(msg);
            app.DispatchMessage(msg);
        } else {
            // Nothing waiting: sleep until the tick count gets there, or until a message
            // comes (what the user does, a DOS task's output).
            app.WaitMessage(app.TimeToTick(start + std::uint32_t(std::max(durationMs, 0))));
        }
    }
}

bool WaitForDataFile(Kofra& k, win::Window& owner) {
    win::Application& app = owner.App();
    const std::string path = DataFilePath(k);
    // The task last started (the listing batch), when one runs now.
    const auto& tasks = app.StartedTasks();
    const int task = !tasks.empty() && app.TaskRunning(tasks.back()) ? tasks.back() : 0;
    const ListingEnd end = Wait(
        owner,
        [&]() -> std::optional<ListingEnd> {
            if (DataFileReady(k, app, path))
                return ListingEnd{};
            return std::nullopt;
        },
        [&] { return task > 0 && !app.TaskRunning(task); });
    return end.What == ListingEnd::kListed;
}

ListingEnd WaitForListing(Kofra& k, win::Window& owner, unsigned instance) {
    win::Application& app = owner.App();
    const std::string path = DataFilePath(k);
    const int task = instance >= 32 ? win::Application::TaskIdFromInstance(instance) : 0;
    return Wait(
        owner,
        [&]() -> std::optional<ListingEnd> {
            app.PollTasks();
            const std::optional<int> code = task > 0 ? app.TaskExitCode(task) : std::nullopt;
            if (!code) {
                // Still running, or a task the platform does not follow: the data file alone
                // tells.
                if (task > 0 && app.TaskRunning(task))
                    return std::nullopt;
                if (DataFileReady(k, app, path))
                    return ListingEnd{};
                return std::nullopt;
            }
            if (*code != 0)
                return ListingEnd{ListingEnd::kFailed, *code};
            if (!DataFileOpens(k, path))
                return ListingEnd{ListingEnd::kNoDataFile, 0};
            return ListingEnd{};
        },
        [&] { return task > 0 && !app.TaskRunning(task); });
}

}  // namespace kofra
