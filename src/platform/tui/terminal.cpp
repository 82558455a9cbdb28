/*
 * Draws the desktop's canvas through ncurses and turns ncurses keys, mouse reports, resizes and
 * quit signals into InputEvent values. Open saves the line settings, starts the screen, then
 * installs the signal handlers and the exit hook. After that, Present copies a canvas to the
 * screen and Wait alternates between Read, which takes what ncurses already holds, and poll, which
 * sleeps on stdin, the self-pipe and the caller's descriptors. Restore ends curses mode and leaves
 * Present and Beep without effect. The globals exist because a signal handler and an exit hook get
 * no object to work on.
 */
#include "platform/tui/terminal.h"

#include <curses.h>
#include <fcntl.h>
#include <langinfo.h>
#include <poll.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <clocale>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <string>

#include "platform/dos/codepage.h"

namespace tui {

namespace {

// Signal state. A quit signal while the frontend waits goes through the self-pipe, so that
// the terminal is restored outside the handler; while the program is busy the handler
// restores the terminal itself with async-signal-safe calls only, then ends the process.
int g_pipe[2] = {-1, -1};
// Nonzero only around the poll call in Wait. It tells QuitHandler whether somebody is there to
// read the pipe soon.
volatile std::sig_atomic_t g_waiting = 0;
termios g_savedTermios{};
volatile std::sig_atomic_t g_haveTermios = 0;
// Set once newterm has succeeded and cleared after endwin, so the reset sequence is written only
// while there is a curses screen to leave.
volatile std::sig_atomic_t g_cursesActive = 0;

// Mouse reporting off, plain attributes, cursor visible, then back from the alternate screen. It
// is a constant so that the handler can send it with a single write, without formatting or
// allocating.
constexpr char kResetSequence[] =
    "\033[?1003l\033[?1002l\033[?1000l\033[?1006l\033[0m\033[?25h"
    "\033[?1049l\r\n";

void EmergencyRestore() {
    if (g_cursesActive) {
        // The size less one leaves out the terminating null byte.
        ssize_t ignored = ::write(STDOUT_FILENO, kResetSequence, sizeof kResetSequence - 1);
        (void)ignored;
    }
    if (g_haveTermios)
        ::tcsetattr(STDIN_FILENO, TCSANOW, &g_savedTermios);
}

// While Wait sleeps, the handler only queues the signal number as one byte and returns; Wait then
// reports it as kQuitSignal. At other times nobody may come to read the pipe, so the process is
// ended from here.
void QuitHandler(int sig) {
    if (g_waiting && g_pipe[1] >= 0) {
        unsigned char b = static_cast<unsigned char>(sig);
        ssize_t ignored = ::write(g_pipe[1], &b, 1);
        (void)ignored;
        return;
    }
    EmergencyRestore();
    std::signal(sig, SIG_DFL);
    std::raise(sig);
    // _exit runs no exit hooks; the hook set in Open would call curses from inside the handler.
    _exit(128 + sig);
}

constexpr int kQuitSignals[] = {SIGINT, SIGTERM, SIGHUP, SIGQUIT};

// The pipe is made once, however often a terminal is opened. Both ends are non-blocking, so a full
// pipe cannot stall the handler nor an empty one stall Wait, and close-on-exec keeps them out of
// programs started from here.
void InstallHandlers() {
    if (g_pipe[0] < 0 && ::pipe(g_pipe) == 0) {
        for (int fd : g_pipe) {
            ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) | O_NONBLOCK);
            ::fcntl(fd, F_SETFD, FD_CLOEXEC);
        }
    }
    struct sigaction sa {};
    sa.sa_handler = QuitHandler;
    sigemptyset(&sa.sa_mask);
    for (int s : kQuitSignals)
        ::sigaction(s, &sa, nullptr);
}

class CursesTerminal;
CursesTerminal* g_terminal = nullptr;  // for the exit hook

