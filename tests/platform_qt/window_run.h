// Runs the program in this process with the window frontend on Qt's offscreen platform; a
// list of steps plays the user, one step each time the program waits, through the widgets
// (QTest). Also the same run headless, to compare the transcripts.
#pragma once

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "platform/qt/qt_frontend.h"

namespace qttest {

using Step = std::function<void(qtui::WindowFrontend&)>;

struct WindowRunResult {
    int exitCode = -1;
    std::vector<std::string> lines;  // the transcript
    bool stepsLeft = false;          // the program ended before every step was taken
    bool extraWaits = false;         // the steps were used up while a dialog waited
};

// Runs kofragui's program with `args` (platform options), "--ui window" and a transcript in
// `workDir`. When the steps are used up the main window is closed as the user would.
WindowRunResult RunWindow(const std::vector<Step>& steps, const std::vector<std::string>& args,
                          const std::filesystem::path& workDir);

// The user's actions, as steps.
Step Menu(int command);
Step Click(int id);                                               // a button of the active dialog
Step Type(int id, const std::string& utf8);                       // the whole text, as one input
Step ClickRows(int id, const std::vector<std::string>& entries);  // one click per entry
Step DoubleClick(int id, const std::string& entry);
Step Key(int qtKey, Qt::KeyboardModifiers mods = Qt::NoModifier);  // in the active window
Step ClickClient();                                                // the main window's client area
// A step that only looks (and asserts) before the next one acts.
Step Then(Step look, Step act);

// The transcript lines of a headless run of `script` with the same `args`.
std::vector<std::string> RunScript(const std::string& script, const std::vector<std::string>& args,
                                   const std::filesystem::path& workDir);

}  // namespace qttest
