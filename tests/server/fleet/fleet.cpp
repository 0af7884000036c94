/*
 * Runs the start-fleet script as a child process over a temporary directory in /tmp, and follows
 * it from outside through its output files, /proc and waitpid. start() writes the dictionaries and
 * configurations, forks, then polls the script's stdout for the ready line, which supplies the
 * addresses and CA path that legacy() and royale() build their clients from. The remaining methods
 * work from dir_, root_ and pid_, so they need a fleet that start() returned. The destructor stops
 * the script before it removes the directory.
 */
#include "tests/server/fleet/fleet.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <regex>
#include <sstream>
#include <thread>

#include <nlohmann/json.hpp>

#include "tests/server/legacy/test_words.h"

namespace wz::test {

namespace {

// A file that can't be opened reads as an empty string. The /proc scans rely on this, since a
// process may end between the listing and the read.
std::string read_all(const std::filesystem::path& file) {
    std::ifstream in(file);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

nlohmann::json repo_config(const std::string& name) {
    std::ifstream in(WZ_SOURCE_DIR "/config/" + name + ".json");
    return nlohmann::json::parse(in);
}

// PostgreSQL's tools as the cluster's owner: nobody when the tests run as root.
std::string as_cluster_owner(const std::string& command) {
    std::string bin;
    for (const auto& entry : std::filesystem::directory_iterator("/usr/lib/postgresql"))
        bin = (entry.path() / "bin").string();
    std::string run = bin + "/" + command + " > /dev/null 2>&1";
    // pg_ctl refuses to run as root, hence the switch of user in front of the command.
    if (geteuid() == 0) run = "setpriv --reuid=nobody --regid=nogroup --clear-groups -- " + run;
    return run;
}

}  // namespace

std::unique_ptr<Fleet> Fleet::start(int instances, const std::string& stages) {
    auto fleet = std::unique_ptr<Fleet>(new Fleet());
    char pattern[] = "/tmp/wz-fleet-XXXXXX";
    if (!mkdtemp(pattern)) {
        ADD_FAILURE() << "mkdtemp failed";
        return nullptr;
    }
    fleet->root_ = pattern;
    // mkdtemp makes the directory with mode 0700. The execute bit for others lets the nobody
    // account pass through to the data directory without being able to list this one.
    std::filesystem::permissions(fleet->root_, std::filesystem::perms::others_exec, std::filesystem::perm_options::add);
    fleet->dir_ = fleet->root_ / "data";
    auto config_dir = fleet->root_ / "config";
    std::filesystem::create_directories(fleet->dir_ / "dict");
    std::filesystem::create_directories(config_dir);
    for (const char* dict : {"classic.dawg", "royale.dawg"}) {
        if (auto saved = wz::legacy::testing::test_dawg().save(fleet->dir_ / "dict" / dict); !saved.ok()) {
            ADD_FAILURE() << saved.error().message;
            return nullptr;
        }
    }
    auto legacy = repo_config("legacy");
    // merge_patch replaces just the keys named here and keeps the rest of the repository's
    // configuration, including the salt that the royale test reads from there.
    legacy.merge_patch({{"board", {{"minWords", 0}}},
                        {"http", {{"threads", 2}}},
                        {"password", {{"timeCost", 1}, {"memoryKib", 64}, {"parallelism", 1}}}});
    auto royale = repo_config("royale");
    royale.merge_patch({{"dealer", {{"min_words", 15}}}, {"thesaurus", {{"enabled", false}}}, {"http", {{"threads", 2}}}});
    // These unnamed streams close at the end of their statements, so the files are complete before
    // the fork.
    std::ofstream(config_dir / "legacy.json") << legacy.dump(2);
    std::ofstream(config_dir / "royale.json") << royale.dump(2);
    std::ofstream(config_dir / "providers.json") << repo_config("providers").dump(2);

    auto out = fleet->root_ / "out", err = fleet->root_ / "err";
    fleet->pid_ = fork();
    if (fleet->pid_ == 0) {
        // The setting survives exec: the script gets SIGTERM when the thread that forked it ends,
        // even if the tests crash and no destructor runs.
        prctl(PR_SET_PDEATHSIG, SIGTERM);
        FILE* o = std::fopen(out.c_str(), "w");
        FILE* e = std::fopen(err.c_str(), "w");
        if (o) dup2(fileno(o), 1);
        if (e) dup2(fileno(e), 2);
        std::string n = std::to_string(instances);
        std::string script = WZ_SOURCE_DIR "/scripts/start-fleet";
        execl("/bin/bash", "bash", script.c_str(), "--data-dir", fleet->dir_.c_str(), "--instances", n.c_str(),
              "--bin-dir", WZ_BIN_DIR, "--config-dir", config_dir.c_str(), "--legacy-port", "0", "--royale-port", "0",
              "--providers-port", "0", "--stages", stages.c_str(), static_cast<char*>(nullptr));
        // Reached only when execl failed. _exit leaves out the exit handlers and stdio buffers
        // copied from the test process.
        _exit(127);
    }
    // The slash before " providers" stays outside the second group, so royale_ ends without it and
    // request paths can bring their own.
    const std::regex ready("servers ready legacy=(\\S+) royale=(\\S+)/ providers=\\S+ ca=(\\S+)");
    auto until = std::chrono::steady_clock::now() + std::chrono::seconds(120);
    while (std::chrono::steady_clock::now() < until) {
        std::smatch m;
        std::string line = read_all(out);
        if (std::regex_search(line, m, ready)) {
            fleet->legacy_ = m[1];
            fleet->royale_ = m[2];
            fleet->ca_ = m[3];
            return fleet;
        }
        // A script that has already exited is reaped here, which ends the wait early. Resetting
        // pid_ keeps the destructor from signalling a number the kernel may have given to another
        // process.
        if (waitpid(fleet->pid_, nullptr, WNOHANG) == fleet->pid_) {
            fleet->pid_ = -1;
            break;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
    }
    // stderr is read before the return, because destroying the fleet removes the directory it lies
    // in.
    ADD_FAILURE() << "start-fleet did not report ready:\n" << read_all(err);
    return nullptr;
}

Fleet::~Fleet() {
    stop();
    std::error_code ignored;
    // The error_code overload reports a failed removal through its argument, where the other would
    // throw out of the destructor.
    if (!root_.empty()) std::filesystem::remove_all(root_, ignored);
}

int Fleet::stop() {
    // A second call ends here, so the destructor may follow an explicit stop().
    if (pid_ <= 0) return -1;
    kill(pid_, SIGTERM);
    int status = 0;
    waitpid(pid_, &status, 0);
    pid_ = -1;
    // Death by a signal is coded as the shell does it: SIGKILL, 9, gives 137.
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

bool Fleet::anything_left() const {
    for (const auto& entry : std::filesystem::directory_iterator("/proc")) {
        if (entry.path().filename().string().find_first_not_of("0123456789") != std::string::npos) continue;
        // The arguments are separated by NUL bytes, which std::string::find passes over. A zombie
        // has an empty command line and so doesn't count.
        if (read_all(entry.path() / "cmdline").find(dir_.string()) != std::string::npos) return true;
    }
    return false;
}

std::unique_ptr<HttpsClient> Fleet::legacy() const { return std::make_unique<HttpsClient>(legacy_, ca_); }
std::unique_ptr<HttpsClient> Fleet::royale() const { return std::make_unique<HttpsClient>(royale_, ca_); }

pid_t Fleet::instance_pid(const std::string& server, int n) const {
    const std::string config = (dir_ / "run-config" / (server + "-" + std::to_string(n) + ".json")).string();
    for (const auto& entry : std::filesystem::directory_iterator("/proc")) {
        const std::string name = entry.path().filename().string();
        if (name.find_first_not_of("0123456789") != std::string::npos) continue;
        std::string cmdline = read_all(entry.path() / "cmdline");
        // With spaces for the NULs, the space searched for after the program name and the
        // configuration path marks the end of an argument, so a longer name doesn't match.
        std::replace(cmdline.begin(), cmdline.end(), '\0', ' ');
        if (cmdline.find("/wyrazomat-" + server + " ") != std::string::npos && cmdline.find(config + " ") != std::string::npos)
            return static_cast<pid_t>(std::stoi(name));
    }
    return 0;
}

std::chrono::milliseconds Fleet::cpu_time(pid_t pid) {
    std::string stat = read_all("/proc/" + std::to_string(pid) + "/stat");
    // The command name stands in parentheses and may itself hold spaces or parentheses, so fields
    // are counted from after the last one.
    std::istringstream fields(stat.substr(stat.rfind(')') + 2));
    std::string skip;
    for (int i = 0; i < 11; ++i) fields >> skip;  // state … cmajflt
    long long user = 0, system = 0;
    fields >> user >> system;
    // Clock ticks to milliseconds: at 100 ticks a second, 25 ticks are 25 * 1000 / 100 = 250 ms.
    return std::chrono::milliseconds((user + system) * 1000 / sysconf(_SC_CLK_TCK));
}

std::string Fleet::messages() const { return read_all(root_ / "err"); }

int Fleet::logged_requests(const std::string& server, int n, const std::string& needle) const {
    std::ifstream in(dir_ / "logs" / ("wyrazomat-" + server + "-" + std::to_string(n) + "-requests.log"));
    int count = 0;
    // A line counts once however often it holds the needle, and a log that doesn't exist counts as
    // 0.
    for (std::string line; std::getline(in, line);) count += line.find(needle) != std::string::npos;
    return count;
}

bool Fleet::stop_postgres() const {
    // Fast mode disconnects clients instead of waiting for them to leave, and -w returns after the
    // shutdown is done.
    return std::system(as_cluster_owner("pg_ctl -D " + (dir_ / "pg").string() + " -m fast -w stop").c_str()) == 0;
}

bool Fleet::start_postgres() const {
    return std::system(as_cluster_owner("pg_ctl -D " + (dir_ / "pg").string() + " -l " +
                                        (dir_ / "logs" / "postgres.log").string() + " -w start")
                           .c_str()) == 0;
}

bool Fleet::script_running() const { return pid_ > 0 && waitpid(pid_, nullptr, WNOHANG) == 0; }

}  // namespace wz::test
