/*
 * Prepares a private directory tree for a test and runs external programs on its behalf.
 * TestDataDir::create() first obtains certificates from a directory shared by the whole process,
 * then copies them into a fresh temporary directory and adds newly generated keys and random
 * secrets. From then on the object owns the tree through its path, and an empty path means it owns
 * nothing. Both certificate creation and dictionary building go through run_program(), which sends
 * a child's output to a log file that the error messages point to.
 */
#include "tests/server/support/test_data_dir.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <mutex>

#include "server/core/auth/jwt.h"
#include "server/core/auth/tokens.h"

namespace wz::test {
namespace fs = std::filesystem;

namespace {

// mkdtemp() overwrites the six X characters inside the buffer it is given, so the pattern has to
// be a mutable string, and afterwards that same string holds the name of the new directory.
wz::Result<fs::path> make_temp_dir(const char* stem) {
    std::string pattern = (fs::temp_directory_path() / (std::string(stem) + "-XXXXXX")).string();
    if (!mkdtemp(pattern.data())) return wz::failure(std::string("mkdtemp: ") + std::strerror(errno));
    return fs::path(pattern);
}

// Mode 0600 applies when the file is created. An existing file is emptied but keeps its
// permissions.
wz::Status write_private(const fs::path& file, std::string_view contents) {
    int fd = ::open(file.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    if (fd < 0) return wz::failure(file.string() + ": " + std::strerror(errno));
    ssize_t n = ::write(fd, contents.data(), contents.size());
    ::close(fd);
    // A write error returns -1, which also differs from the size, so this one test covers both
    // errors and partial writes. Empty contents give 0 == 0 and succeed.
    if (n != static_cast<ssize_t>(contents.size())) return wz::failure(file.string() + ": short write");
    return wz::success();
}

// Certificates take a few hundred ms to make: once per test process.
wz::Result<fs::path> shared_tls_dir() {
    // The mutex makes concurrent first callers wait for a single script run. Success and script
    // failure are both remembered, so a broken script is not run again for each test. A failed
    // make_temp_dir() is not remembered, and the next call tries again.
    static std::mutex mutex;
    static std::optional<fs::path> dir;
    static std::optional<std::string> error;
    std::lock_guard lock(mutex);
    if (dir) return *dir;
    if (error) return wz::failure(*error);
    auto tmp = make_temp_dir("wz-test-tls");
    if (!tmp.ok()) return tmp;
    // The log lies inside the new directory. The exit handler is registered only after success, so
    // a failed run leaves the log behind for the error message to refer to.
    auto rc = run_program({"/bin/bash", WZ_MAKE_CERTS, tmp->string()}, *tmp / "make-certs.log");
    if (!rc.ok() || *rc != 0) {
        error = "scripts/make-certs failed (see " + (*tmp / "make-certs.log").string() + ")";
        return wz::failure(*error);
    }
    dir = *tmp;
    // Removed when the test process ends.
    std::atexit([] {
        // Exit handlers run in reverse order of registration, so this one runs before the static
        // dir is destroyed and can still read it.
        std::error_code ignored;
        if (dir && !std::getenv("WZ_KEEP_TEST_DIRS")) fs::remove_all(*dir, ignored);
    });
    return *dir;
}

}  // namespace

// An ok result means the child ran and was waited for, not that it succeeded: callers must also
// compare the code with 0.
wz::Result<int> run_program(const std::vector<std::string>& argv, const fs::path& log_file) {
    if (argv.empty()) return wz::failure("run_program: empty argv");
    pid_t pid = fork();
    if (pid < 0) return wz::failure(std::string("fork: ") + std::strerror(errno));
    if (pid == 0) {
        // O_APPEND lets several runs collect in one log. If the open fails, the child carries on
        // with the output it inherited.
        int out = ::open(log_file.empty() ? "/dev/null" : log_file.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0600);
        if (out >= 0) {
            dup2(out, 1);
            dup2(out, 2);
        }
        std::vector<char*> args;
        // execv() takes non-const pointers but leaves the strings alone. They point into argv,
        // which the child has as its own copy after fork().
        for (const auto& a : argv) args.push_back(const_cast<char*>(a.c_str()));
        args.push_back(nullptr);
        // There is no PATH search, so argv[0] must be a path. The call returns only on failure.
        execv(args[0], args.data());
        // _exit() skips the exit handlers inherited from the parent. With exit(), a failed start
        // could make the child delete the TLS directory the parent is still using. The parent
        // receives 127 as an ordinary exit code.
        _exit(127);
    }
    int status = 0;
    // A signal arriving during the wait gives EINTR. Giving up then would leave the child
    // unreaped.
    while (waitpid(pid, &status, 0) < 0) {
        if (errno != EINTR) return wz::failure(std::string("waitpid: ") + std::strerror(errno));
    }
    if (WIFEXITED(status)) return WEXITSTATUS(status);
    // Death by a signal is folded into the same integer as the shell does it: signal 9 gives 137.
    return 128 + WTERMSIG(status);
}

wz::Result<TestDataDir> TestDataDir::create() {
    auto tls = shared_tls_dir();
    if (!tls.ok()) return tls.error();
    auto root = make_temp_dir("wz-test-data");
    if (!root.ok()) return root.error();
    // From here on dir owns the tree, so each early return below also removes what has been made
    // so far, unless WZ_KEEP_TEST_DIRS is set.
    TestDataDir dir(*root);
    std::error_code ec;
    for (const char* sub : {"tls", "keys", "dict", "avatars", "logs"}) fs::create_directories(*root / sub, ec);
    for (const char* file : {"ca.pem", "server.pem", "server-key.pem"}) {
        fs::copy_file(*tls / file, *root / "tls" / file, fs::copy_options::overwrite_existing, ec);
        if (ec) return wz::failure("copy " + std::string(file) + ": " + ec.message());
    }
    for (const char* name : {"legacy-jwt", "apple-signing"}) {
        auto key = wz::server::KeyPair::generate();
        if (!key.ok()) return key.error();
        auto s = write_private(*root / "keys" / (std::string(name) + ".pem"), key->private_pem());
        if (!s.ok()) return s.error();
        s = write_private(*root / "keys" / (std::string(name) + ".pub.pem"), key->public_key().pem());
        if (!s.ok()) return s.error();
    }
    for (const char* name : {"board-secret", "facebook-app-secret"}) {
        auto s = write_private(*root / "keys" / name, wz::server::random_token_hex(32) + "\n");
        if (!s.ok()) return s.error();
    }
    return dir;
}

// A moved-from path has an unspecified value. Without the clear(), the destructor of the source,
// such as the local in create(), could delete the directory the new owner is using.
TestDataDir::TestDataDir(TestDataDir&& other) noexcept : path_(std::move(other.path_)) { other.path_.clear(); }

TestDataDir::~TestDataDir() {
    if (path_.empty() || std::getenv("WZ_KEEP_TEST_DIRS")) return;
    std::error_code ignored;
    fs::remove_all(path_, ignored);
}

// relative_path must really be relative, because joining an absolute path with operator/ discards
// path_.
wz::Status TestDataDir::add_file(const fs::path& relative_path, std::string_view contents) const {
    fs::path file = path_ / relative_path;
    std::error_code ec;
    fs::create_directories(file.parent_path(), ec);
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out.write(contents.data(), static_cast<std::streamsize>(contents.size()));
    // A stream that failed to open is in a failed state as well, so a missing or unwritable parent
    // directory is reported here.
    if (!out) return wz::failure(file.string() + ": write failed");
    return wz::success();
}

wz::Status TestDataDir::copy_file(const fs::path& from, const fs::path& relative_path) const {
    fs::path to = path_ / relative_path;
    std::error_code ec;
    fs::create_directories(to.parent_path(), ec);
    fs::copy_file(from, to, fs::copy_options::overwrite_existing, ec);
    if (ec) return wz::failure("copy " + from.string() + " to " + to.string() + ": " + ec.message());
    return wz::success();
}

wz::Status TestDataDir::build_dictionary(const fs::path& dict_builder, std::string_view name,
                                         const std::vector<std::string>& words) const {
    std::string list;
    for (const auto& w : words) list += w + "\n";
    fs::path words_file = path_ / "dict" / (std::string(name) + ".words");
    // words_file starts with path_, which add_file() puts in front itself, so the prefix is taken
    // off first.
    auto s = add_file(fs::relative(words_file, path_), list);
    if (!s.ok()) return s;
    fs::path log = path_ / "logs" / "dictionary-builder.log";
    auto rc = run_program({dict_builder.string(), "--out-dir", (path_ / "dict").string(), "--words", words_file.string(),
                           "--name", std::string(name)},
                          log);
    // An error here means the process could not be forked or waited for. A builder that cannot be
    // executed shows up below as exit code 127.
    if (!rc.ok()) return rc.error();
    if (*rc != 0) return wz::failure(dict_builder.string() + " exited with " + std::to_string(*rc) + "; see " + log.string());
    return wz::success();
}

}  // namespace wz::test
