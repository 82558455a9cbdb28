// Test child: appends its argv, working directory, KOFRA_* variables (and, with /IN, its
// standard input) to the host file KOFRA_TEST_REPORT; prints its arguments; exits with the
// DOS variable RC. With /SLEEP it waits half a minute.
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <iterator>
#include <string>
#include <thread>
#include <vector>

extern char** environ;

int main(int argc, char** argv) {
    std::vector<std::string> args(argv, argv + argc);
    std::string report;
    report += "argc=" + std::to_string(argc) + "\n";
    for (int i = 0; i < argc; ++i)
        report += "arg" + std::to_string(i) + "=" + args[i] + "\n";
    char cwd[4096];
    report += std::string("cwd=") + (::getcwd(cwd, sizeof cwd) ? cwd : "?") + "\n";
    std::vector<std::string> vars;
    for (char** e = environ; *e; ++e)
        if (std::string(*e).rfind("KOFRA_", 0) == 0 && std::string(*e).rfind("KOFRA_TEST_", 0))
            vars.emplace_back(*e);
    std::sort(vars.begin(), vars.end());
    for (auto& v : vars)
        report += "env " + v + "\n";
    if (argc > 1 && args[1] == "/IN") {
        std::string in((std::istreambuf_iterator<char>(std::cin)),
                       std::istreambuf_iterator<char>());
        report += "stdin=" + in + "\n";
    }
    report += "---\n";
    if (const char* path = std::getenv("KOFRA_TEST_REPORT")) {
        std::ofstream out(path, std::ios::app | std::ios::binary);
        out << report;
    }
    std::cout << "child";
    for (int i = 1; i < argc; ++i)
        std::cout << " [" << args[i] << "]";
    std::cout << "\n" << std::flush;
    if (argc > 1 && args[1] == "/SLEEP")
        std::this_thread::sleep_for(std::chrono::seconds(30));
    const char* rc = std::getenv("KOFRA_ENV_RC");
    return rc ? std::atoi(rc) : 0;
}