class CursesTerminal : public TerminalIo {
  public:
    // Returns false before active_ is set when stdin or stdout is no terminal or newterm fails;
    // Restore then has nothing to do. The order matters: locale and saved settings come before
    // newterm, the modes after it.
    bool Open() {
        if (!::isatty(STDIN_FILENO) || !::isatty(STDOUT_FILENO))
            return false;
        // ncurses draws wide characters according to the locale, so it has to be set before the
        // screen starts. A locale with another character set gets only its character type
        // replaced, and the other categories stay as the user has them.
        std::setlocale(LC_ALL, "");
        if (std::strcmp(nl_langinfo(CODESET), "UTF-8") != 0)
            std::setlocale(LC_CTYPE, "C.UTF-8");
        // Has to come before curses changes the line settings, or EmergencyRestore would put back
        // the changed ones.
        if (::tcgetattr(STDIN_FILENO, &g_savedTermios) == 0)
            g_haveTermios = 1;
        screen_ = newterm(nullptr, stdout, stdin);
        if (!screen_)
            return false;
        set_term(screen_);
        g_cursesActive = 1;
        // Ctrl+C and the like now arrive as characters instead of raising signals. With nonl,
        // Enter stays a carriage return, and keypad makes ncurses report function and arrow keys
        // as single codes.
        raw();
        noecho();
        nonl();
        keypad(stdscr, TRUE);
        // Milliseconds ncurses itself waits after ESC for the rest of a sequence it knows.
        // AfterEscape adds its own wait for those it does not.
        set_escdelay(25);
        curs_set(0);
        // Shift+F1 as the terminals send it when their entry does not list it.
        define_key("\033[1;2P", KEY_F(13));
        define_key("\033O2P", KEY_F(13));
        define_key("\033[25~", KEY_F(13));
        // Without a click interval, press and release are reported separately and at once, which
        // dragging depends on.
        mouseinterval(0);
        mousemask(ALL_MOUSE_EVENTS | REPORT_MOUSE_POSITION, nullptr);
        // Report motion too (xterm and tmux), for dragging frames and the help cursor; in
        // SGR form where the terminal offers it, which has no limit on the column.
        std::fputs("\033[?1003h\033[?1006h", stdout);
        // These bytes go through stdio, not through the curses screen, so they are pushed out
        // here.
        std::fflush(stdout);
        InitColours();
        InstallHandlers();
        g_terminal = this;
        // The hook is registered once for the whole process. It looks up g_terminal only when it
        // runs, so it finds the terminal opened last, or none after that one's destructor.
        static bool hooked = false;
        if (!hooked) {
            hooked = true;
            std::atexit([] {
                if (g_terminal)
                    g_terminal->Restore();
            });
        }
        active_ = true;
        return true;
    }

    // Restore has to come before delscreen, since endwin still needs the screen. Clearing
    // g_terminal keeps the exit hook from reaching a destroyed object.
    ~CursesTerminal() override {
        Restore();
        if (g_terminal == this)
            g_terminal = nullptr;
        if (screen_)
            delscreen(screen_);
    }

    // COLS and LINES mean something only while curses runs; before Open and after Restore the size
    // is 80 by 24.
    int Width() const override { return active_ ? COLS : 80; }
    int Height() const override { return active_ ? LINES : 24; }

    void Present(const Canvas& canvas, std::optional<std::pair<int, int>> cursor) override {
        if (!active_)
            return;
        // Canvas and screen can differ in size for a moment after a resize, so only the part
        // common to both is copied.
        int w = std::min(canvas.Width(), COLS), h = std::min(canvas.Height(), LINES);
        for (int y = 0; y < h; ++y) {
            for (int x = 0; x < w; ++x) {
                const Cell& c = canvas.At(x, y);
                wchar_t text[2] = {wchar_t(c.ch), 0};
                cchar_t cc;
                attr_t a = attrs_[std::size_t(c.attr.style)];
                if (c.attr.underline)
                    a |= A_UNDERLINE;
                setcchar(&cc, text, a, pairs_[std::size_t(c.attr.style)], nullptr);
                mvwadd_wch(stdscr, y, x, &cc);
            }
        }
        // Drawing moves the curses cursor, so it is placed after the last cell. A cursor outside
        // the copied area is hidden instead of clamped.
        if (cursor && cursor->first >= 0 && cursor->first < w && cursor->second >= 0 &&
            cursor->second < h) {
            wmove(stdscr, cursor->second, cursor->first);
            curs_set(1);
        } else {
            curs_set(0);
        }
        // ncurses compares the window with what the terminal already shows and sends the
        // differences, so copying every cell each time costs little output.
        wnoutrefresh(stdscr);
        doupdate();
    }

