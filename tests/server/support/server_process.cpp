/*
 * Runs a server binary as a child process and learns from its log file when and on which port it
 * listens. launch() forks and execs the program with both output streams going to a log file, then
 * polls that file until the listening line gives the port. The methods share pid_: it is positive
 * from the fork until the child is reaped, and whichever method reaps the child sets it back to
 * -1, so no later signal can hit a reused process id. restart() goes through launch() again with
 * the stored options, so the port and the log file change with it.
 */
#include "tests/server/support/server_process.h"

#include <fcntl.h>
#include <signal.h>
#include <linux/capability.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstring>
#include <fstream>
#include <sstream>
#include <thread>

namespace wz::test {
namespace fs = std::filesystem;

namespace {
std::string read_file(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}

// Keeps the end of the text, so that a long log does not swamp a failure message; the cut is by
// bytes.
std::string tail(const std::string& text, std::size_t n = 2000) {
    return text.size() <= n ? text : text.substr(text.size() - n);
}
}  // namespace

std::uint16_t free_loopback_port() {
    int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    if (fd < 0) return 0;
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t len = sizeof addr;
    std::uint16_t port = 0;
    // Port 0 in the zeroed address lets the kernel choose, and getsockname tells which port it
    // chose. If either call fails, port stays 0.
    if (::bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) == 0 &&
        ::getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &len) == 0)
        port = ntohs(addr.sin_port);
    ::close(fd);
    return port;
}

wz::Result<std::unique_ptr<ServerProcess>> ServerProcess::start(ServerProcessOptions options) {
    // The constructor is private, so make_unique cannot reach it. A failed launch leaves pid_ at
    // -1, and the destructor then has nothing to signal.
    std::unique_ptr<ServerProcess> process(new ServerProcess(std::move(options)));
    auto launched = process->launch();
    if (!launched.ok()) return launched.error();
    return process;
}

ServerProcess::~ServerProcess() { terminate(); }

std::string ServerProcess::base_url() const { return "https://127.0.0.1:" + std::to_string(port_); }

wz::Status ServerProcess::launch() {
    std::error_code ec;
    fs::create_directories(options_.data_dir / "logs", ec);
    // Numbered across the whole test process: two instances sharing a data
    // directory must never read each other's "listening on" line.
    static std::atomic<int> launch_sequence{0};
    log_file_ = options_.data_dir / "logs" /
                (options_.binary.filename().string() + "-test-" + std::to_string(++launch_sequence) + ".log");
    std::vector<std::string> argv{options_.binary.string(), "--config", options_.config_file.string(),
                                  "--data-dir", options_.data_dir.string(), "--listen", "127.0.0.1:0"};
    argv.insert(argv.end(), options_.extra_args.begin(), options_.extra_args.end());

    pid_t parent = getpid();
    pid_t pid = fork();
    if (pid < 0) return wz::failure(std::string("fork: ") + std::strerror(errno));
    if (pid == 0) {
        // Never outlive the test that started us.
        prctl(PR_SET_PDEATHSIG, SIGKILL);
        // If the parent died before prctl took effect, no death signal would ever come; a changed
        // parent id reveals that case.
        if (getppid() != parent) _exit(127);
        // Dropped from the bounding set, so exec cannot grant it back; without
        // the right to drop it the test is not root and modes apply anyway.
        if (options_.honour_file_modes) prctl(PR_CAPBSET_DROP, CAP_DAC_OVERRIDE, 0, 0, 0);
        int out = ::open(log_file_.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        if (out >= 0) {
            dup2(out, 1);
            dup2(out, 2);
        }
        std::vector<char*> args;
        for (auto& a : argv) args.push_back(a.data());
        args.push_back(nullptr);
        execv(args[0], args.data());
        // stderr is normally the log file by now, so this text can reach the error that launch()
        // returns, along with exit code 127.
        std::fprintf(stderr, "exec %s: %s\n", args[0], std::strerror(errno));
        // _exit skips the exit handlers and stdio buffers that the fork copied from the test
        // process.
        _exit(127);
    }
    pid_ = pid;
    port_ = 0;
    auto until = std::chrono::steady_clock::now() + options_.start_timeout;
    const std::string marker = "listening on https://";
    while (std::chrono::steady_clock::now() < until) {
        std::string text = read_file(log_file_);
        if (auto at = text.find(marker); at != std::string::npos) {
            std::size_t eol = text.find('\n', at);
            // A read can catch a line half written: without its newline, port 40123 might be read
            // as 401. The next round tries again.
            if (eol != std::string::npos) {
                std::string line = text.substr(at + marker.size(), eol - at - marker.size());
                std::size_t colon = line.rfind(':');
                port_ = static_cast<std::uint16_t>(std::stoi(line.substr(colon + 1)));
                return wz::success();
            }
        }
        int status = 0;
        if (waitpid(pid_, &status, WNOHANG) == pid_) {
            pid_ = -1;
            // A death by signal is reported the way a shell does: SIGKILL (9) gives 137.
            int code = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
            return wz::failure(options_.binary.filename().string() + " exited with " + std::to_string(code) +
                               " before listening; its output:\n" + tail(text));
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    std::string text = read_file(log_file_);
    kill();
    return wz::failure(options_.binary.filename().string() + " did not print its listening line in time; output:\n" +
                       tail(text));
}

// Not const, because finding the child dead also reaps it. Its exit status is dropped, and a
// terminate() after that returns -1.
bool ServerProcess::running() {
    if (pid_ <= 0) return false;
    int status = 0;
    if (waitpid(pid_, &status, WNOHANG) == pid_) {
        pid_ = -1;
        return false;
    }
    return true;
}

int ServerProcess::terminate(std::chrono::milliseconds grace) {
    if (pid_ <= 0) return -1;
    ::kill(pid_, SIGTERM);
    auto until = std::chrono::steady_clock::now() + grace;
    int status = 0;
    while (true) {
        // WNOHANG gives 0 while the child still runs. A child that had already exited is reaped
        // here with its own exit code.
        pid_t r = waitpid(pid_, &status, WNOHANG);
        if (r == pid_) break;
        // Out of patience: SIGKILL cannot be ignored, so the wait can block, and the result is
        // normally 137.
        if (std::chrono::steady_clock::now() >= until) {
            ::kill(pid_, SIGKILL);
            waitpid(pid_, &status, 0);
            break;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    pid_ = -1;
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

void ServerProcess::kill() {
    if (pid_ <= 0) return;
    ::kill(pid_, SIGKILL);
    int status = 0;
    waitpid(pid_, &status, 0);
    pid_ = -1;
}

wz::Status ServerProcess::restart() {
    // After kill() pid_ is already -1 and this step is skipped.
    if (pid_ > 0) terminate();
    return launch();
}

std::string ServerProcess::output() const { return read_file(log_file_); }

std::vector<std::string> ServerProcess::output_lines_with(std::string_view needle) const {
    std::vector<std::string> found;
    std::istringstream in(output());
    for (std::string line; std::getline(in, line);)
        if (line.find(needle) != std::string::npos) found.push_back(line);
    return found;
}

}  // namespace wz::test
