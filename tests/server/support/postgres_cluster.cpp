/*
 * Runs a throwaway PostgreSQL server in a temporary directory and hands out URLs of fresh
 * databases in it. start finds the binaries, runs initdb, appends the port and other settings to
 * the configuration and then calls start_server; shared keeps one such cluster for the whole
 * process. The PostgreSQL commands pass through run_as_owner, since initdb and the server refuse
 * to run as root. The destructor stops the server before it deletes the directory.
 */
#include "tests/server/support/postgres_cluster.h"

#include <glob.h>
#include <stdlib.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <mutex>

#include "server/core/storage/postgres_database.h"
#include "tests/server/support/server_process.h"

namespace wz::test {
namespace {

// initdb creates this role and url logs in with it, so both must use the same name.
constexpr const char* kSuperuser = "wz";

// The directory holding initdb and pg_ctl: the newest under /usr/lib/postgresql, else PATH's.
std::string find_binaries() {
    glob_t found{};
    std::string dir;
    if (glob("/usr/lib/postgresql/*/bin/initdb", 0, nullptr, &found) == 0 && found.gl_pathc > 0)
        dir = std::filesystem::path(found.gl_pathv[found.gl_pathc - 1]).parent_path().string();
    // dir already holds its own copy of the path, so the glob's memory can go.
    globfree(&found);
    if (!dir.empty()) return dir;
    if (const char* path = std::getenv("PATH")) {
        std::string all = path;
        // The <= lets the last entry through without a colon after it: "/a:/b" gives 0 to 2, then
        // 3 to 5, and start = 6 ends the loop.
        for (std::size_t start = 0; start <= all.size();) {
            std::size_t end = all.find(':', start);
            if (end == std::string::npos) end = all.size();
            std::filesystem::path candidate = std::filesystem::path(all.substr(start, end - start)) / "initdb";
            if (::access(candidate.c_str(), X_OK) == 0) return candidate.parent_path().string();
            start = end + 1;
        }
    }
    return "";
}

// The end of a log, for a failure's message (the directory goes with the cluster).
std::string tail_of(const std::string& file) {
    // A file that can't be opened reads as empty text, so a failure message can still be built.
    std::ifstream in(file);
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    return text.size() > 2000 ? text.substr(text.size() - 2000) : text;
}

std::string shell_quoted(const std::string& s) { return "'" + s + "'"; }

}  // namespace

std::string PostgresCluster::run_as_owner(const std::string& command) const {
    return as_nobody_ ? "setpriv --reuid=nobody --regid=nogroup --clear-groups -- " + command : command;
}

wz::Result<std::unique_ptr<PostgresCluster>> PostgresCluster::start() {
    // From here an early return destroys c, whose destructor removes dir_ if it was set; port_ is
    // still 0 until initdb is done, so no stop is tried.
    std::unique_ptr<PostgresCluster> c(new PostgresCluster());
    c->bin_ = find_binaries();
    if (c->bin_.empty())
        return wz::failure("PostgreSQL binaries (initdb, pg_ctl) not found under /usr/lib/postgresql/*/bin or on "
                           "PATH: run scripts/install-deps");
    std::string pattern = (std::filesystem::temp_directory_path() / "wz-pg-XXXXXX").string();
    if (!mkdtemp(pattern.data())) return wz::failure("cannot make a temporary directory for PostgreSQL");
    c->dir_ = pattern;
    // mkdtemp makes the directory for its creator alone, so as root it must be given to nobody
    // before initdb, running as nobody, can write there.
    c->as_nobody_ = ::geteuid() == 0;
    if (c->as_nobody_ && std::system(("chown nobody:nogroup " + shell_quoted(c->dir_)).c_str()) != 0)
        return wz::failure("cannot hand " + c->dir_ + " to nobody");
    // The server's log is its owner's to write; initdb's is written by this process.
    const std::string data = c->dir_ + "/data", init_log = c->dir_ + "/initdb.log", log = c->dir_ + "/server.log";
    // "-A trust" accepts connections without a password, which is why url carries none.
    std::string init = c->run_as_owner(c->bin_ + "/initdb -A trust -U " + kSuperuser + " -E UTF8 --locale=C.UTF-8 -D " +
                                       shell_quoted(data)) + " > " + shell_quoted(init_log) + " 2>&1";
    if (std::system(init.c_str()) != 0) return wz::failure("initdb failed: " + tail_of(init_log));
    c->port_ = free_loopback_port();
    {
        // PostgreSQL uses the last value of a repeated setting, so lines added at the end override
        // initdb's. The block closes the file, and so writes it out, before the server starts and
        // reads it.
        std::ofstream conf(data + "/postgresql.conf", std::ios::app);
        conf << "listen_addresses = '127.0.0.1'\nport = " << c->port_ << "\nunix_socket_directories = '" << c->dir_
             << "'\nfsync = on\nmax_connections = 100\n";
    }
    if (auto up = c->start_server(); !up.ok()) return up.error();
    return c;
}

// -w waits until the server is ready, at most 60 seconds. Port and data come from the directory,
// so after stop_server this brings the same databases back under the same URLs.
wz::Status PostgresCluster::start_server() {
    const std::string log = dir_ + "/server.log";
    std::string up = run_as_owner(bin_ + "/pg_ctl -w -t 60 -D " + shell_quoted(dir_ + "/data") + " -l " +
                                  shell_quoted(log) + " start") + " > /dev/null 2>&1";
    if (std::system(up.c_str()) != 0) return wz::failure("pg_ctl start failed: " + tail_of(log));
    return wz::success();
}

// Fast mode disconnects open sessions; the smart mode would wait for clients to leave by
// themselves.
wz::Status PostgresCluster::stop_server() {
    std::string down = run_as_owner(bin_ + "/pg_ctl -w -D " + shell_quoted(dir_ + "/data") + " -m fast stop") +
                       " > /dev/null 2>&1";
    if (std::system(down.c_str()) != 0) return wz::failure("pg_ctl stop failed");
    return wz::success();
}

wz::Result<PostgresCluster*> PostgresCluster::shared() {
    static std::mutex mutex;
    static std::unique_ptr<PostgresCluster> cluster;
    static std::string error;
    std::lock_guard lock(mutex);
    // A failure is remembered as well: later callers get the same message without a second initdb.
    // The lock is held during the start, so parallel callers wait for its outcome. The static
    // keeps ownership; callers get a plain pointer they must not delete.
    if (!cluster && error.empty()) {
        auto started = start();
        if (started.ok()) cluster = std::move(started.value());
        else error = started.error().message;
    }
    if (!cluster) return wz::failure(error);
    return cluster.get();
}

PostgresCluster::~PostgresCluster() {
    // The server must be down before its files go. A destructor has nobody to report to, so the
    // status is dropped, and remove_all takes an error code instead of throwing.
    if (port_ != 0) (void)stop_server();
    std::error_code ec;
    if (!dir_.empty()) std::filesystem::remove_all(dir_, ec);
}

std::string PostgresCluster::url(const std::string& database) const {
    return "postgresql://" + std::string(kSuperuser) + "@127.0.0.1:" + std::to_string(port_) + "/" + database;
}

wz::Result<std::string> PostgresCluster::create_database() {
    // CREATE DATABASE needs a connection to some existing database; initdb always makes one called
    // "postgres".
    auto admin = wz::server::PostgresDatabase::open({url("postgres"), 1});
    if (!admin.ok()) return admin.error();
    // The process id and a counter keep names apart: in process 1234 the second database is
    // wz_test_1234_2. The counter moves before the attempt, so a failed name isn't tried again.
    std::string name = "wz_test_" + std::to_string(::getpid()) + "_" + std::to_string(++databases_);
    // A name made here, not a value: CREATE DATABASE takes no parameters.
    if (auto made = admin.value()->execute_script("CREATE DATABASE " + name); !made.ok()) return made.error();
    return url(name);
}

}  // namespace wz::test
