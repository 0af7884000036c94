// The Classic client with the fake transport: what goes out (addresses,
// encoding, bodies, the token read at send time) and how each answer's data
// is built, including answers of the wrong shape.
#include <gtest/gtest.h>

#include "client/app/api/legacyClassic.h"
#include "tests/api_game/api_fixture.h"

namespace wz::app {
namespace {

using namespace testing;
using nlohmann::json;
using platform::FakeHttpClient;

// Follows the Classic client in both directions, from the requests it sends to the events and data
// built from the answers. Client calls queue a request at once, but answers arrive only when
// run_ms steps the engine, and the recorder then fills events. The classic data functions take
// parsed JSON and return a result directly, so their tests need no stepping. The token lives in
// the shared session store and is read anew for each request.
class Classic : public ApiTest {
protected:
    void SetUp() override {
        ApiTest::SetUp();
        // Plus, slash and equals all have to be percent-encoded in a query, which gives
        // a%2Bb%2Fc%3D in the addresses below.
        store->session.setValue("token", std::string("a+b/c="));
        classic = std::make_unique<LegacyClassic>(http, *engine, store->session, "https://legacy.test");
        classic->setEventListener(recorder());
    }
    // Uses EXPECT because ASSERT cannot be used in a function that returns a value. The reference
    // points into events, so it holds only until the list is cleared or grows.
    const ApiEvent& only_event() {
        EXPECT_EQ(events.size(), 1u);
        return events.back();
    }
    std::unique_ptr<LegacyClassic> classic;
};

TEST_F(Classic, RequestsCarryTheEncodedTokenRoomAndWordList) {
    http.set_handler([](const platform::HttpRequest&) {
        return std::optional<FakeHttpClient::Answer>(FakeHttpClient::Answer{answer(404), 0});
    });
    classic->getStatus();
    // The space becomes %20 and the ampersand %26; left bare, the ampersand would end the room
    // value and start another parameter.
    classic->getBoard(std::string("AB 12&"));
    classic->postAnswers({"kot", "żółw", "a,b"});
    // An empty list still posts a body, "word_list=" with no value, rather than leaving the field
    // out.
    classic->postAnswers({}, std::string("QWERTY"));
    classic->getResults(std::string("QWERTY"));
    // Changed between two calls without rebuilding the client: the five earlier addresses keep the
    // old token and only the rank request carries the new one.
    store->session.setValue("token", std::string("renewed"));
    classic->getRank();
    // All six are recorded before the clock moves, so sending does not wait for an engine step.
    ASSERT_EQ(http.requests().size(), 6u);
    auto req = [&](int i) { return http.requests()[static_cast<std::size_t>(i)].request; };
    EXPECT_EQ(req(0).method, "GET");
    EXPECT_EQ(req(0).url, "https://legacy.test/api/status?access_token=a%2Bb%2Fc%3D");
    EXPECT_EQ(req(1).url, "https://legacy.test/api/board?access_token=a%2Bb%2Fc%3D&room_id=AB%2012%26");
    EXPECT_EQ(req(2).method, "POST");
    EXPECT_EQ(req(2).url, "https://legacy.test/api/answers?access_token=a%2Bb%2Fc%3D");
    EXPECT_EQ(platform::header_value(req(2).headers, "content-type"), "application/x-www-form-urlencoded");
    // The comma joining the words is encoded with them; the server decodes the value first.
    EXPECT_EQ(req(2).body, "word_list=kot%2C%C5%BC%C3%B3%C5%82w%2Ca%2Cb");
    EXPECT_EQ(req(3).body, "word_list=");
    EXPECT_EQ(req(3).url, "https://legacy.test/api/answers?access_token=a%2Bb%2Fc%3D&room_id=QWERTY");
    EXPECT_EQ(req(4).url, "https://legacy.test/api/results?access_token=a%2Bb%2Fc%3D&room_id=QWERTY");
    EXPECT_EQ(req(5).url, "https://legacy.test/api/weekrank?access_token=renewed");
    EXPECT_TRUE(req(0).body.empty());
    EXPECT_TRUE(req(0).headers.empty());

    run_ms(100);
    ASSERT_EQ(events.size(), 1u);  // the rank: the hedged ones wait for their second copy
    EXPECT_EQ(events[0].endpoint, "rank");
    EXPECT_EQ(events[0].code, 404);
    // Long enough for the hedged calls to send their second copy and get its answer too.
    run_ms(3100);
    // Rank makes one; status, board, results and the newer post add four. The same four calls were
    // sent twice, which takes the requests from 6 to 10.
    ASSERT_EQ(events.size(), 5u);  // the two posts: only the newest is current
    EXPECT_EQ(http.requests().size(), 10u);  // and only it is sent again
}

TEST_F(Classic, WeeklyRankAppendsThePlayerRankedBelowTheRows) {
    auto user = [](int id, const char* name) {
        return json{{"Id", id}, {"DisplayName", name}, {"AvatarL", "https://img/" + std::to_string(id)}};
    };
    json rank = json::array({{{"Place", 1}, {"Rank", 90}, {"User", user(7, "Ala")}},
                             {{"Place", 2}, {"Rank", 80}, {"User", user(8, "Ola")}}});
    // Place 5 lies below the two listed rows, so the player is appended as a third. Place 2 is
    // within them, so nothing is added, even though id 9 is in neither row: the place decides, not
    // the id. Place 0 means unranked, and user_id is left out too.
    struct Case {
        int my_place;
        std::size_t rows;
        std::optional<std::string> user_id;
    } cases[] = {{5, 3, "9"}, {2, 2, "9"}, {0, 2, std::nullopt}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.my_place);
        // Events pile up across rows, and only_event expects exactly one.
        events.clear();
        json body{{"Total", 12},
                  {"Name", "Tydzień 3"},
                  {"Rank", rank},
                  {"Me", {{"Place", c.my_place}, {"Rank", 10}, {"User", user(9, "Ja")}}}};
        // The body is captured by value because the handler is stored in the fake and must not
        // refer to a variable of this loop pass.
        http.set_handler([body](const platform::HttpRequest&) {
            return std::optional<FakeHttpClient::Answer>(FakeHttpClient::Answer{answer(200, body.dump()), 0});
        });
        classic->getRank();
        run_ms(50);
        const ApiEvent& e = only_event();
        ASSERT_TRUE(e.data) << e.message.value_or("");
        const json& d = *e.data;
        EXPECT_EQ(d["total"], 12);
        EXPECT_EQ(d["name"], "Tydzień 3");
        ASSERT_EQ(d["results"].size(), c.rows);
        // The server's Rank becomes points, and the numeric id 7 becomes the text "7".
        EXPECT_EQ(d["results"][0], (json{{"place", 1}, {"points", 90}, {"user_id", "7"}, {"user", "Ala"},
                                         {"avatar", "https://img/7"}}));
        if (c.rows == 3) {
            EXPECT_EQ(d["results"][2]["place"], 5);
            EXPECT_EQ(d["results"][2]["user"], "Ja");
        }
        EXPECT_EQ(d.contains("user_id"), c.user_id.has_value());
        if (c.user_id) {
            EXPECT_EQ(d["user_id"], *c.user_id);
        }
    }
}

TEST_F(Classic, DataOfStatusBoardAnswersAndResults) {
    // Zero players and zero time are valid values, not missing ones.
    auto status = classic_status_data(json::parse(R"({"Players":0,"Time":0})"));
    ASSERT_TRUE(status.ok());
    EXPECT_EQ(status.value(), (json{{"players", 0}, {"time", 0}}));

    json letters = json::array();
    // Sixteen is the required count. Every second letter takes two bytes in UTF-8, so the count
    // has to go by array entries and not by bytes.
    for (int i = 0; i < 16; ++i) letters.push_back(i % 2 ? "Ż" : "A");
    auto board = classic_board_data({{"Letters", letters}, {"Points", 120}, {"Time", 95000}, {"Hashs", {"ab", "cd"}}});
    ASSERT_TRUE(board.ok());
    EXPECT_EQ(board.value()["letters"], letters);
    EXPECT_EQ(board.value()["hashs"], json({"ab", "cd"}));
    EXPECT_EQ(board.value()["time"], 95000);

    auto answers = classic_answers_data(json::parse(R"({"Time":15000,"Answers":[{"Word":"KOT"},{"Word":"ŻÓŁW"}]})"));
    ASSERT_TRUE(answers.ok());
    EXPECT_EQ(answers.value()["words"], json({"KOT", "ŻÓŁW"}));

    auto results = classic_results_data(json::parse(R"({"Time":9000,"Place":2,"UserId":8,"Results":[
        {"UserId":7,"User":"Ala","Avatar":"u7","Points":30,"Longest":"KOTEK"},
        {"UserId":8,"User":"Ola","Avatar":"u8","Points":12,"Longest":""}]})"));
    ASSERT_TRUE(results.ok());
    const json& r = results.value();
    // The answer has no player count; it is taken from the two result rows. Each row's place is
    // likewise its position counted from 1, so the second row gets 2.
    EXPECT_EQ(r["players"], 2);
    EXPECT_EQ(r["place"], 2);
    EXPECT_EQ(r["user_id"], "8");
    EXPECT_EQ(r["results"][1], (json{{"place", 2}, {"user_id", "8"}, {"user", "Ola"}, {"avatar", "u8"},
                                     {"points", 12}, {"longest", ""}}));
}

