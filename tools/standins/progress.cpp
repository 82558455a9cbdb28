/*
 * Shows a percentage on one console line, rewritten after a carriage return. Advance prints only
 * when the number changes, and Finish, also called by the destructor, blanks the line.
 */
#include "progress.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>

#include "console.h"

namespace standin {

namespace {

bool OutputIsAFile() {
    struct stat st {};
    return fstat(STDOUT_FILENO, &st) == 0 && S_ISREG(st.st_mode);
}

}  // namespace

Progress::Progress(std::string label, std::uint64_t total)
    : label_(std::move(label)),
      total_(total),
      active_(total >= kProgressBytes && !OutputIsAFile()) {}

Progress::~Progress() {
    Finish();
}

void Progress::Advance(std::uint64_t done) {
    if (!active_)
        return;
    // An active object has a total of at least 2 MB, so the division is never by zero.
    const int percent = int(done >= total_ ? 100 : done * 100 / total_);
    if (percent == shown_)
        return;
    shown_ = percent;
    Say("\r%s %3d%%", label_.c_str(), percent);
    std::fflush(stdout);
}

void Progress::Finish() {
    if (!active_)
        return;
    // Cleared first, so a second Finish prints nothing.
    active_ = false;
    if (shown_ < 0)
        return;
    // Blanks over the label and the percentage, then back to the start of the line.
    Say("\r%*s\r", int(label_.size() + 5), "");
    std::fflush(stdout);
}

}  // namespace standin