    InputEvent Wait(const std::vector<int>& fds, int timeoutMs) override {
        // Queued events go first: the release made up for a click must directly follow its press.
        if (!pending_.empty()) {
            InputEvent e = pending_.front();
            pending_.pop_front();
            return e;
        }
        for (;;) {
            // Read comes before poll because ncurses may already hold input in its own buffer,
            // which poll on the descriptor cannot see.
            if (auto e = Read())
                return *e;
            std::vector<pollfd> p;
            p.push_back({STDIN_FILENO, POLLIN, 0});
            p.push_back({g_pipe[0], POLLIN, 0});
            for (int fd : fds)
                p.push_back({fd, POLLIN, 0});
            g_waiting = 1;
            int n = ::poll(p.data(), nfds_t(p.size()), timeoutMs);
            g_waiting = 0;
            if (n < 0) {
                // A quit signal also ends up here. With signal 15, the handler has written the
                // byte 15, the loop polls again, finds the pipe readable and returns kQuitSignal
                // with signal 15.
                if (errno == EINTR)
                    continue;  // a resize shows up as KEY_RESIZE on the next read
                return InputEvent{};
            }
            if (n == 0)
                return InputEvent{};
            if (p[1].revents & POLLIN) {
                unsigned char sig = 0;
                if (::read(g_pipe[0], &sig, 1) == 1) {
                    InputEvent e;
                    e.kind = InputEvent::Kind::kQuitSignal;
                    e.signal = sig;
                    return e;
                }
            }
            // Entries 0 and 1 are stdin and the pipe; the caller's descriptors start at 2. A
            // closed or failed one counts as ready too, so that its owner gets to notice.
            bool task = false;
            for (std::size_t i = 2; i < p.size(); ++i)
                task = task || (p[i].revents & (POLLIN | POLLHUP | POLLERR));
            // Waiting user input goes before tasks: with both ready, the loop goes round and Read
            // takes the key first.
            if (task && !(p[0].revents & POLLIN)) {
                InputEvent e;
                e.kind = InputEvent::Kind::kTask;
                return e;
            }
            if (p[0].revents & (POLLHUP | POLLERR | POLLNVAL)) {
                // The terminal went away: end as on a hang-up.
                InputEvent e;
                e.kind = InputEvent::Kind::kQuitSignal;
                e.signal = SIGHUP;
                return e;
            }
            // A caller that only looks in gets one more Read and then an empty event. With other
            // timeouts the loop starts again and waits the full time anew.
            if (timeoutMs == 0) {
                if (auto e = Read())
                    return *e;
                return InputEvent{};
            }
        }
    }

    void Beep() override {
        if (active_)
            beep();
    }

    // Clearing active_ first makes a second call harmless. g_cursesActive is cleared last, so a
    // signal arriving midway still sends the reset sequence.
    void Restore() override {
        if (!active_)
            return;
        active_ = false;
        std::fputs("\033[?1006l\033[?1003l", stdout);
        std::fflush(stdout);
        mousemask(0, nullptr);
        endwin();
        g_cursesActive = 0;
    }