// Each message gives the path to the field that failed, with indexes counted from 0: in Answers
// the first word is fine and the second is a number, hence Answers[1].Word. A number sent as text,
// such as "4", is refused, not converted.
TEST_F(Classic, WrongShapesAreDecodeFailures) {
    // One letter short of a full board.
    json letters15 = json::array();
    for (int i = 0; i < 15; ++i) letters15.push_back("A");
    struct Case {
        wz::Result<json> got;
        std::string error;
    } cases[] = {
        {classic_status_data(json::parse(R"({"Players":"4","Time":1})")), "Players: expected a whole number"},
        {classic_board_data({{"Letters", letters15}, {"Points", 1}, {"Time", 1}, {"Hashs", json::array()}}),
         "Letters: expected 16 texts, got 15"},
        {classic_board_data(json::parse(R"({"Letters":"ABCD","Points":1,"Time":1,"Hashs":[]})")),
         "Letters: expected an array"},
        {classic_answers_data(json::parse(R"({"Time":1,"Answers":[{"Word":"A"},{"Word":5}]})")),
         "Answers[1].Word: expected a text"},
        {classic_results_data(json::parse(R"({"Time":1,"Place":1,"UserId":1,"Results":[{"UserId":1}]})")),
         "Results[0].User: missing"},
        {classic_rank_data(json::parse(R"({"Total":1,"Name":"x","Rank":[],"Me":null})")),
         "Me: expected an object"},
        {classic_rank_data(json::parse(R"({"Total":1,"Name":"x","Rank":[{"Place":1,"Rank":2,"User":{"Id":[]}}],
            "Me":{}})")),
         "Rank[0].User.Id: expected a text or a whole number"},
    };
    for (const auto& c : cases) {
        // Stops here if decoding succeeded, since error() is meaningful only on a failed result.
        ASSERT_FALSE(c.got.ok()) << c.error;
        EXPECT_EQ(c.got.error().message, c.error);
    }

    // The same kind of failure through the whole client: the status is 200, yet the event is an
    // error whose message names the field and whose response keeps the raw body.
    http.respond_json("GET", "https://legacy.test/api/weekrank?access_token=a%2Bb%2Fc%3D", 200,
                      R"({"Total":1,"Name":"x","Rank":{},"Me":{}})");
    classic->getRank();
    run_ms(50);
    const ApiEvent& e = only_event();
    EXPECT_TRUE(e.isError);
    EXPECT_EQ(e.message, "Decode failed at Rank: expected an array");
    EXPECT_EQ(e.response, R"({"Total":1,"Name":"x","Rank":{},"Me":{}})");
}

