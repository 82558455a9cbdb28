/*
 * Starts the zaptree binary as a child process on a temporary tree and collects its exit code and
 * output. The two run functions check that the working directory or jail lies inside the tree,
 * prepare the binary and hand over to Launch, which forks with either a pseudo-terminal or pipes.
 * The child passes through PrepareChild and ExecZaptree, while the parent reads until end of file,
 * sends the key if there is one, and reaps the child. A child that cannot be prepared ends with a
 * reserved exit code, which comes back as started being false.
 */
#include "runner.h"

#include <fcntl.h>
#include <grp.h>
#include <poll.h>
#include <pty.h>
#include <sched.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/ioctl.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <stdexcept>

#include "zaptree/oem_text.h"

namespace zaptree_test {

namespace {

// Serves as both user id and group id.
constexpr uid_t kNobody = 65534;
// Reserved for a child whose hook or change of user failed. A program that itself ended with 97
// would be taken for one that was not started.
constexpr int kSkipCode = 97;
// Limits the whole run, not a single read, so steady output does not extend it.
constexpr auto kTimeout = std::chrono::seconds(20);

// Makes every directory of the tree writable and searchable again, without following links,
// so that the tree can be removed.
void OpenUp(const fs::path& dir) {
    struct stat st {};
    if (lstat(dir.c_str(), &st) != 0 || !S_ISDIR(st.st_mode))
        return;
    // The mode has to change before the listing, because a directory without read and search
    // permission cannot be walked.
    chmod(dir.c_str(), 0700);
    std::error_code ec;
    for (auto it = fs::directory_iterator(dir, ec); !ec && it != fs::directory_iterator();
         it.increment(ec))
        OpenUp(it->path());
}

// The child gets a fixed environment instead of inheriting that of the test run, so a KOFRA_
// variable or locale set outside cannot alter results. Only the sanitizer options are passed
// through. The options of the run come last and may replace any of these.
std::vector<std::string> EnvironmentOf(const RunOptions& options) {
    std::map<std::string, std::string> env = {{"LANG", "C.UTF-8"}};
    for (const char* keep : {"ASAN_OPTIONS", "UBSAN_OPTIONS", "LSAN_OPTIONS"})
        if (const char* v = getenv(keep))
            env[keep] = v;
    for (auto& [k, v] : options.env)
        env[k] = v;
    std::vector<std::string> out;
    for (auto& [k, v] : env)
        out.push_back(k + "=" + v);
    return out;
}

// argv and envp point into the strings of args and env, so both vectors must be complete before
// the pointers are taken: a later insertion could move the strings.
[[noreturn]] void ExecZaptree(const std::string& binary, const RunOptions& options) {
    std::vector<std::string> args = {"ZAPTREE"};
    args.insert(args.end(), options.args.begin(), options.args.end());
    std::vector<std::string> env = EnvironmentOf(options);
    std::vector<char*> argv, envp;
    for (auto& a : args)
        argv.push_back(a.data());
    argv.push_back(nullptr);
    for (auto& e : env)
        envp.push_back(e.data());
    envp.push_back(nullptr);
    execve(binary.c_str(), argv.data(), envp.data());
    // Reached only if execve failed. _exit leaves out the exit handlers and stream buffers that
    // the child copied from the test process.
    _exit(127);
}

bool DropToNobody() {
    // The order matters: once the user id is changed, the process no longer has the right to
    // change its groups.
    return setgroups(0, nullptr) == 0 && setgid(kNobody) == 0 && setuid(kNobody) == 0 &&
           getuid() == kNobody;
}

// Prepares the child: hook, privileges, working directory. Exits the child on failure.
void PrepareChild(const RunOptions& options) {
    // The hook runs first because it may need root rights for mounts and chroot. The working
    // directory comes last, so that its path is resolved inside a jail and with the final rights.
    if (options.inChild && !options.inChild())
        _exit(kSkipCode);
    if (options.unprivileged && geteuid() == 0 && !DropToNobody())
        _exit(kSkipCode);
    if (chdir(options.cwd.c_str()) != 0)
        _exit(126);
}

int Wait(pid_t pid, bool kill) {
    if (kill)
        ::kill(pid, SIGKILL);
    int status = 0;
    while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    // A child ended by a signal gives -1, which includes one killed here after a timeout.
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// Reads fd until end of file; onData may write the key. False on timeout.
bool ReadAll(int fd, std::string& out, const std::function<void()>& onData) {
    auto deadline = std::chrono::steady_clock::now() + kTimeout;
    char buf[4096];
    for (;;) {
        auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
            deadline - std::chrono::steady_clock::now());
        if (left.count() <= 0)
            return false;
        pollfd p{fd, POLLIN, 0};
        // Waits at most 50 ms at a time, or less near the deadline, so that onData also runs while
        // the program is silent. A program waiting for a key prints nothing, yet that is when the
        // key must be sent.
        int r = poll(&p, 1, static_cast<int>(std::min<long>(left.count(), 50)));
        if (r < 0 && errno == EINTR)
            continue;
        if (r > 0) {
            ssize_t n = read(fd, buf, sizeof buf);
            if (n < 0 && errno == EINTR)
                continue;
            if (n <= 0)
                return true;  // end of file, or EIO once the pty's child is gone
            out.append(buf, static_cast<std::size_t>(n));
        }
        if (onData)
            onData();
    }
}

// Starts the program at `binary` with options.cwd as its working directory (after the hook).
RunResult Launch(const RunOptions& options, const std::string& binary) {
    RunResult result;
    int outFd = -1;
    pid_t pid = -1;
    // A key selects the pseudo-terminal, and options.input is then not used. Without a key the
    // program sees pipes.
    if (options.key) {
        int master = -1, slave = -1;
        if (openpty(&master, &slave, nullptr, nullptr, nullptr) != 0)
            throw std::runtime_error("openpty failed");
        pid = fork();
        if (pid == 0) {
            close(master);
            // Only the leader of a new session without a terminal can take the slave as its
            // controlling terminal in the next call.
            setsid();
            ioctl(slave, TIOCSCTTY, 0);
            dup2(slave, 0);
            dup2(slave, 1);
            dup2(slave, 2);
            if (slave > 2)
                close(slave);
            PrepareChild(options);
            ExecZaptree(binary, options);
        }
        // As long as the parent held the slave open, reading the master would not end when the
        // child does.
        close(slave);
        outFd = master;
    } else {
        int in[2], out[2];
        if (pipe(in) != 0 || pipe(out) != 0)
            throw std::runtime_error("pipe failed");
        pid = fork();
        if (pid == 0) {
            dup2(in[0], 0);
            dup2(out[1], 1);
            dup2(out[1], 2);
            // The child must not keep the write end of its own input, or it would wait for an end
            // of file that cannot come.
            close(in[0]);
            close(in[1]);
            close(out[0]);
            close(out[1]);
            PrepareChild(options);
            ExecZaptree(binary, options);
        }
        close(in[0]);
        // With this copy open, ReadAll would not see end of file after the child's exit.
        close(out[1]);
        // Without this, writing to a child that has already ended would kill the test process. The
        // setting stays in force afterwards.
        signal(SIGPIPE, SIG_IGN);
        if (!options.input.empty() &&
            write(in[1], options.input.data(), options.input.size()) < 0) {
            // The program may end without reading its input.
        }
        // Gives the program end of file after the input, or at once if the input is empty. The
        // input is written before any output is read, so it has to be short enough for the pipe's
        // buffer.
        close(in[1]);
        outFd = out[0];
    }

    bool keySent = false;
    auto sendKey = [&] {
        if (!options.key || keySent)
            return;
        // The key goes in once the program has put the terminal into raw mode to wait for it.
        termios t{};
        // On Linux the master reports the settings of the slave. A key sent while line mode is
        // still on could be echoed, and a '\r' would be turned into a line feed.
        if (tcgetattr(outFd, &t) == 0 && !(t.c_lflag & ICANON)) {
            char k = *options.key;
            if (write(outFd, &k, 1) == 1)
                keySent = true;
        }
    };
    bool finished = ReadAll(outFd, result.raw, sendKey);
    close(outFd);
    result.exitCode = Wait(pid, !finished);
    // A non-empty KOFRA_CWD marks a DOS task, whose console output is in code page 850. raw keeps
    // the bytes as they came.
    auto dosTask = options.env.find("KOFRA_CWD");
    result.output = dosTask != options.env.end() && !dosTask->second.empty()
                        ? zaptree::OemToUtf8(result.raw)
                        : result.raw;
    // Thrown only after the child has been killed and reaped, so a timeout leaves no process
    // behind.
    if (!finished)
        throw std::runtime_error("zaptree did not end; output so far: " + result.output);
    result.started = result.exitCode != kSkipCode;
    return result;
}

}  // namespace

TempTree::TempTree() {
    fs::path base = fs::temp_directory_path();
    std::string pattern = (base / "zaptree_test_XXXXXX").string();
    if (!mkdtemp(pattern.data()))
        throw std::runtime_error("mkdtemp failed");
    // Links in the path are resolved here because Contains compares canonical paths; a linked
    // temporary directory would otherwise make paths inside the tree look foreign.
    root_ = fs::canonical(pattern);
    // Never work anywhere but in a fresh directory of our own below the temporary directory.
    if (root_.parent_path() != fs::canonical(base) ||
        root_.filename().string().rfind("zaptree_test_", 0) != 0)
        throw std::runtime_error("unexpected temporary directory " + root_.string());
}

TempTree::~TempTree() {
    // Tests leave directories with mode 0555, whose contents an ordinary user could not remove.
    OpenUp(root_);
    std::error_code ec;
    fs::remove_all(root_, ec);
}

bool TempTree::Contains(const fs::path& path) const {
    std::error_code ec;
    fs::path p = fs::weakly_canonical(path, ec);
    if (ec)
        return false;
    auto rel = p.lexically_relative(root_);
    // With the root /tmp/t, the path /tmp/t/C gives "C" and counts as inside, the root itself
    // gives "." and /tmp/x gives "../x", and both are refused. Whole components are compared, so a
    // name such as "..x" is still inside.
    return !rel.empty() && rel != "." && *rel.begin() != "..";
}

RunResult RunZaptree(const TempTree& tree, const RunOptions& options) {
    // The program deletes its working directory, so a wrong cwd would cost real files.
    if (!tree.Contains(options.cwd))
        throw std::runtime_error("refusing to run outside the test tree: " + options.cwd.string());
    std::string binary = ZAPTREE_BINARY;
    if (options.unprivileged && IsRoot()) {
        // The user nobody may have no access to the build directory, so the program runs from a
        // copy in the tree. The tree is handed over after copying, so that the copy is included.
        fs::path copy = tree.Root() / "zaptree.bin";
        fs::copy_file(binary, copy, fs::copy_options::overwrite_existing);
        chmod(copy.c_str(), 0755);
        binary = copy;
        HandToNobody(tree.Root());
    }
    return Launch(options, binary);
}

RunResult RunZaptreeInJail(const TempTree& tree, const fs::path& jail, const std::string& input) {
    if (!tree.Contains(jail))
        throw std::runtime_error("jail outside the test tree");
    // Mounting and chroot need root rights. Otherwise nothing is run and a default result goes
    // back.
    if (!IsRoot())
        return RunResult{};
    // The program inside the jail, and the places the loader looks for libraries.
    fs::copy_file(ZAPTREE_BINARY, jail / "zaptree.bin", fs::copy_options::overwrite_existing);
    chmod((jail / "zaptree.bin").c_str(), 0755);
    std::vector<std::string> binds;
    for (const char* top : {"usr", "lib", "lib64", "bin"}) {
        fs::path host = fs::path("/") / top;
        std::error_code ec;
        auto st = fs::symlink_status(host, ec);
        if (ec || !fs::exists(st))
            continue;
        // On systems where /lib is a link to usr/lib, the link is rebuilt and leads to the usr
        // inside the jail. Real directories become mount points. create_symlink throws if the name
        // exists, so a jail must be fresh.
        if (fs::is_symlink(st)) {
            fs::create_symlink(fs::read_symlink(host), jail / top);
        } else if (fs::is_directory(st)) {
            fs::create_directory(jail / top);
            binds.push_back(top);
        }
    }
    fs::create_directory(jail / "proc");

    RunOptions options;
    options.cwd = "/";  // the jail's own root, entered after the chroot
    options.input = input;
    options.inChild = [jail, binds] {
        // A private mount namespace first: nothing below reaches the host's mounts.
        if (unshare(CLONE_NEWNS) != 0 ||
            mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0)
            return false;
        for (const auto& top : binds) {
            std::string target = (jail / top).string();
            std::string source = "/" + top;
            // A bind mount ignores the read-only flag at first, so a second call sets it. This
            // protects the host's libraries from a program that is about to delete everything
            // below its root.
            if (mount(source.c_str(), target.c_str(), nullptr, MS_BIND | MS_REC, nullptr) != 0 ||
                mount(nullptr, target.c_str(), nullptr, MS_BIND | MS_REMOUNT | MS_RDONLY,
                      nullptr) != 0)
                return false;
        }
        std::string proc = (jail / "proc").string();
        if (mount("proc", proc.c_str(), "proc", MS_NOSUID | MS_NODEV | MS_NOEXEC, nullptr) != 0)
            return false;
        // chroot alone leaves the working directory outside the jail, so chdir has to follow.
        if (chroot(jail.c_str()) != 0 || chdir("/") != 0)
            return false;
        // Comes last because the steps above need root rights.
        return DropToNobody();
    };
    // The path is seen from inside the jail. RunZaptree cannot be used here, since it would refuse
    // "/" as lying outside the tree.
    return Launch(options, "/zaptree.bin");
}

void HandToNobody(const fs::path& root) {
    // The iterator below does not visit the root itself. lchown changes a link and not its target,
    // so files outside the tree keep their owner.
    lchown(root.c_str(), kNobody, kNobody);
    std::error_code ec;
    for (auto it = fs::recursive_directory_iterator(root, ec);
         !ec && it != fs::recursive_directory_iterator(); it.increment(ec))
        lchown(it->path().c_str(), kNobody, kNobody);
}

bool IsRoot() {
    return geteuid() == 0;
}

// "a\r\n\nb" gives "a", "" and "b". A line feed at the end adds no empty line, an unfinished last
// line is kept, and empty output gives no lines.
std::vector<std::string> Lines(const std::string& output) {
    std::vector<std::string> lines;
    std::string line;
    for (char c : output) {
        if (c == '\r')
            continue;
        if (c == '\n') {
            lines.push_back(line);
            line.clear();
        } else {
            line += c;
        }
    }
    if (!line.empty())
        lines.push_back(line);
    return lines;
}

}  // namespace zaptree_test
