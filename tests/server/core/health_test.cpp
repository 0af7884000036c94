/*
 * Tests a limiter that passes one line per cause and interval and later reports how many it held
 * back, and a set of health checks whose results decide between 200 and 503. The limiter gets its
 * times as arguments, so nothing sleeps.
 */
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "server/core/http/health.h"
#include "server/core/log.h"

namespace wz::server {
namespace {

using namespace std::chrono_literals;

TEST(RepeatLimiter, OneLinePerCauseAndIntervalThenTheCountHeldBack) {
    RepeatLimiter limiter(10s);
    const auto t0 = RepeatLimiter::Clock::now();
    struct Step {
        std::chrono::milliseconds at;
        const char* cause;
        const char* text;
        std::optional<std::string> written;
    } steps[] = {
        {0s, "read-only", "a", "a"},
        {1s, "read-only", "b", std::nullopt},
        {9s, "read-only", "c", std::nullopt},
        {9s, "disk full", "d", "d"},  // another cause has its own interval
        {10s, "read-only", "e", "e (2 more like it held back in 10 s)"},
        {25s, "read-only", "f", "f"},
    };
    // At 10 s the interval that began at 0 s is over, so e reports b and c as 2. Nothing is held
    // back between e and f, so f carries no count.
    for (const auto& step : steps)
        EXPECT_EQ(limiter.admit(step.cause, step.text, t0 + step.at), step.written) << step.text;
}

TEST(HealthChecks, AnswerFollowsTheLatestRun) {
    HealthChecks none;
    EXPECT_EQ(none.answer("svc").status, 200);

    bool writable = false;
    HealthChecks health;
    health.add("storage", [&]() -> wz::Status {
        if (writable) return wz::success();
        return wz::failure("read-only");
    });
    health.add("other", [] { return wz::success(); });
    auto failing = health.answer("svc");
    EXPECT_EQ(failing.status, 503) << "the first run happens when a check is added";
    EXPECT_EQ(nlohmann::json::parse(failing.body)["failing"], nlohmann::json::array({"storage"}));

    // The check captured this flag by reference, so running it again gives a new result without
    // adding the check again.
    writable = true;
    health.run_all();
    auto ok = health.answer("svc");
    EXPECT_EQ(ok.status, 200);
    EXPECT_EQ(nlohmann::json::parse(ok.body)["service"], "svc");
    writable = false;
    health.run_all();
    EXPECT_EQ(health.answer("svc").status, 503);
}

}  // namespace
}  // namespace wz::server
