// A host program that a batch runs and that would run for a long time: a shell script that
// ignores SIGTERM and SIGHUP and waits for a background sleep that ignores them too, so only
// SIGKILL ends either. Both write their process ids to a file.
#pragma once

#include <signal.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

namespace task_test {

inline void InstallLongProgram(const std::filesystem::path& host,
                               const std::filesystem::path& pidFile) {
    std::ofstream(host, std::ios::binary) << "#!/bin/sh\n"
                                             "trap '' TERM HUP\n"
                                             "sleep 300 &\n"
                                             "echo $$ $! > '"
                                          << pidFile.string()
                                          << ".new'\n"
                                             "mv '"
                                          << pidFile.string() << ".new' '" << pidFile.string()
                                          << "'\n"
                                             "wait\n";
    std::filesystem::permissions(host, std::filesystem::perms::owner_all);
}

// The two process ids once the program has written them; empty when it has not in time.
inline std::vector<pid_t> WaitForPids(const std::filesystem::path& pidFile,
                                      std::chrono::seconds limit = std::chrono::seconds(10)) {
    auto end = std::chrono::steady_clock::now() + limit;
    while (std::chrono::steady_clock::now() < end) {
        std::ifstream in(pidFile);
        std::vector<pid_t> pids;
        for (pid_t p; in >> p;)
            pids.push_back(p);
        if (pids.size() == 2)
            return pids;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return {};
}

// Ended: no such process, or only its zombie waiting for a parent that may never reap it.
inline bool Gone(pid_t pid) {
    if (::kill(pid, 0) != 0)
        return true;
    std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
    std::string text((std::istreambuf_iterator<char>(stat)), std::istreambuf_iterator<char>());
    auto close = text.rfind(')');
    return close != std::string::npos && close + 2 < text.size() &&
           (text[close + 2] == 'Z' || text[close + 2] == 'X');
}

// Whether every process is gone within the limit. Whatever is left is killed here, so that
// a failing test leaves nothing behind.
inline bool AllGoneWithin(const std::vector<pid_t>& pids, std::chrono::milliseconds limit) {
    auto end = std::chrono::steady_clock::now() + limit;
    for (;;) {
        bool all = true;
        for (pid_t p : pids)
            all = all && Gone(p);
        if (all)
            return true;
        if (std::chrono::steady_clock::now() > end) {
            for (pid_t p : pids)
                ::kill(p, SIGKILL);
            return false;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
}

}  // namespace task_test
