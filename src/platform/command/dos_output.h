// What a DOS program under DOSBox writes to its standard output, on its way to the console.
// KFSHELL marks there each file name DOSBox 0.74 cannot take, where the program met it:
// 00 FF "KF" kind FF, the name, 00 (kind N: the program named it, in code page 850; S: a
// search found it and passed it over, the host's UTF-8 as DOSBox lists it). Each mark
// becomes a line of its own where it stood, or, when the output goes into a file or a pipe,
// a line on standard error after the output, so that the file stays as the program wrote it.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace command {

class DosOutput {
  public:
    using Sink = std::function<void(std::string_view oem)>;
    DosOutput(bool redirected, Sink out, Sink err)
        : redirected_(redirected), out_(std::move(out)), err_(std::move(err)) {}

    // The output as it comes, in pieces cut anywhere.
    void Feed(std::string_view bytes);
    // The program has ended: what was held back, then the notices for a redirected output.
    void Finish();

  private:
    void Write(std::string_view text);
    void Notice(char kind, std::string_view name);

    bool redirected_;
    Sink out_, err_;
    bool lineOpen_ = false;
    std::string pending_;
    std::vector<std::string> later_;  // code page 850, each with its line end
};

}  // namespace command
