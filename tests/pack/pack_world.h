// A temporary DOS world (drives C: and D: on temp directories, C:\KOFRA holding the
// program), a fresh context on it, and the window layer with the headless frontend
// driven by a script, so that the pack command's dialogs, message boxes and WinExec calls
// run as they do in the program. WinExec records the batch and answers 33.
#pragma once

#include <gtest/gtest.h>

#include "platform/dos/codepage.h"
#include "support/command_fixture.h"

namespace packtest {

using kofra_test::FatalStopped;
using kofra_test::ScriptFailed;

class PackWorld : public kofra_test::CommandFixture {
  protected:
    PackWorld() : CommandFixture("kofra_h8b_") {}
};

}  // namespace packtest
