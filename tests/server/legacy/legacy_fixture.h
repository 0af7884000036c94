/*
 * Starts a legacy server process for a test and gives the test what it needs to talk to it.
 * LegacyServer::start prepares the data directory, dictionary and configuration, launches the
 * process, and builds a RoundClock from the same stage lengths, so tests work out the current
 * stage locally instead of asking the server. A test then takes a client, signs in with
 * device_session and builds request paths with with_token. When WZ_ROYALE_BINARY is defined, a
 * second program can be started in the same data directory.
 */
#pragma once
// A real wyrazomat-legacy on a free loopback port with a fresh data directory
// and a small dictionary written by the test, plus helpers to sign in and to
// wait for a round stage.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include <nlohmann/json.hpp>

#include "server/core/words/round_clock.h"
#include "tests/server/legacy/test_words.h"
#include "tests/server/support/https_client.h"
#include "tests/server/support/server_process.h"
#include "tests/server/support/test_data_dir.h"

namespace wz::legacy::testing {

inline constexpr const char* kClientId = "c83e1a7f40d92b56e1f07a3c";

inline std::int64_t wall_ms() {
    return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::system_clock::now().time_since_epoch())
        .count();
}

// Sleeps until the clock is in `stage` with at least min_left_ms of it left.
inline void wait_for_stage(const wz::server::RoundClock& clock, std::string_view stage, std::int64_t min_left_ms) {
    // A stage with too little time left is passed over until the next round. min_left_ms has to be
    // below the stage's length or this never returns: asking for 2800 of a 3000 ms stage leaves a
    // 200 ms span, which the 20 ms polling can hit.
    for (;;) {
        auto m = clock.at(wall_ms());
        if (m.stage == stage && m.ms_left_in_stage >= min_left_ms) return;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
}

// Filled by device_session; an empty token and user_id 0 mean that signing in failed.
struct Session {
    std::string token;
    std::string jwt;
    std::int64_t user_id = 0;
};

class LegacyServer {
public:
    // stages "G,A,R" in seconds; config overrides are merged into config/legacy.json.
    static std::unique_ptr<LegacyServer> start(std::string stages, nlohmann::json overrides = nlohmann::json::object(),
                                               const wz::test::TestDataDir* shared_dir = nullptr) {
        // The constructor is private, so std::make_unique cannot be used here.
        auto server = std::unique_ptr<LegacyServer>(new LegacyServer());
        if (!shared_dir) {
            auto dir = wz::test::TestDataDir::create();
            if (!dir.ok()) {
                // ASSERT macros need a void function, so a failure is recorded and null returned;
                // callers check for null before using the server.
                ADD_FAILURE() << dir.error().message;
                return nullptr;
            }
            server->own_dir_ = std::make_unique<wz::test::TestDataDir>(std::move(dir).value());
            shared_dir = server->own_dir_.get();
        }
        // Only a pointer is kept, so a shared directory must outlive this server.
        server->dir_ = shared_dir;
        auto dict = shared_dir->path() / "dict" / "classic.dawg";
        // An existing dictionary is kept, so servers that share a directory use the same one.
        if (!std::filesystem::exists(dict)) {
            std::filesystem::create_directories(dict.parent_path());
            auto saved = test_dawg().save(dict);
            if (!saved.ok()) ADD_FAILURE() << saved.error().message;
        }
        std::ifstream in(WZ_SOURCE_DIR "/config/legacy.json");
        nlohmann::json config = nlohmann::json::parse(in);
        nlohmann::json base = {{"board", {{"minWords", 0}}},
                               {"http", {{"threads", 2}}},
                               {"password", {{"timeCost", 1}, {"memoryKib", 64}, {"parallelism", 1}}}};
        // Patches merge key by key, and the later one wins: a test's overrides beat these quick
        // settings, which beat the file. A null in overrides removes the key.
        config.merge_patch(base);
        config.merge_patch(overrides);
        // Picture addresses name the server itself, so it listens where they point.
        std::vector<std::string> listen;
        if (!overrides.contains("publicUrl")) {
            const auto port = std::to_string(wz::test::free_loopback_port());
            config["publicUrl"] = "https://127.0.0.1:" + port;
            listen = {"--listen", "127.0.0.1:" + port};
        }
        // The counter gives each server its own file, even when several share a directory.
        auto config_file = shared_dir->path() / ("legacy-test-" + std::to_string(counter()++) + ".json");
        // The temporary stream closes at the end of this statement, so the file is complete before
        // the process reads it.
        std::ofstream(config_file) << config.dump(2);
        wz::test::ServerProcessOptions options;
        options.binary = WZ_LEGACY_BINARY;
        options.config_file = config_file;
        options.data_dir = shared_dir->path();
        options.extra_args = {"--stages", stages};
        // Adds nothing when the test set publicUrl itself.
        options.extra_args.insert(options.extra_args.end(), listen.begin(), listen.end());
        auto process = wz::test::ServerProcess::start(options);
        if (!process.ok()) {
            ADD_FAILURE() << process.error().message;
            return nullptr;
        }
        server->process_ = std::move(process).value();
        int g = 0, a = 0, r = 0;
        std::sscanf(stages.c_str(), "%d,%d,%d", &g, &a, &r);
        // Seconds to milliseconds: "8,3,3" becomes 8000, 3000 and 3000.
        server->clock_ = wz::server::RoundClock({g * 1000LL, a * 1000LL, r * 1000LL});
        return server;
    }

    std::unique_ptr<wz::test::HttpsClient> client() const {
        // Every call makes a separate client, so each posting thread can have its own. The address
        // is read from the process at the time of the call.
        return std::make_unique<wz::test::HttpsClient>(process_->base_url(), dir_->ca_file().string());
    }
    const wz::server::RoundClock& clock() const { return clock_; }
    wz::test::ServerProcess& process() { return *process_; }
    const std::filesystem::path& data_dir() const { return dir_->path(); }
    const wz::test::TestDataDir& dir() const { return *dir_; }

private:
    LegacyServer() = default;
    static int& counter() {
        static int n = 0;
        return n;
    }
    // Members are destroyed in reverse order, so process_ goes before the directory it runs in.
    std::unique_ptr<wz::test::TestDataDir> own_dir_;
    const wz::test::TestDataDir* dir_ = nullptr;
    std::unique_ptr<wz::test::ServerProcess> process_;
    wz::server::RoundClock clock_;
};

inline std::string new_phone_id() {
    static int n = 0;
    char buf[64];
    // The last twelve digits join the clock and a counter: 54321 ms and n = 1 give 000054321001.
    // The largest clock part is 99999000, which fits an int.
    std::snprintf(buf, sizeof buf, "0f6b2c1e-7d4a-4b8e-9c3f-%012d", ++n + static_cast<int>(wall_ms() % 100000) * 1000);
    return buf;
}

// The default argument is evaluated on every call, so each plain call signs in with a new phone
// id.
inline Session device_session(wz::test::HttpsClient& http, const std::string& phone_id = new_phone_id()) {
    auto r = http.post_form("/api/createphoneaccount", "phone_id=" + phone_id + "&client_id=" + kClientId);
    EXPECT_EQ(r.status, 200) << r.body;
    auto j = r.json();
    Session s;
    if (j.is_object() && j.contains("AccessToken")) {
        s.token = j["AccessToken"].get<std::string>();
        s.jwt = j["NewToken"].get<std::string>();
        s.user_id = j["UserId"].get<std::int64_t>();
    }
    return s;
}

// The result already has a query, so further parameters are appended with "&". Nothing is escaped
// here: the room must be ready for a URL, and an empty one leaves the parameter out.
inline std::string with_token(const std::string& path, const Session& s, const std::string& room = "") {
    std::string out = path + "?access_token=" + s.token;
    if (!room.empty()) out += "&room_id=" + room;
    return out;
}

#ifdef WZ_ROYALE_BINARY
// The royale program in a legacy server's data directory, so it trusts the
// legacy server's tokens: the test dictionary, boards of at least 15 words,
// no thesaurus, stages "G,A,R" in seconds. `config` gets the configuration it
// runs with (its salt, for the client).
inline wz::Result<std::unique_ptr<wz::test::ServerProcess>> start_royale_beside(const wz::test::TestDataDir& dir,
                                                                                const std::string& stages,
                                                                                nlohmann::json* config = nullptr) {
    auto saved = test_dawg().save(dir.path() / "dict" / "royale.dawg");
    if (!saved.ok()) return saved.error();
    std::ifstream in(WZ_SOURCE_DIR "/config/royale.json");
    nlohmann::json settings = nlohmann::json::parse(in);
    settings["dealer"]["min_words"] = 15;
    settings["thesaurus"]["enabled"] = false;
    auto written = dir.add_file("royale-test.json", settings.dump(2));
    if (!written.ok()) return written.error();
    // Copied before the start, so the caller has the settings even if the process fails to launch.
    if (config) *config = settings;
    return wz::test::ServerProcess::start({.binary = WZ_ROYALE_BINARY,
                                           .config_file = dir.path() / "royale-test.json",
                                           .data_dir = dir.path(),
                                           .extra_args = {"--stages", stages}});
}
#endif

}  // namespace wz::legacy::testing
