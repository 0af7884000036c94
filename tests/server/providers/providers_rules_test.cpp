// The providers stand-in's rules without a server: who may listen, what its
// Facebook tokens prove, what the analytics intake accepts, and the log's
// promise that an acknowledged line is in the file.
#include <fstream>
#include <future>
#include <thread>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "server/providers/analytics_events.h"
#include "server/providers/analytics_log.h"
#include "server/providers/facebook_tokens.h"
#include "server/providers/loopback.h"
#include "tests/support/temp_dir.h"

namespace wz::providers {
namespace {

using nlohmann::json;

constexpr const char* kToken = "3b9e1f0c7a2d4e6f8b1c5a9d0e2f4a6c";

TEST(Loopback, OnlyLoopbackAddressesPass) {
    const std::pair<const char*, bool> rows[] = {
        {"127.0.0.1", true},      {"127.1.2.3", true},  {"::1", true},           {"[::1]", true},
        {"localhost", true},      {"::ffff:127.0.0.1", true},
        {"0.0.0.0", false},       {"::", false},        {"192.168.1.10", false}, {"10.0.0.1", false},
        {"128.0.0.1", false},     {"example.com", false}, {"", false},           {"::ffff:10.0.0.1", false},
    };
    for (const auto& [host, loopback] : rows) EXPECT_EQ(is_loopback_host(host), loopback) << host;
}

TEST(FacebookTokens, CarryTheirGrantAndRefuseTampering) {
    const FacebookGrant grant{"100000000000001", facebook_user_id("Ala"), "Ala Kowalska", 2000000000, {"public_profile"}};
    const std::string secret = "0123456789abcdef0123456789abcdef";
    auto token = issue_facebook_token(grant, secret);
    auto read = read_facebook_token(token, secret);
    ASSERT_TRUE(read);
    EXPECT_EQ(read->app_id, grant.app_id);
    EXPECT_EQ(read->user_id, grant.user_id);
    EXPECT_EQ(read->name, grant.name);
    EXPECT_EQ(read->expires_at, grant.expires_at);
    EXPECT_EQ(read->scopes, grant.scopes);
    // Issuing is not repeatable even for an identical grant, so tests must compare the claims they
    // read back and not the token text.
    EXPECT_NE(issue_facebook_token(grant, secret), token) << "each login gets its own token";

    EXPECT_FALSE(read_facebook_token(token, "another-secret-another-secret")) << "other secret";
    std::string tampered = token;
    // Switches between two letters so that the character really changes. Writing a fixed 'A' would
    // leave the token as it was whenever an 'A' already stood there.
    tampered[6] = tampered[6] == 'A' ? 'B' : 'A';
    EXPECT_FALSE(read_facebook_token(tampered, secret)) << "claims changed";
    // Broken shapes, from an empty string to a prefix with missing parts, must give an empty
    // result, not an exception.
    for (const char* bad : {"", "fb1.", "fb1..", "EAAB123", "fb1.abc"}) EXPECT_FALSE(read_facebook_token(bad, secret)) << bad;

    EXPECT_EQ(facebook_user_id("Ala"), facebook_user_id("Ala")) << "stable per name";
    EXPECT_NE(facebook_user_id("Ala"), facebook_user_id("Ola"));
    EXPECT_EQ(facebook_user_id("Ala").size(), 16u);
    // User ids are text but hold digits only, sixteen of them.
    EXPECT_EQ(facebook_user_id("Ala").find_first_not_of("0123456789"), std::string::npos);
}

// The readers answer on two levels. A body of the wrong shape is an error, while a well-formed one
// with a foreign token is a success with accepted set to false and no lines to log.
TEST(AnalyticsIntake, AcceptsTheAppsRequestsAndRefusesOtherShapes) {
    // json::array is spelled out because nlohmann's brace lists may otherwise be taken for an
    // object.
    json track = json::array({{{"event", "app_open"}, {"properties", {{"token", kToken}, {"$os", "android"}, {"$screen_width", 1080}}}}});
    auto accepted = read_track_body(track.dump(), kToken, 1234);
    ASSERT_TRUE(accepted.ok()) << accepted.error().message;
    EXPECT_TRUE(accepted->accepted);
    ASSERT_EQ(accepted->lines.size(), 1u);
    auto line = json::parse(accepted->lines[0]);
    // Objects compare by content, so the order of keys in the logged line does not matter. The
    // time is the 1234 passed in by the caller.
    EXPECT_EQ(line, json({{"received_ms", 1234}, {"kind", "track"}, {"event", "app_open"},
                          {"properties", {{"$os", "android"}, {"$screen_width", 1080}}}}))
        << "the project token is not kept";

    json engage = json::array({{{"$token", kToken}, {"$distinct_id", "42"}, {"$set", {{"$name", "Ala"}, {"$avatar", "a.png"}}}}});
    auto profile = read_engage_body(engage.dump(), kToken, 5);
    ASSERT_TRUE(profile.ok());
    EXPECT_EQ(json::parse(profile->lines.at(0))["set"]["$name"], "Ala");

    auto wrong = read_track_body(json::array({{{"event", "x"}, {"properties", {{"token", "ffff"}}}}}).dump(), kToken, 1);
    ASSERT_TRUE(wrong.ok());
    EXPECT_FALSE(wrong->accepted);
    EXPECT_TRUE(wrong->lines.empty());

    // The bodies that carry a token use "t", which is also not the expected one, yet they must
    // give an error and not a plain refusal: the shape is judged before the token. The body has to
    // be a non-empty array of objects, each with a non-empty text event and a properties object
    // holding a token.
    const char* bad_track[] = {
        "", "not json", "{}", "[]", "[1]", R"([{"properties": {"token": "t"}}])", R"([{"event": "", "properties": {"token": "t"}}])",
        R"([{"event": "x"}])", R"([{"event": "x", "properties": []}])", R"([{"event": "x", "properties": {}}])",
        R"([{"event": 5, "properties": {"token": "t"}}])",
    };
    for (const char* body : bad_track) EXPECT_FALSE(read_track_body(body, kToken, 1).ok()) << body;
    // The first row is an empty batch. The next three each lack one required field, and the last
    // gives the id as an array.
    const char* bad_engage[] = {
        "[]", R"([{"$distinct_id": "1", "$set": {}}])", R"([{"$token": "t", "$set": {}}])",
        R"([{"$token": "t", "$distinct_id": "1"}])", R"([{"$token": "t", "$distinct_id": [], "$set": {}}])",
    };
    for (const char* body : bad_engage) EXPECT_FALSE(read_engage_body(body, kToken, 1).ok()) << body;
}

TEST(AnalyticsLog, EveryAcknowledgedLineIsInTheFile) {
    const wz::test::TempDir tmp("wz-analytics-log");
    const auto file = tmp / "analytics.jsonl";
    auto log = AnalyticsLog::open(file);
    ASSERT_TRUE(log.ok()) << log.error().message;
    constexpr int kThreads = 4, kEach = 50;
    std::vector<std::thread> writers;
    std::atomic<int> acknowledged_missing{0};
    for (int t = 0; t < kThreads; ++t) {
        writers.emplace_back([&, t] {
            for (int i = 0; i < kEach; ++i) {
                std::promise<void> done;
                std::string line = json{{"t", t}, {"i", i}}.dump();
                // The callback refers to line and done, which live for one turn of the loop. The
                // wait at the end of the turn keeps them alive until it has run.
                log.value()->append({line}, [&](wz::Status status) {
                    EXPECT_TRUE(status.ok());
                    // Opens the file anew for each acknowledgement, so it sees what has reached
                    // the file and not what the log still buffers.
                    std::ifstream in(file);
                    std::string all((std::istreambuf_iterator<char>(in)), {});
                    // The newline is part of the search, so a line whose ending is not yet written
                    // counts as missing.
                    if (all.find(line + "\n") == std::string::npos) ++acknowledged_missing;
                    done.set_value();
                });
                done.get_future().wait();
            }
        });
    }
    for (auto& w : writers) w.join();
    EXPECT_EQ(acknowledged_missing.load(), 0);
    log.value()->stop();
    bool refused = false;
    // The result is read right after the call with no waiting, so a stopped log has to run the
    // callback before append returns.
    log.value()->append({"{}"}, [&](wz::Status status) { refused = !status.ok(); });
    EXPECT_TRUE(refused) << "a stopped log refuses at once";

    std::ifstream in(file);
    int lines = 0;
    // Lines from different threads that ran into each other would no longer parse as JSON.
    for (std::string line; std::getline(in, line); ++lines) EXPECT_TRUE(json::accept(line)) << line;
    // Four threads with 50 lines each make 200. The refused "{}" is valid JSON, so only this count
    // would reveal it in the file.
    EXPECT_EQ(lines, kThreads * kEach);
    // The owner may read and write, and nobody else has any access.
    EXPECT_EQ(std::filesystem::status(file).permissions() & std::filesystem::perms::all,
              std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);
}

}  // namespace
}  // namespace wz::providers
