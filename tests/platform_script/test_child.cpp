// A small host program for batch calls: after a short pause it writes its arguments and the
// DOS current directory into the file named by its first argument (in its working directory),
// says so on standard output, and ends with the code given as its second argument.
#include <chrono>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <string>
#include <thread>

int main(int argc, char** argv) {
    if (argc < 3)
        return 99;
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    const char* cwd = std::getenv("KOFRA_CWD");
    std::ofstream out(argv[1], std::ios::binary);
    out << "argv0 " << argv[0] << "\n";
    for (int i = 1; i < argc; ++i)
        out << "arg " << argv[i] << "\n";
    out << "cwd " << (cwd ? cwd : "") << "\n";
    std::cout << "child wrote " << argv[1] << std::endl;
    return std::atoi(argv[2]);
}
