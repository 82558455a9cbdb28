// kofracom: runs one DOS batch file in the DOS world passed on in the environment.
//   kofracom <DOS path of the batch>
//   kofracom --help | --version
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

#include "platform/command/console.h"
#include "platform/command/interpreter.h"
#include "platform/command/messages.h"
#include "platform/command/task_end.h"
#include "platform/dos/environment.h"

#ifndef KOFRA_VERSION
#define KOFRA_VERSION "6.0"
#endif

namespace {

const std::string kUsage =
    "Aufruf: kofracom STAPELDATEI\n"
    "        kofracom --help | --version\n"
    "\n"
    "Der DOS-Befehlsinterpreter von Kofra für Windows: führt die Stapeldatei\n"
    "STAPELDATEI (ein DOS-Pfad wie C:\\KOFRA\\{TEMP}TP.BAT) in der DOS-Welt aus, die\n"
    "ihm die Umgebung gibt (KOFRA_DRIVE_X, KOFRA_CWD). kofragui startet ihn für\n"
    "jede Stapeldatei, die es ausführt.\n"
    "\n"
    "Rückgabewert: der des zuletzt gelaufenen Programms (0, wenn keins lief),\n"
    "1 ohne Stapeldatei oder ohne Laufwerke, 2 wenn die Stapeldatei fehlt.\n"
    "Mehr in kofracom(1).\n";

}  // namespace

int main(int argc, char** argv) {
    if (argc >= 2 &&
        (std::string_view(argv[1]) == "--help" || std::string_view(argv[1]) == "--version")) {
        // Asked for by hand in a Linux terminal: UTF-8, not the DOS console's code page.
        std::fputs(std::string_view(argv[1]) == "--help"
                       ? kUsage.c_str()
                       : "kofracom (Kofra für Windows) " KOFRA_VERSION "\n",
                   stdout);
        return 0;
    }
    if (argc < 2) {
        command::ErrLine(command::kParameterMissing);
        return 1;
    }
    command::TakeOnTaskEnd();
    auto fs = dos::FileSystem::FromEnvironment();
    if (!fs) {
        command::ErrLine(command::kNoDosWorld);
        return 1;
    }
    command::DosEnvironment env;
    for (const auto& [name, value] : dos::DosEnvironmentFromHost())
        env.Set(name, value);
    // The task manager waits until the batch is read: then the program may rewrite it.
    int readyFd = -1;
    if (const char* ready = std::getenv("KOFRA_TASK_READY_FD"))
        readyFd = std::atoi(ready);
    ::unsetenv("KOFRA_TASK_READY_FD");
    command::Interpreter interpreter(*fs, std::move(env));
    int code = interpreter.Run(argv[1], [readyFd] {
        if (readyFd > 2)
            ::close(readyFd);
    });
    command::EndLeftovers();
    return code;
}
