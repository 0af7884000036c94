// Room codes: their length and alphabet, an even spread over it, and that
// nothing about them follows from the clock or the shared generator.
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <map>
#include <random>
#include <set>
#include <string>

#include "client/app/helpers/gameId.h"
#include "client/app/helpers/random.h"

namespace wz::app {
namespace {

TEST(GameId, LengthAndAlphabet) {
    for (std::size_t length : {0u, 1u, 6u, 40u}) {
        const std::string code = gameId::create(length);
        EXPECT_EQ(code.size(), length);
        EXPECT_EQ(code.find_first_not_of(gameId::kAlphabet), std::string::npos) << code;
    }
    EXPECT_EQ(gameId::create().size(), 6u);
}

TEST(GameId, CodesDrawnBackToBackDifferAndLeaveTheSharedGeneratorAlone) {
    seed_random(7);
    const std::mt19937 before = random_engine();
    std::set<std::string> codes;
    std::set<char> seen;
    for (int i = 0; i < 2000; ++i) {
        const std::string code = gameId::create();
        ASSERT_EQ(code.find_first_not_of(gameId::kAlphabet), std::string::npos) << code;
        codes.insert(code);
        seen.insert(code.begin(), code.end());
    }
    EXPECT_EQ(codes.size(), 2000u);
    EXPECT_EQ(seen.size(), gameId::kAlphabet.size());
    EXPECT_TRUE(random_engine() == before) << "the shared generator was drawn from or reseeded";
}

TEST(GameId, EveryCharacterIsEquallyLikely) {
    // 10,000 expected per character, sigma about 100. A byte taken modulo 36
    // would give a, b, c and d about 11,100 each.
    const std::string long_code = gameId::create(360'000);
    std::map<char, int> counts;
    for (char c : long_code) ++counts[c];
    ASSERT_EQ(counts.size(), gameId::kAlphabet.size());
    for (auto [c, n] : counts) {
        EXPECT_GT(n, 9'500) << c;
        EXPECT_LT(n, 10'500) << c;
    }
}

// Children forked at the same moment share the clock, the processor time
// and the parent's generator state; only a fresh secure source tells them apart.
TEST(GameId, ProcessesStartedTogetherDrawDifferentCodes) {
    gameId::create();
    std::set<std::string> codes;
    constexpr int kChildren = 8;
    for (int i = 0; i < kChildren; ++i) {
        int fds[2];
        ASSERT_EQ(pipe(fds), 0);
        const pid_t pid = fork();
        ASSERT_GE(pid, 0);
        if (pid == 0) {
            close(fds[0]);
            const std::string code = gameId::create();
            const bool written = write(fds[1], code.data(), code.size()) == static_cast<ssize_t>(code.size());
            _exit(written ? 0 : 1);
        }
        close(fds[1]);
        std::array<char, 16> buf{};
        const ssize_t got = read(fds[0], buf.data(), buf.size());
        close(fds[0]);
        int status = 0;
        waitpid(pid, &status, 0);
        ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
        ASSERT_EQ(got, 6);
        codes.insert(std::string(buf.data(), 6));
    }
    EXPECT_EQ(codes.size(), static_cast<std::size_t>(kChildren));
}

}  // namespace
}  // namespace wz::app
