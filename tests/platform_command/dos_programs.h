// The real DOS test programs (assembled from tests/fixtures/dos) and DOSBox to run them: a
// test that needs them skips with a message when DOSBox is missing.
#pragma once

#include <filesystem>
#include <string>

#include "platform/command/dosbox_run.h"

namespace testing_command {

// PROBE.EXE and HANG.COM.
inline std::filesystem::path DosFixture(const std::string& name) {
    return std::filesystem::path(KOFRA_DOS_FIXTURES) / name;
}

// Why the DOS programs cannot run here; empty when they can.
inline std::string WhyNoDosPrograms() {
    if (!command::FindDosBox(nullptr).path)
        return "dosbox is not installed (apt-get install dosbox)";
    return {};
}

}  // namespace testing_command

#define SKIP_WITHOUT_DOS_PROGRAMS()                            \
    do {                                                       \
        std::string why = testing_command::WhyNoDosPrograms(); \
        if (!why.empty())                                      \
            GTEST_SKIP() << why;                               \
    } while (0)
