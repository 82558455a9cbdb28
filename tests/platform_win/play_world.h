// The window layer in-process: a frontend that plays queued user actions and records what
// reaches it, and a temporary directory to map as a drive.
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <deque>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/win/application.h"
#include "platform/win/user_input.h"

class PlayFrontend : public win::Frontend {
  public:
    std::deque<std::function<void()>> actions;
    std::vector<std::string> events;
    void WaitForInput(win::WaitKind) override {
        ASSERT_FALSE(actions.empty()) << "the program waits with no action left";
        auto a = std::move(actions.front());
        actions.pop_front();
        a();
    }
    void OnHelpCall(std::string_view file, unsigned command, unsigned long data) override {
        events.push_back("help " + std::string(file) + " " + std::to_string(command) + " " +
                         std::to_string(data));
    }
    void OnSystemMenu(win::Window& w) override { events.push_back("sysmenu " + w.Title()); }
    void OnBeginTrack(win::Window& w, int hit) override {
        events.push_back("track " + w.Title() + " " + std::to_string(hit));
    }
};

// A dialog procedure that notes the commands it gets and ends with OK and Abbruch.
struct RecordProc : win::DialogProc {
    std::vector<int> commands;
    std::function<void(win::Dialog&)> init;
    bool OnInit(win::Dialog& d) override {
        if (init)
            init(d);
        return true;
    }
    void OnCommand(win::Dialog& d, int id, int) override {
        commands.push_back(id);
        if (id == win::IDOK || id == win::IDCANCEL)
            d.EndDialog(id);
    }
};

struct TempDrive {
    std::filesystem::path root;
    // A directory of its own, so that parallel runs never share one.
    TempDrive() {
        std::string tmpl = (std::filesystem::temp_directory_path() / "kofra-win-XXXXXX").string();
        root = ::mkdtemp(tmpl.data()) ? std::filesystem::path(tmpl) : std::filesystem::path();
        EXPECT_FALSE(root.empty());
    }
    ~TempDrive() { std::filesystem::remove_all(root); }
    void File(const std::string& rel, const std::string& text = "x") {
        std::filesystem::create_directories((root / rel).parent_path());
        std::ofstream(root / rel) << text;
    }
};