  private:
    void InitColours() {
        for (auto& a : attrs_)
            a = A_NORMAL;
        for (auto& p : pairs_)
            p = 0;
        // Fills the table entries for one style. With colours, `extra` is the attribute beside the
        // colour pair; without them the pair stays 0 and `mono` alone has to set the style apart.
        auto style = [&](Style s, short fg, short bg, attr_t mono, attr_t extra = A_NORMAL) {
            std::size_t i = std::size_t(s);
            if (colours_) {
                // Pair 0 is the terminal's default and cannot be redefined, so the style with
                // index 0 gets pair 1, and so on.
                short pair = short(i + 1);
                init_pair(pair, fg, bg);
                pairs_[i] = pair;
                attrs_[i] = extra;
            } else {
                attrs_[i] = mono;
            }
        };
        // Must be settled before the first call of `style`, which reads it.
        colours_ = has_colors();
        if (colours_)
            start_color();
        // With 16 colours, white, dark and yellow are entries of their own. With eight, bold has
        // to lift the text instead: disabled text is then bold black.
        const bool many = colours_ && COLORS >= 16;
        const short white = many ? 15 : COLOR_WHITE;
        const short grey = COLOR_WHITE;
        const short dark = many ? 8 : COLOR_BLACK;
        const short yellow = many ? 11 : COLOR_YELLOW;
        const attr_t bold = many ? A_NORMAL : A_BOLD;
        style(Style::kDesktop, COLOR_BLACK, COLOR_CYAN, A_NORMAL);
        style(Style::kFrame, COLOR_BLACK, grey, A_NORMAL);
        style(Style::kCaptionActive, white, COLOR_BLUE, A_REVERSE, bold);
        style(Style::kCaptionInactive, COLOR_BLACK, white, A_NORMAL);
        style(Style::kMenu, COLOR_BLACK, white, A_NORMAL);
        style(Style::kMenuHighlight, white, COLOR_BLUE, A_REVERSE, bold);
        style(Style::kMenuDisabled, dark, white, A_DIM, many ? A_NORMAL : A_BOLD);
        style(Style::kClient, COLOR_BLACK, white, A_NORMAL);
        style(Style::kDialog, COLOR_BLACK, grey, A_NORMAL);
        style(Style::kDialogDisabled, dark, grey, A_DIM, many ? A_NORMAL : A_BOLD);
        style(Style::kFocus, white, COLOR_BLUE, A_REVERSE, bold);
        style(Style::kEdit, COLOR_BLACK, white, A_NORMAL);
        style(Style::kSelected, white, COLOR_BLUE, A_REVERSE, bold);
        style(Style::kScrollBar, COLOR_BLACK, grey, A_NORMAL);
        style(Style::kLink, COLOR_GREEN, white, A_UNDERLINE);
        style(Style::kDos, grey, COLOR_BLACK, A_NORMAL);
        style(Style::kIconStop, white, COLOR_RED, A_REVERSE, bold);
        style(Style::kIconQuestion, white, COLOR_BLUE, A_REVERSE, bold);
        style(Style::kIconExclamation, COLOR_BLACK, yellow, A_REVERSE);
        style(Style::kHelpMarker, COLOR_BLACK, yellow, A_REVERSE);
        // Eight colours have no white apart from the dialogs' grey: a field would vanish.
        style(Style::kField, COLOR_BLACK, many ? white : short(COLOR_CYAN), A_UNDERLINE);
    }

    // One key or mouse event that ncurses has ready, without waiting.
    std::optional<InputEvent> Read() {
        // Reports that decode to nothing are skipped, at most 16 in a row, so that a flood of them
        // cannot keep the caller here.
        for (int guard = 0; guard < 16; ++guard) {
            nodelay(stdscr, TRUE);
            wint_t ch = 0;
            int r = wget_wch(stdscr, &ch);
            if (r == ERR)
                return std::nullopt;
            if (r == KEY_CODE_YES) {
                if (ch == KEY_RESIZE) {
                    InputEvent e;
                    e.kind = InputEvent::Kind::kResize;
                    return e;
                }
                if (ch == KEY_MOUSE) {
                    if (auto e = Mouse())
                        return e;
                    continue;
                }
                if (auto e = DecodeKeyCode(int(ch)))
                    return e;
                continue;
            }
            if (ch == 0x1B)
                return AfterEscape();
            if (auto e = DecodeChar(char32_t(ch)))
                return e;
        }
        return std::nullopt;
    }

    // ESC: alone it is Escape; with a character Alt+character; with '[' or 'O' the rest of
    // a sequence ncurses did not know.
    std::optional<InputEvent> AfterEscape() {
        std::string seq = "\033";
        for (int i = 0; i < 32; ++i) {
            // Each further character gets 30 ms. A lone ESC therefore becomes Escape after one
            // such wait, while the bytes of a sequence normally follow at once.
            wtimeout(stdscr, 30);
            wint_t ch = 0;
            int r = wget_wch(stdscr, &ch);
            // Put back straight after the read, so that every way out leaves the window
            // non-blocking.
            nodelay(stdscr, TRUE);
            if (r == ERR)
                break;
            if (r == KEY_CODE_YES) {
                // ESC directly before a key ncurses knows means Alt with that key.
                if (seq.size() == 1) {
                    if (auto e = DecodeKeyCode(int(ch))) {
                        e->mods |= win::kModAlt;
                        return e;
                    }
                }
                break;
            }
            dos::AppendUtf8(seq, char32_t(ch));
            // ESC and x, for example, make two bytes, which end the loop and go to DecodeEscape.
            // With '[' or 'O' it reads on until EscapeComplete is satisfied, the time runs out or
            // 32 characters are read.
            if (seq.size() == 2 && seq[1] != '[' && seq[1] != 'O')
                break;
            if (EscapeComplete(seq))
                break;
        }
        if (seq.size() == 1)
            return DecodeChar(0x1B);
        if (seq.size() == 2 && static_cast<unsigned char>(seq[1]) >= 0x80) {
            // Alt with a non-ASCII character.
            std::size_t i = 1;
            InputEvent e;
            e.kind = InputEvent::Kind::kChar;
            e.ch = dos::DecodeUtf8(seq, i);
            e.mods = win::kModAlt;
            return e;
        }
        return DecodeEscape(seq);
    }

