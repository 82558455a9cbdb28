// The end of the program on a fatal error: the caller has written its message to the
// message window; Stop ends the process with exit code 1 at once, without the orderly
// shutdown.
#pragma once

namespace crt {
class CrtWindow;
}

namespace kofra {

inline constexpr int kFatalExitCode = 1;

class FatalStop {
  public:
    virtual ~FatalStop() = default;
    [[noreturn]] virtual void Stop() = 0;
};

// Marks the message window inactive and exits at once. A frontend that lets the user read
// the message first provides its own FatalStop.
class ExitFatalStop : public FatalStop {
  public:
    explicit ExitFatalStop(crt::CrtWindow& messageWindow) : window_(messageWindow) {}
    [[noreturn]] void Stop() override;

  private:
    crt::CrtWindow& window_;
};

}  // namespace kofra
