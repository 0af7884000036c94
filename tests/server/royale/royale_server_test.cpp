// wyrazomat-royale as a program: real HTTPS on a free loopback port, a fresh
// data directory, bearer tokens signed here with the data directory's
// legacy key. Stages are a few seconds long, so each round-walking test
// waits for at most a couple of rounds.
#include <sys/stat.h>

#include <chrono>
#include <fstream>
#include <thread>

#include <gtest/gtest.h>

#include "common/md5.h"
#include "common/utf8.h"
#include "server/core/auth/jwt.h"
#include "server/core/auth/tokens.h"
#include "server/core/words/round_clock.h"
#include "tests/server/royale/test_words.h"
#include "tests/server/support/https_client.h"
#include "tests/server/support/server_process.h"
#include "tests/server/support/test_data_dir.h"

namespace wz::royale {
namespace {

using nlohmann::json;
using wz::test::bearer;
using wz::test::HttpResponse;

// words_of() appends this to each dictionary word. It has to equal the salt the server uses, or no
// digest would be recognised.
constexpr const char* kSalt = "7f3c9a1e5b2d4";
// The tests time themselves by these milliseconds, while the server gets kStagesArg in seconds.
// The two must be changed together, or wait_for_stage() would watch other rounds than the server
// plays. One round lasts 10 s.
const wz::server::StageLengths kStages{4000, 3000, 3000};
constexpr const char* kStagesArg = "4,3,3";

// Wall-clock time since the epoch, because the test and the server process have to work out the
// same round independently.
std::int64_t now_ms() {
    using namespace std::chrono;
    return duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count();
}

// Sleeps until the round clock (the same pure function the server runs) is in
// `stage` with at least min_left_ms of it to go, in the given round when one
// is named; false when that round's stage has already gone by.
bool wait_for_stage(std::string_view stage, std::int64_t min_left_ms, std::optional<std::int64_t> round = {}) {
    // Without a round this returns only once the stage comes up, so callers may ignore the result.
    // min_left_ms has to be less than the stage's length, or the loop would not end.
    wz::server::RoundClock clock(kStages);
    for (;;) {
        auto moment = clock.at(now_ms());
        // When the wanted stage has passed but its round is still running, the loop keeps polling
        // and gives up only when the next round begins.
        if (round && moment.round_number > *round) return false;
        // Requiring time to spare keeps the requests that follow inside the stage. With 2,500 ms
        // wanted of a 4,000 ms stage, the wait ends within its first 1,500 ms.
        if (moment.stage == stage && moment.ms_left_in_stage >= min_left_ms && (!round || moment.round_number == *round))
            return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
}

// A file that cannot be opened gives an empty string and no error.
std::string read_file(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// One running server with its data directory, a client for it and the key to sign its tokens.
// Members are destroyed in reverse order, so the process goes before the directory it works in.
struct RoyaleServer {
    std::optional<wz::test::TestDataDir> dir;
    std::unique_ptr<wz::test::ServerProcess> process;
    std::unique_ptr<wz::test::HttpsClient> client;
    std::optional<wz::server::KeyPair> legacy_key;

    // shared_from: a running server whose secret, keys and dictionary to reuse.
    static std::unique_ptr<RoyaleServer> start(const RoyaleServer* shared_from = nullptr, bool thesaurus = true,
                                               const json& settings = json::object()) {
        // ASSERT macros need a function that returns void, so failures here are reported with
        // EXPECT and end in nullptr. Callers must check the pointer before use.
        auto server = std::make_unique<RoyaleServer>();
        auto dir = wz::test::TestDataDir::create();
        EXPECT_TRUE(dir.ok()) << dir.error().message;
        if (!dir.ok()) return nullptr;
        // The directory is moved to its final place first, and the reference d is taken only
        // afterwards.
        server->dir.emplace(std::move(dir.value()));
        const auto& d = *server->dir;
        if (shared_from) {
            // Replaces this directory's own secret and keys. It has to happen before the key is
            // loaded below and before the process starts, or the two servers would deal different
            // boards and refuse each other's tokens.
            for (const char* file : {"keys/board-secret", "keys/legacy-jwt.pem", "keys/legacy-jwt.pub.pem"})
                EXPECT_TRUE(d.add_file(file, read_file(shared_from->dir->path() / file)).ok());
        }
        EXPECT_TRUE(test::short_words_dawg().save(d.path() / "dict" / "royale.dawg").ok());
        auto config = json::parse(read_file(WZ_ROYALE_CONFIG));
        // The same threshold as in the in-process tests, which use the same word list.
        config["dealer"]["min_words"] = 15;
        config["thesaurus"]["enabled"] = thesaurus;
        // Applied last, so a test's settings win. The update is shallow: passing a "dealer" object
        // would replace the whole section and lose min_words.
        config.update(settings);
        EXPECT_TRUE(d.add_file("royale-test.json", config.dump(2)).ok());
        // Loaded from the directory after any copying, so tokens are signed with the key this
        // server really checks against.
        auto key = wz::server::KeyPair::load_pem_file(d.path() / "keys" / "legacy-jwt.pem");
        EXPECT_TRUE(key.ok());
        if (!key.ok()) return nullptr;
        server->legacy_key.emplace(key.value());
        auto process = wz::test::ServerProcess::start(
            {.binary = WZ_ROYALE_BINARY, .config_file = d.path() / "royale-test.json", .data_dir = d.path(),
             .extra_args = {"--stages", kStagesArg}});
        EXPECT_TRUE(process.ok()) << (process.ok() ? "" : process.error().message);
        if (!process.ok()) return nullptr;
        server->process = std::move(process.value());
        // The client is given the directory's own CA file, so the server's certificate is checked
        // against that.
        server->client = std::make_unique<wz::test::HttpsClient>(server->process->base_url(), d.ca_file().string());
        return server;
    }

    // Signs a token valid for ten minutes. Overrides replace single claims, and an override of
    // nullptr puts a JSON null in place of the value.
    std::string token(const std::string& user_id, const std::string& name, json overrides = json::object()) const {
        // Token times are in seconds, unlike the milliseconds used for rounds.
        std::int64_t now = now_ms() / 1000;
        json claims = {{"iss", "wyrazomat-legacy"}, {"aud", "wyrazomat-royale"}, {"sub", user_id},
                       {"name", name},              {"iat", now},                {"exp", now + 600}};
        claims.update(overrides);
        return wz::server::jwt_sign(claims, *legacy_key);
    }
};

// The words of a board, recovered from its digests the way only someone
// holding the dictionary can.
std::vector<std::string> words_of(const json& board) {
    // A set, because every word of the dictionary is looked up in it.
    std::set<std::string> digests;
    for (const auto& entry : board["hashs"]) digests.insert(entry["hash"].get<std::string>());
    std::vector<std::string> words;
    // The result follows the dictionary's order, not the board's, so words[0] need not belong to
    // the first digest. Words are put in upper case first, since that is the form the server
    // digests.
    test::short_words_dawg().for_each_word([&](std::span<const wz::server::alphabet::Letter> letters) {
        std::string upper = wz::server::alphabet::to_upper(letters);
        if (digests.count(md5_hex(upper + kSalt))) words.push_back(upper);
    });
    return words;
}

// Sends 12 bad credentials to 8 endpoints, 96 requests in all, and expects 401 with a JSON error
// from each. No stage is awaited, so the refusal must not depend on the moment in the round.
TEST(RoyaleServer, RefusesEveryTokenThatDoesNotHold) {
    auto server = RoyaleServer::start(nullptr, false);
    ASSERT_TRUE(server);
    auto& http = *server->client;
    const std::int64_t now = now_ms() / 1000;
    // A properly made key that the server does not know, so the claims look right and the
    // signature does not.
    auto other_key = wz::server::KeyPair::generate().value();
    // An HMAC token keyed with the public key: the classic algorithm confusion.
    std::string hs_token = [&] {
        std::string head = wz::server::base64url_encode(R"({"alg":"HS256","typ":"JWT"})");
        std::string body = wz::server::base64url_encode(
            json{{"iss", "wyrazomat-legacy"}, {"aud", "wyrazomat-royale"}, {"sub", "5"}, {"exp", now + 600}}.dump());
        std::string pem = server->legacy_key->public_key().pem();
        std::string mac = wz::server::hmac_sha256_hex(pem, head + "." + body);
        return head + "." + body + "." + wz::server::base64url_encode(mac);
    }();
    struct Row {
        const char* name;
        wz::test::Headers headers;
    };
    // The lifetime row is signed with the right key and not yet expired. It is refused because
    // eight days lie between iat and exp.
    const std::vector<Row> rows = {
        {"no header", {}},
        {"empty bearer", bearer("")},
        {"not a JWT", bearer("abc.def")},
        {"expired", bearer(server->token("5", "X", {{"exp", now - 3600}}))},
        {"signed with another key",
         bearer(wz::server::jwt_sign({{"iss", "wyrazomat-legacy"}, {"aud", "wyrazomat-royale"}, {"sub", "5"}, {"exp", now + 600}},
                                     other_key))},
        {"HS256 with the public key", bearer(hs_token)},
        {"alg none", bearer(wz::server::base64url_encode(R"({"alg":"none"})") + "." +
                            wz::server::base64url_encode(R"({"sub":"5","aud":"wyrazomat-royale","iss":"wyrazomat-legacy"})") + ".")},
        {"wrong audience", bearer(server->token("5", "X", {{"aud", "wyrazomat-classic"}}))},
        {"wrong issuer", bearer(server->token("5", "X", {{"iss", "someone-else"}}))},
        {"no subject", bearer(server->token("5", "X", {{"sub", nullptr}}))},
        {"longer life than tokens are issued for", bearer(server->token("5", "X", {{"exp", now + 8 * 24 * 3600}}))},
        {"no iat", bearer(server->token("5", "X", {{"iat", nullptr}}))},
    };
    struct Call {
        const char* method;
        const char* path;
    };
    const Call calls[] = {{"GET", "/game/status"},  {"GET", "/game/joinplayer"}, {"POST", "/game/answers"},
                          {"GET", "/game/results"}, {"PATCH", "/game/reportpoints"}, {"GET", "/dictionary?word=kot"},
                          {"PATCH", "/board/1/upvote"}, {"GET", "/ranking?period=1"}};
    for (const auto& row : rows) {
        for (const auto& call : calls) {
            // The body "[]" is no valid score report, and with a good token it would bring a 400.
            // A 401 shows that the token is looked at first.
            auto answer = http.request(call.method, call.path, "[]", row.headers);
            EXPECT_EQ(answer.status, 401) << row.name << " " << call.path << ": " << answer.body;
            EXPECT_TRUE(answer.json().contains("error")) << row.name << " " << call.path;
        }
    }
    EXPECT_EQ(http.get("/game/status", bearer(server->token("5", "X"))).status, 200) << "a good token still works";
    // Read after the requests, so that it covers whatever the server logged while refusing them.
    const std::string output = server->process->output();
    for (const auto& row : rows) {
        for (const auto& [name, value] : row.headers) {
            // A value is "Bearer " and the token, and substr(7) leaves the token. An empty one
            // would be found in any output, so very short values are skipped. "abc.def" makes 14
            // characters and is still checked.
            if (value.size() <= 12) continue;
            EXPECT_EQ(output.find(value.substr(7)), std::string::npos) << row.name << " logged";
        }
    }
}

// Follows a single round in real time, so the order of the steps and the waits between them
// matter. The round number from the join pins the later waits to that same round.
TEST(RoyaleServer, PlaysARoundFromJoinToRanking) {
    auto server = RoyaleServer::start();
    ASSERT_TRUE(server);
    auto& http = *server->client;
    const auto alice = bearer(server->token("101", "Alicja"));

    // Leaves at least 2,500 ms of play for the join, the status and the score report, which all
    // have to fall in one stage.
    wait_for_stage("game", 2500);
    auto joined = http.get("/game/joinplayer", alice);
    ASSERT_EQ(joined.status, 200) << joined.body;
    auto board = joined.json();
    EXPECT_GT(board["time"].get<int>(), 0);
    EXPECT_EQ(board["letters"].size(), 16u);
    auto words = words_of(board);
    // If any digest were made with another salt or from a word outside the dictionary, fewer words
    // would be recovered.
    ASSERT_EQ(words.size(), board["hashs"].size()) << "every digest is a word of the dictionary";

    auto status = http.get("/game/status", alice).json();
    EXPECT_EQ(status["players"], 1);
    // Builds its headers by hand: the Authorization value from the bearer helper, with a content
    // type for the JSON body.
    auto report = http.request("PATCH", "/game/reportpoints", R"({"points": 7})",
                               {{"Authorization", alice[0].second}, {"Content-Type", "application/json"}});
    ASSERT_EQ(report.status, 200) << report.body;
    EXPECT_EQ(report.json()["place"], 1);
    EXPECT_EQ(report.json()["message"]["text"], "Prowadzisz!");
    const std::int64_t round = board["boardId"];
    // Fails rather than going on into a later round, where Alice has not joined and the expected
    // numbers would not hold.
    ASSERT_TRUE(wait_for_stage("answers", 1500, round)) << "the machine is too slow for 4 s stages";
    json posted = {words[0], words.back()};
    auto first = http.post_json("/game/answers", posted, alice);
    // Sent after the first answer has come back, so the list is already out. It is accepted
    // because Alice's first post counted.
    auto second = http.post_json("/game/answers", posted, alice);  // the hedged copy
    ASSERT_EQ(first.status, 200) << first.body;
    ASSERT_EQ(second.status, 200) << second.body;
    EXPECT_EQ(first.json()["answers"], second.json()["answers"]);
    EXPECT_EQ(first.json()["answers"].size(), words.size());
    // The list is out: a second account posting all of it gets nothing.
    const auto copier = bearer(server->token("104", "Kopista"));
    EXPECT_EQ(http.post_json("/game/answers", json(words), copier).status, 409);
    bool gauge = false;
    // The gauge may lag behind the round, so it is polled for about 3 s at most. The value 1
    // stands for Alice alone: the refused copier is not counted. No token is sent for this
    // request.
    for (int i = 0; i < 30 && !gauge; ++i) {
        gauge = http.get("/metrics").body.find("royale_players_in_round 1") != std::string::npos;
        if (!gauge) std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    EXPECT_TRUE(gauge) << "the players gauge follows the round";


    ASSERT_TRUE(wait_for_stage("results", 1000, round));
    // Too late to count, unless it repeats a post that counted.
    const auto latecomer = bearer(server->token("105", "Spóźniony"));
    EXPECT_EQ(http.post_json("/game/answers", posted, latecomer).status, 409);
    EXPECT_EQ(http.post_json("/game/answers", posted, alice).status, 200);
    auto results = http.get("/game/results", alice).json();
    // Neither the copier nor the latecomer left a trace in the round.
    ASSERT_EQ(results["results"].size(), 1u);
    const int points = results["results"][0]["points"].get<int>();
    // Two words were posted, and the in-process test holds each word to at least 3 points, which
    // makes 6.
    EXPECT_GE(points, 6);
    EXPECT_EQ(results["place"], 1);
    EXPECT_EQ(results["userId"], 101);

    auto ranking = http.get("/ranking?period=1", alice).json();
    ASSERT_EQ(ranking["items"].size(), 1u);
    // The points must equal those in the results. The avatar is empty because the token carries no
    // such claim.
    EXPECT_EQ(ranking["items"][0], json({{"id", 101}, {"displayName", "Alicja"}, {"avatar", ""}, {"points", points}}));
    EXPECT_EQ(ranking["totalCount"], 1);
    EXPECT_EQ(http.get("/ranking?period=3", alice).json()["totalCount"], 1);

    auto up = http.request("PATCH", "/board/" + std::to_string(board["boardId"].get<std::int64_t>()) + "/upvote", "", alice);
    // The opposite vote by the same player on the same board: answered, but not counted.
    auto down = http.request("PATCH", "/board/" + std::to_string(board["boardId"].get<std::int64_t>()) + "/downvote", "", alice);
    EXPECT_EQ(up.status, 200);
    EXPECT_EQ(up.json()["counted"], true);
    EXPECT_EQ(down.json()["counted"], false);

    // Meanings by lemma; the word may come unescaped, Polish letters and all.
    auto dog = http.get("/dictionary?word=psa", alice).json();
    EXPECT_EQ(dog["word"], "psa");
    // The looked-up word is an inflected form. The answer repeats it as asked, while the meanings
    // come from its lemma.
    EXPECT_FALSE(dog["meanings"].empty());
    auto raw = http.get("/dictionary?word=żółw", alice);
    EXPECT_EQ(raw.status, 200) << raw.body;
    EXPECT_EQ(raw.json()["word"], "żółw");
    // An unknown word is answered with an empty list rather than an error.
    auto unknown = http.get("/dictionary?word=qqxqq", alice).json();
    EXPECT_EQ(unknown["meanings"], json::array());

    struct Bad {
        const char* method;
        const char* path;
        const char* body;
        long status;
    };
    // Bad query values and bodies give 400, and paths that lead to no board or action give 404.
    // The last board number is well formed but far beyond the current round. No stage is awaited
    // here, so the bodies must be found bad whatever the stage.
    const Bad bad[] = {
        {"GET", "/ranking?period=9", "", 400},       {"GET", "/ranking?period=x", "", 400},
        {"GET", "/dictionary", "", 400},             {"GET", "/dictionary?word=%ZZ", "", 400},
        {"PATCH", "/board/abc/upvote", "", 404},     {"PATCH", "/board/1/sideways", "", 404},
        {"PATCH", "/board/999999999999/upvote", "", 404}, {"POST", "/game/answers", "not json", 400},
        {"PATCH", "/game/reportpoints", "{\"points\": -3}", 400},
    };
    for (const auto& row : bad) {
        auto answer = http.request(row.method, row.path, row.body, alice);
        EXPECT_EQ(answer.status, row.status) << row.method << " " << row.path << ": " << answer.body;
        EXPECT_TRUE(answer.json().contains("error")) << row.path;
    }
}

// Each instance has its own data directory and database, and they share just the secret, the keys
// and the dictionary. Boards must therefore follow from these and the time alone, without the
// servers talking to each other.
TEST(RoyaleServer, TwoInstancesAgreeOnTheRoundAndItsBoard) {
    auto first = RoyaleServer::start(nullptr, false);
    ASSERT_TRUE(first);
    auto second = RoyaleServer::start(first.get(), false);
    ASSERT_TRUE(second);
    // One token serves both servers, because the second was started with a copy of the first one's
    // keys.
    const auto token = bearer(first->token("7", "Siódemka"));
    // Both joins have to fall in the same round, or the boards would rightly differ.
    wait_for_stage("game", 1500);
    auto a = first->client->get("/game/joinplayer", token).json();
    auto b = second->client->get("/game/joinplayer", token).json();
    EXPECT_EQ(a["boardId"], b["boardId"]);
    EXPECT_EQ(a["letters"], b["letters"]);
    EXPECT_EQ(a["hashs"], b["hashs"]);
    EXPECT_EQ(a["points"], b["points"]);
}

TEST(RoyaleServer, ClockOffsetMovesTheRoundsButNotTokenExpiry) {
    // Three days and 1,234 ms. With 10 s rounds this moves the clock by 25,920 rounds and a
    // fraction, so the stages shift too.
    const std::int64_t offset = 3 * 86'400'000 + 1'234;
    auto server = RoyaleServer::start(nullptr, false, {{"clock_offset_ms", offset}});
    ASSERT_TRUE(server);
    // Worked out before the request is sent. The server may be in the next round by the time it
    // answers, hence the tolerance of one round below.
    const std::int64_t expected = wz::server::RoundClock(kStages).at(now_ms() + offset).round_number;
    // The token is signed by the real clock and lasts ten minutes. On a clock three days ahead it
    // would long have expired, so a 200 shows that expiry ignores the offset.
    auto board = server->client->get("/game/joinplayer", bearer(server->token("9", "Dziewiątka")));
    ASSERT_EQ(board.status, 200) << "a token valid now is valid despite the offset: " << board.body;
    EXPECT_NEAR(static_cast<double>(board.json()["boardId"].get<std::int64_t>()), static_cast<double>(expected), 1.0);
}

// A 200 for posted answers is a promise that they are stored. The server is killed right after
// giving it, and the restarted one must still know the score.
TEST(RoyaleServer, AcknowledgedAnswersSurviveAKill) {
    auto server = RoyaleServer::start(nullptr, false);
    ASSERT_TRUE(server);
    const auto bob = bearer(server->token("102", "Bob"));
    wait_for_stage("game", 1500);
    auto board = server->client->get("/game/joinplayer", bob).json();
    auto words = words_of(board);
    ASSERT_FALSE(words.empty());
    ASSERT_TRUE(wait_for_stage("answers", 1000, board["boardId"].get<std::int64_t>()));
    // The client waits for this answer, so the kill below cannot overtake the acknowledgement.
    ASSERT_EQ(server->client->post_json("/game/answers", json{words[0]}, bob).status, 200);

    server->process->kill();
    ASSERT_TRUE(server->process->restart().ok());
    // The client keeps the address it was given, so it has to be pointed at the restarted process.
    server->client->set_base_url(server->process->base_url());
    auto ranking = server->client->get("/ranking?period=1", bob).json();
    // The memory of the first process is gone, so this entry can only come from the database.
    ASSERT_EQ(ranking["items"].size(), 1u) << ranking.dump();
    EXPECT_EQ(ranking["items"][0]["id"], 102);
    EXPECT_GT(ranking["items"][0]["points"].get<int>(), 0);
}

// Stops a healthy server, takes away write permission on its database files and starts it again.
// It must come up, report the failure and refuse joins without filling the log.
TEST(RoyaleServer, ReadOnlyDatabaseFailsHealthAndLogsItsCauseOnce) {
    auto server = RoyaleServer::start(nullptr, false);
    ASSERT_TRUE(server);
    // Healthy with the same directory beforehand, so the later 503 comes from the changed file
    // modes.
    ASSERT_EQ(server->client->get("/healthz").status, 200);
    ASSERT_EQ(server->process->terminate(), 0);
    for (const char* name : {"royale.db", "royale.db-wal", "royale.db-shm"}) {
        auto file = server->dir->path() / name;
        // SQLite normally removes the -wal and -shm files when the last connection closes, so they
        // may be missing after a clean stop.
        if (std::filesystem::exists(file)) {
            ASSERT_EQ(::chmod(file.c_str(), 0444), 0) << name;
        }
    }
    // Permission bits do not bind a process running as root, so chmod alone may not be enough.
    // This has to be set before the restart.
    server->process->set_honour_file_modes(true);
    // A database it cannot write to must not keep the server from starting, or the health check
    // below would have nobody to ask.
    ASSERT_TRUE(server->process->restart().ok()) << server->process->output();
    server->client->set_base_url(server->process->base_url());

    auto health = server->client->get("/healthz");
    EXPECT_EQ(health.status, 503) << health.body;
    EXPECT_EQ(health.json()["failing"], json::array({"storage"})) << health.body;
    const auto bob = bearer(server->token("103", "Bob"));
    wait_for_stage("game", 1500);
    // Repeated on purpose: each attempt must be refused, while the log check below still finds a
    // single line.
    for (int i = 0; i < 3; ++i) EXPECT_EQ(server->client->get("/game/joinplayer", bob).status, 503);

    auto causes = server->process->output_lines_with("storage failure:");
    ASSERT_EQ(causes.size(), 1u) << server->process->output();
    // The line must name the cause. SQLite's own message for such a write contains the word
    // "readonly".
    EXPECT_NE(causes[0].find("readonly"), std::string::npos) << causes[0];
}

}  // namespace
}  // namespace wz::royale
