// kofracom: runs one DOS batch file in the DOS world passed on in the environment.
//   kofracom <DOS path of the batch>
#include <unistd.h>

#include <cstdlib>

#include "platform/command/console.h"
#include "platform/command/interpreter.h"
#include "platform/command/messages.h"
#include "platform/command/task_end.h"
#include "platform/dos/environment.h"

int main(int argc, char** argv) {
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