    std::optional<InputEvent> Mouse() {
        MEVENT me{};
        if (getmouse(&me) != OK)
            return std::nullopt;
        InputEvent e;
        e.kind = InputEvent::Kind::kMouse;
        e.x = me.x;
        e.y = me.y;
        if (me.bstate & BUTTON_SHIFT)
            e.mods |= win::kModShift;
        if (me.bstate & BUTTON_CTRL)
            e.mods |= win::kModCtrl;
        if (me.bstate & BUTTON_ALT)
            e.mods |= win::kModAlt;
        auto mmask = me.bstate;
        if (mmask & BUTTON1_PRESSED) {
            e.action = MouseAction::kPress;
            e.button = 1;
        } else if (mmask & BUTTON1_RELEASED) {
            e.action = MouseAction::kRelease;
            e.button = 1;
        } else if (mmask & (BUTTON1_CLICKED | BUTTON1_DOUBLE_CLICKED)) {
            // ncurses has merged press and release into one report. The press is returned now and
            // the release queued, so that the button does not seem to stay down.
            e.action = MouseAction::kPress;
            e.button = 1;
            InputEvent up = e;
            up.action = MouseAction::kRelease;
            pending_.push_back(up);
        } else if (mmask & BUTTON3_PRESSED) {
            e.action = MouseAction::kPress;
            e.button = 3;
        } else if (mmask & BUTTON4_PRESSED) {
            e.action = MouseAction::kWheelUp;
#ifdef BUTTON5_PRESSED
        } else if (mmask & BUTTON5_PRESSED) {
            e.action = MouseAction::kWheelDown;
#endif
        } else if (mmask & REPORT_MOUSE_POSITION) {
            e.action = MouseAction::kMove;
        } else {
            return std::nullopt;
        }
        return e;
    }

    SCREEN* screen_ = nullptr;
    bool active_ = false;
    bool colours_ = false;
    attr_t attrs_[std::size_t(Style::kCount)]{};
    short pairs_[std::size_t(Style::kCount)]{};
    // Events made up beside the one Mouse returned; Wait hands them out before it reads anything
    // new.
    std::deque<InputEvent> pending_;
};

// The frontend owns its terminal: the terminal is built first, the desktop on it.
struct TerminalHolder {
    std::unique_ptr<TerminalIo> terminal;
};

// Bases are built in the order listed and destroyed in reverse, so the terminal exists before
// Desktop receives a reference to it and outlives Desktop. Swapping the two bases would break
// both.
class CursesFrontend : private TerminalHolder, public Desktop {
  public:
    explicit CursesFrontend(std::unique_ptr<TerminalIo> t)
        : TerminalHolder{std::move(t)}, Desktop(*terminal) {
        // Gives the terminal back, then raises the signal again with its default action, so that
        // the parent process sees a death by signal. _Exit is the fallback if raise returns.
        onQuitSignal = [this](int sig) {
            terminal->Restore();
            std::signal(sig, SIG_DFL);
            std::raise(sig);
            std::_Exit(128 + sig);
        };
    }
};

}  // namespace

std::unique_ptr<TerminalIo> OpenCursesTerminal() {
    auto t = std::make_unique<CursesTerminal>();
    // On failure the half-opened object is destroyed here, and its destructor copes with a missing
    // screen.
    if (!t->Open())
        return nullptr;
    return t;
}

std::unique_ptr<win::Frontend> CreateCursesFrontend() {
    auto t = OpenCursesTerminal();
    if (!t)
        return nullptr;
    return std::make_unique<CursesFrontend>(std::move(t));
}

}  // namespace tui
