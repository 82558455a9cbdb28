// The kofragui executable.
#include "platform/entry/entry.h"
#include "shell/shell.h"

// Hands ProgramMain to the platform; its result becomes the exit code.
int main(int argc, char** argv) {
    return entry::Run(argc, argv, &kofra::ProgramMain);
}
