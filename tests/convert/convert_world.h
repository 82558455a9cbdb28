// A temporary DOS world (drives C: and D: on temp directories, C:\KOFRA holding the
// program and ZAPTREE), a fresh context on it, and the window layer with the headless frontend
// driven by a script, so that the convert command's dialogs, message boxes and WinExec calls
// run as they do in the program. WinExec records the batch and answers 33.
#pragma once

#include <gtest/gtest.h>

#include "platform/dos/codepage.h"
#include "support/command_fixture.h"

namespace converttest {

using kofra_test::FatalStopped;
using kofra_test::ScriptFailed;

class ConvertWorld : public kofra_test::CommandFixture {
  protected:
    ConvertWorld() : CommandFixture("kofra_h11_") {}
    // ZAPTREE beside the program, as every conversion into another format needs it.
    void SetUp() override {
        CommandFixture::SetUp();
        Put("C", "KOFRA/ZAPTREE.EXE", "program");
    }
};

}  // namespace converttest
