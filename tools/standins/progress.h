// The percentage a DOS archiver showed while it worked through one large file: counting up
// on one console line (rewritten after a CR), cleared again when the file is done.
#pragma once

#include <cstdint>
#include <string>

namespace standin {

// Files below this size go by too fast to show anything.
inline constexpr std::uint64_t kProgressBytes = 2 << 20;

class Progress {
  public:
    // `label` (ANSI, e.g. "  Deflating: BRIEF.TXT") for a file of `total` bytes; shows
    // nothing for a small file or where standard output is a file (a redirected listing).
    Progress(std::string label, std::uint64_t total);
    ~Progress();
    Progress(const Progress&) = delete;
    Progress& operator=(const Progress&) = delete;
    // `done` bytes of `total` are through; the line changes when the percentage does.
    void Advance(std::uint64_t done);
    // Clears the line, so that the next message starts on it.
    void Finish();

  private:
    std::string label_;
    std::uint64_t total_;
    int shown_ = -1;
    bool active_;
};

}  // namespace standin
