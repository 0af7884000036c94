// Runs the real `wyrazomat` program headless on a manual clock with scripts,
// a fresh data directory and the repository's configuration.
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "tests/support/temp_dir.h"

// POSIX leaves it to the program to declare this variable; run() copies the child's environment
// from it.
extern char** environ;

namespace {

namespace fs = std::filesystem;
using nlohmann::json;

const fs::path kRepoConfig = fs::path(WZ_SOURCE_DIR) / "config/wyrazomat.json";

// `code` stays -1 if the program could not be started. Otherwise it is the exit status, or 128
// plus the signal number if a signal ended the program.
struct RunResult {
    int code = -1;
    std::string out, err;
};

// A file that cannot be opened gives an empty string, which json::parse then rejects with an
// exception, so a missing dump still fails the test.
std::string slurp(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

class WyrazomatRun : public ::testing::Test {
protected:
    // The temporary stream closes at the end of its statement, so the text is on disk before a
    // child starts. Folders inside `name` must already exist, because opening a stream does not
    // create them.
    fs::path write(const std::string& name, const std::string& text) {
        std::ofstream(dir_ / name, std::ios::binary) << text;
        return dir_ / name;
    }

    // `drop`: environment variables the child must not see.
    RunResult run(std::vector<std::string> args, std::vector<std::string> drop = {}, std::string program = WZ_BINARY) {
        // The child gets a copy of this process's environment without the dropped names. These
        // strings own the text that envp points into later.
        std::vector<std::string> env;
        for (char** e = environ; *e; ++e) {
            std::string entry = *e;
            // The name ends at the first "=", so values may contain the sign themselves.
            const std::string name = entry.substr(0, entry.find('='));
            if (std::find(drop.begin(), drop.end(), name) == drop.end()) env.push_back(entry);
        }
        // Leak suppressions are added when the caller has not set LSAN_OPTIONS, so a developer's
        // own choice is kept.
        if (!std::getenv("LSAN_OPTIONS"))
            env.push_back(std::string("LSAN_OPTIONS=suppressions=") + WZ_SOURCE_DIR + "/tests/lsan.supp");
        args.insert(args.begin(), program);
        // The pointer arrays refer to the characters held in `args` and `env`, so neither vector
        // may change after this point. Both arrays need a closing null pointer to mark their end.
        std::vector<char*> argv, envp;
        for (auto& a : args) argv.push_back(a.data());
        argv.push_back(nullptr);
        for (auto& e : env) envp.push_back(e.data());
        envp.push_back(nullptr);

        // Output goes to files and not pipes, so a talkative child cannot block on a full pipe
        // while this process waits. Both are truncated for each run, which keeps an earlier row's
        // output out of the next one.
        const fs::path out = dir_ / "stdout.txt", err = dir_ / "stderr.txt";
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        // Reading standard input gives end of file at once, so the child cannot sit waiting for a
        // terminal.
        posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
        posix_spawn_file_actions_addopen(&actions, 1, out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        posix_spawn_file_actions_addopen(&actions, 2, err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        pid_t pid = 0;
        RunResult r;
        const int rc = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), envp.data());
        posix_spawn_file_actions_destroy(&actions);
        // posix_spawn returns its error number directly, and after a failure there is no child to
        // wait for.
        if (rc != 0) {
            r.err = "posix_spawn failed";
            return r;
        }
        int status = 0;
        // There is no time limit here, so a script has to end the program itself, usually with
        // "quit". The output files are read after this wait, when the child has finished writing.
        waitpid(pid, &status, 0);
        // A child killed by signal 11, for example, gives 139, which cannot be mistaken for the
        // codes 0, 2 and 3 expected below.
        r.code = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
        r.out = slurp(out);
        r.err = slurp(err);
        return r;
    }

    // The order matters to FailuresExitWithTheirCodes, which replaces element 1, the value of
    // --config.
    std::vector<std::string> headless(const fs::path& script) {
        return {"--config", kRepoConfig.string(), "--data-dir", (dir_ / "data").string(), "--headless",
                "--manual-clock", "1760000000", "--script", script.string()};
    }

    // Declared before dir_, which is initialised from it. GoogleTest builds a new fixture for each
    // test, so a test starts with its own directory, while several run() calls in one test share
    // it.
    const wz::test::TempDir tmp_{"wz-run-test"};
    const fs::path dir_ = tmp_.path();
};

// Searches depth first and stops at the first match. Only the matching node's own `visible` flag
// is looked at, so a visible child of a hidden parent would count.
bool has_text(const json& node, const std::string& text) {
    if (node.value("text", "") == text && node.value("visible", false)) return true;
    for (const auto& c : node.value("children", json::array()))
        if (has_text(c, text)) return true;
    return false;
}

TEST_F(WyrazomatRun, StartsIntoTheLobby) {
    const fs::path dump = dir_ / "lobby.json";
    // Dumping before quitting catches the scene the program reached by itself, since no script
    // line moves it there.
    auto r = run(headless(write("s.txt", "dump " + dump.string() + "\nquit\n")));
    ASSERT_EQ(r.code, 0) << r.err;
    EXPECT_NE(r.out.find("ok 1"), std::string::npos);

    const json d = json::parse(slurp(dump));
    EXPECT_EQ(d.at("scene"), "lobby");
    bool found = false;
    for (const auto& n : d.at("nodes")) found = found || has_text(n, "Wyrazomat");
    EXPECT_TRUE(found) << d.dump(1);

    // The store was opened and the first launch chose a skin.
    const json prefs = json::parse(slurp(dir_ / "data/preferences.json"));
    const std::string skin = prefs.at("global_skin");
    EXPECT_TRUE(skin == "default2" || skin == "royale") << skin;
    EXPECT_EQ(prefs.at("global_game_mode"), "royale");
    // The preferences are a plain JSON file, so a password has no place among them.
    EXPECT_FALSE(prefs.contains("password"));
}

TEST_F(WyrazomatRun, ReadsItsFilesBesideItselfOrWhereTheOptionSays) {
    // An installed layout: the program with its own (here empty) resources folder.
    fs::create_directories(dir_ / "install" / "resources");
    fs::create_directories(dir_ / "named");
    const fs::path program = dir_ / "install" / "wyrazomat";
    std::error_code ec;
    // A hard link gives the same program a second path without copying it. Links cannot cross file
    // systems, so a failure here falls back to a copy.
    fs::create_hard_link(WZ_BINARY, program, ec);
    if (ec) fs::copy_file(WZ_BINARY, program);
    const fs::path script = write("s.txt", "quit\n");
    // The second row keeps the resources folder beside the program, so it also shows that the
    // option wins over that folder.
    const struct {
        const char* name;
        std::vector<std::string> extra;
        fs::path read_from;
    } rows[] = {
        {"beside the program", {}, dir_ / "install" / "resources"},
        {"named by the option", {"--resources-dir", (dir_ / "named").string()}, dir_ / "named"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        auto args = headless(script);
        args.insert(args.end(), row.extra.begin(), row.extra.end());
        auto r = run(args, {}, program.string());
        // Missing skins are reported but do not stop the launch, so the exit code is still 0.
        ASSERT_EQ(r.code, 0) << r.err;
        // Missing skins are reported with the path they were looked for at.
        EXPECT_NE((r.out + r.err).find("File error: " + (row.read_from / "skins").string()), std::string::npos)
            << r.out << r.err;
    }
}

TEST_F(WyrazomatRun, RenamedSkinIsStoredUnderItsNewName) {
    fs::create_directories(dir_ / "data");
    // The music setting is there to show that renaming the skin leaves the other stored values
    // alone.
    write("data/preferences.json", R"({"global_skin": "battleroyale", "global_music": false})");
    auto r = run(headless(write("s.txt", "quit\n")));
    ASSERT_EQ(r.code, 0) << r.err;
    const json prefs = json::parse(slurp(dir_ / "data/preferences.json"));
    EXPECT_EQ(prefs.at("global_skin"), "royale");
    EXPECT_EQ(prefs.at("global_music"), false);
}

TEST_F(WyrazomatRun, FailuresExitWithTheirCodes) {
    json config = json::parse(slurp(kRepoConfig));
    // Taking one key out of the working configuration leaves that key as the sole thing to
    // complain about.
    config.erase("royaleSalt");
    const fs::path bad_config = write("bad.json", config.dump());
    const fs::path quit = write("quit.txt", "quit\n");

    struct Row {
        const char* name;
        std::vector<std::string> args;
        std::vector<std::string> drop_env;
        int code;
        std::string stderr_has;
    };
    std::vector<std::string> bad_line = headless(write("bad.txt", "wait 10\nfly away\nquit\n"));
    std::vector<std::string> with_bad_config = headless(quit);
    // Element 1 is the path that follows --config.
    with_bad_config[1] = bad_config.string();
    std::vector<std::string> bad_device = headless(quit);
    bad_device.insert(bad_device.end(), {"--device", "no-such-phone"});

    // Bad input ends with 2 and a missing display with 3. In the bad script "wait 10" is accepted
    // and "fly away" fails, hence "script:2:". The display row has no --headless and drops the
    // variables through which SDL could find a display or be told to use another driver; otherwise
    // its result would depend on the machine.
    const Row rows[] = {
        {"bad script line", bad_line, {}, 2, "script:2:"},
        {"bad config names file and key", with_bad_config, {}, 2, bad_config.string() + ": key 'royaleSalt'"},
        {"unknown argument", {"--fly"}, {}, 2, "usage: "},
        {"missing value", {"--data-dir"}, {}, 2, "--data-dir needs"},
        {"unknown device profile", bad_device, {}, 2, "no-such-phone"},
        {"no display without --headless",
         {"--config", kRepoConfig.string(), "--data-dir", (dir_ / "data").string()},
         {"DISPLAY", "WAYLAND_DISPLAY", "SDL_VIDEODRIVER"},
         3,
         "no display"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        auto r = run(row.args, row.drop_env);
        EXPECT_EQ(r.code, row.code) << r.err;
        EXPECT_NE(r.err.find(row.stderr_has), std::string::npos) << r.err;
    }
}

}  // namespace
