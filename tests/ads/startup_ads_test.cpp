// The real program initialises advertising at start-up: the house adverts
// report their initialisation through adMobHelper's console line.
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "tests/support/temp_dir.h"

// POSIX leaves this declaration to the program. It is passed on so that the child gets the same
// environment as the test.
extern char** environ;

namespace {

namespace fs = std::filesystem;

TEST(StartupAds, ProgramInitialisesAdvertising) {
    const wz::test::TempDir tmp("wz-ads-run");
    const fs::path& dir = tmp.path();
    std::ofstream(dir / "s.txt") << "wait 500\nquit\n";
    std::vector<std::string> args{WZ_BINARY, "--config", std::string(WZ_SOURCE_DIR) + "/config/wyrazomat.json",
                                  "--data-dir", (dir / "data").string(), "--headless", "--manual-clock",
                                  "1760000000", "--script", (dir / "s.txt").string()};
    // posix_spawn wants a null-terminated array of mutable pointers. They point into the strings
    // of args, so args must not change or go away before the spawn.
    std::vector<char*> argv;
    for (auto& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    const fs::path err = dir / "stderr.txt";
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    // The console line is looked for on stderr, so that goes to a file, while stdout is discarded.
    posix_spawn_file_actions_addopen(&actions, 2, err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    pid_t pid = 0;
    ASSERT_EQ(posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ), 0);
    posix_spawn_file_actions_destroy(&actions);
    int status = 0;
    waitpid(pid, &status, 0);
    std::stringstream text;
    text << std::ifstream(err).rdbuf();
    // WEXITSTATUS means something only after WIFEXITED. The wait above also ensures that the child
    // has finished writing before the file is read.
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << text.str();
    EXPECT_NE(text.str().find("AdMob event: initialization successful\n"), std::string::npos) << text.str();
}

}  // namespace