TEST_F(Classic, WithoutListenerNothingIsReportedAndANewerCallReplacesAnOlder) {
    // Clears the recorder installed in SetUp; the answer must then be handled without anyone to
    // call.
    classic->setEventListener(nullptr);
    http.respond_json("GET", "https://legacy.test/api/weekrank?access_token=a%2Bb%2Fc%3D", 200, "{}");
    classic->getRank();
    run_ms(50);
    EXPECT_TRUE(events.empty());

    // Installing the recorder now does not bring back the earlier answer, otherwise only_event
    // below would count two.
    classic->setEventListener(recorder());
    const std::string url = "https://legacy.test/api/status?access_token=a%2Bb%2Fc%3D";
    // Two answers for one address go to the two calls in order. The older call gets the slow one,
    // 1000 ms or 60 polls, and the newer the quick one, 100 ms or 6 polls, so the outdated answer
    // comes in last.
    http.respond_json("GET", url, 200, R"({"Players":1,"Time":5})", polls_for(1000));
    http.respond_json("GET", url, 200, R"({"Players":2,"Time":5})", polls_for(100));
    classic->getStatus();
    classic->getStatus();
    // Runs past both delays, so the older answer has had its chance to be reported wrongly; a
    // single event with 2 players shows it was dropped.
    run_ms(2000);
    const ApiEvent& e = only_event();
    EXPECT_EQ((*e.data)["players"], 2);
}

}  // namespace
}  // namespace wz::app
