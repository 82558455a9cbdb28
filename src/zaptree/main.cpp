// ZAPTREE: deletes the current directory with all its files and subdirectories.
#include <unistd.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "zaptree/console.h"
#include "zaptree/oem_text.h"
#include "zaptree/zaptree.h"

#ifndef KOFRA_VERSION
#define KOFRA_VERSION "6.0"
#endif

using namespace zaptree::literals;

namespace {

// --help or --version as the first parameter: the text, and nothing is deleted.
bool AnswerInfoRequest(const std::vector<std::string>& args, zaptree::Console& console) {
    if (args.size() < 2 || (args[1] != "--help" && args[1] != "--version"))
        return false;
    if (args[1] == "--version") {
        console.WriteLine("zaptree (Kofra für Windows) " KOFRA_VERSION ""_oem);
        return true;
    }
    console.WriteLine(
        "Aufruf: zaptree [NO_REQUEST_Q]\n"
        "        zaptree --help | --version\n"
        "\n"
        "Löscht das aktuelle Verzeichnis mitsamt allen Dateien und\n"
        "Unterverzeichnissen. Ohne Schalter fragt das Programm vorher, und nur j\n"
        "löscht. Mit NO_REQUEST_Q fragt es nicht, löscht dann aber nur im\n"
        "Verzeichnis C:\\TEMP{KF}: so rufen es die Konvertierungen von Kofra für\n"
        "Windows auf. Symbolische Links werden nie verfolgt, andere Dateisysteme\n"
        "nie betreten, das Wurzelverzeichnis / nie geleert.\n"
        "\n"
        "Rückgabewert: immer 0. Mehr in zaptree(1)."_oem);
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    try {
        std::vector<std::string> args(argv, argv + argc);
        zaptree::Console console = zaptree::Console::Standard();
        if (AnswerInfoRequest(args, console))
            return 0;
        zaptree::Run(args, console, STDIN_FILENO,
                     [](const std::string& name) { return std::getenv(name.c_str()); });
    } catch (...) {
        // Out of memory at worst; the exit code stays 0 as in every other case.
    }
    return 0;
}
