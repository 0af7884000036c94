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

// Fixture with one Classic client per test. ApiTest supplies the transport, engine, settings store
// and the untyped events list; typed receives the same answers with their decoded data, so a test
// can check either view of one answer by the same index.
class Classic : public ApiTest {
protected:
    void SetUp() override {
        ApiTest::SetUp();
        // The characters +, / and = have a meaning of their own in a query, so this token shows
        // whether the client encodes it: the URLs below must carry a%2Bb%2Fc%3D.
        store->session.setValue("token", std::string("a+b/c="));
        classic = std::make_unique<LegacyClassic>(http, *engine, store->session, "https://legacy.test");
        classic->setEventListener(recorder(typed));
    }
    // Counts over the whole of typed, so a test that makes several calls must clear it in between.
    // The reference points into the vector and holds only until the next event or clear.
    const ClassicEvent& only_event() {
        EXPECT_EQ(typed.size(), 1u);
        return typed.back();
    }
    std::unique_ptr<LegacyClassic> classic;
    std::vector<ClassicEvent> typed;
};

TEST_F(Classic, RequestsCarryTheEncodedTokenRoomAndWordList) {
    // Each request gets a 404 with no delay. For the hedged calls that counts as a failed first
    // copy, for the rank it is the final answer, and the counts at the end of the test rest on
    // this difference.
    http.set_handler([](const platform::HttpRequest&) {
        return std::optional<FakeHttpClient::Answer>(FakeHttpClient::Answer{answer(404), 0});
    });
    classic->getStatus();
    classic->getBoard(std::string("AB 12&"));
    // The comma inside the last word is encoded as %2C exactly like the commas that join the list,
    // so the body alone does not show where one word ends.
    classic->postAnswers({"kot", "żółw", "a,b"});
    classic->postAnswers({}, std::string("QWERTY"));
    classic->getResults(std::string("QWERTY"));
    // Changed after five calls and before the sixth: only the rank URL may show the new token,
    // which proves that the client does not keep a copy from its construction.
    store->session.setValue("token", std::string("renewed"));
    classic->getRank();
    // No time has been run yet, so all six requests must have gone out inside the calls
    // themselves.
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
    // An empty list still sends the field with an empty value, not an empty body.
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
    // The clock is now at 3200 ms, past the 3 s at which second copies go out. Status, board,
    // results and the newer post each send one more, so 6 requests become 10, and their four
    // events join the rank's to make 5.
    run_ms(3100);
    ASSERT_EQ(events.size(), 5u);  // the two posts: only the newest is current
    EXPECT_EQ(http.requests().size(), 10u);  // and only it is sent again
}

TEST_F(Classic, WeeklyRankAppendsThePlayerRankedBelowTheRows) {
    // Builds a user as the server nests it in a rank row, with an avatar address derived from the
    // id so that a mixed-up row would show.
    auto user = [](int id, const char* name) {
        return json{{"Id", id}, {"DisplayName", name}, {"AvatarL", "https://img/" + std::to_string(id)}};
    };
    json rank = json::array({{{"Place", 1}, {"Rank", 90}, {"User", user(7, "Ala")}},
                             {{"Place", 2}, {"Rank", 80}, {"User", user(8, "Ola")}}});
    // Place 5 lies below the two listed rows, so the player is added as a third. Place 2 is
    // already covered by the list and adds nothing. Place 0 means unranked: no extra row and no
    // user id either.
    struct Case {
        int my_place;
        std::size_t rows;
        std::optional<std::string> user_id;
    } cases[] = {{5, 3, "9"}, {2, 2, "9"}, {0, 2, std::nullopt}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.my_place);
        typed.clear();
        json body{{"Total", 12},
                  {"Name", "Tydzień 3"},
                  {"Rank", rank},
                  {"Me", {{"Place", c.my_place}, {"Rank", 10}, {"User", user(9, "Ja")}}}};
        // The body is captured by value, so the handler does not depend on a variable that ends
        // with this pass of the loop.
        http.set_handler([body](const platform::HttpRequest&) {
            return std::optional<FakeHttpClient::Answer>(FakeHttpClient::Answer{answer(200, body.dump()), 0});
        });
        classic->getRank();
        run_ms(50);
        const ClassicEvent& e = only_event();
        // The typed pointer is null when the event holds no data of that type, so it has to be
        // asserted before the fields are read.
        const ClassicRank* d = e.as<ClassicRank>();
        ASSERT_TRUE(d) << e.message.value_or("");
        EXPECT_EQ(e.id, ClassicEndpoint::rank);
        EXPECT_EQ(d->total, 12);
        EXPECT_EQ(d->name, "Tydzień 3");
        ASSERT_EQ(d->rows.size(), c.rows);
        EXPECT_EQ(d->rows[0].place, 1);
        EXPECT_EQ(d->rows[0].points, 90);
        // The server sends the id as the number 7; the client keeps ids as text.
        EXPECT_EQ(d->rows[0].userId, "7");
        EXPECT_EQ(d->rows[0].user, "Ala");
        EXPECT_EQ(d->rows[0].avatar, "https://img/7");
        // The added row sits at index 2 but keeps the player's real place 5, not its position 3 in
        // the list.
        if (c.rows == 3) {
            EXPECT_EQ(d->rows[2].place, 5);
            EXPECT_EQ(d->rows[2].user, "Ja");
        }
        // The id comes from Me and not from the row at that place: in the second case row 2
        // belongs to user 8, yet the expected id is 9.
        EXPECT_EQ(d->userId, c.user_id);
    }
}

// Sixteen letters, the number a board must have, with A at even positions and Ż at odd ones. Ż
// takes two bytes in UTF-8, so a decoder that counted bytes would fail here.
json classic_letters() {
    json letters = json::array();
    for (int i = 0; i < 16; ++i) letters.push_back(i % 2 ? "Ż" : "A");
    return letters;
}

TEST_F(Classic, DataOfStatusBoardAnswersAndResults) {
    // Zero is a valid value for both fields and must not be taken for a missing one.
    auto status = classic_status(json::parse(R"({"Players":0,"Time":0})"));
    ASSERT_TRUE(status.ok());
    EXPECT_EQ(status->players, 0);
    EXPECT_EQ(status->timeMs, 0);

    auto board = classic_board({{"Letters", classic_letters()}, {"Points", 120}, {"Time", 95000}, {"Hashs", {"ab", "cd"}}});
    ASSERT_TRUE(board.ok());
    EXPECT_EQ(json(board->letters), classic_letters());
    // The digests stay JSON as received. The braces around two plain texts build an array; they
    // would build an object only if each element were a pair starting with a text.
    EXPECT_EQ(board->digests, json({"ab", "cd"}));
    EXPECT_EQ(board->points, 120);
    EXPECT_EQ(board->timeMs, 95000);

    auto answers = classic_answers(json::parse(R"({"Time":15000,"Answers":[{"Word":"KOT"},{"Word":"ŻÓŁW"}]})"));
    ASSERT_TRUE(answers.ok());
    EXPECT_EQ(answers->timeMs, 15000);
    ASSERT_EQ(answers->words.size(), 2u);
    EXPECT_EQ(answers->words[1].word, "ŻÓŁW");
    // The Classic answer has no field for this, so the flag keeps its default of false.
    EXPECT_FALSE(answers->words[1].found) << "the player's list decides";

    auto results = classic_results(json::parse(R"({"Time":9000,"Place":2,"UserId":8,"Results":[
        {"UserId":7,"User":"Ala","Avatar":"u7","Points":30,"Longest":"KOTEK"},
        {"UserId":8,"User":"Ola","Avatar":"u8","Points":12,"Longest":""}]})"));
    ASSERT_TRUE(results.ok());
    EXPECT_EQ(results->players(), 2);
    EXPECT_EQ(results->place, 2);
    EXPECT_EQ(results->userId, "8");
    const ScoreRow& r = results->rows[1];
    // The rows carry no place of their own; it is the position in the list counted from 1, so
    // index 1 gives place 2.
    EXPECT_EQ(r.place, 2);
    EXPECT_EQ(r.userId, "8");
    EXPECT_EQ(r.user, "Ola");
    EXPECT_EQ(r.avatar, "u8");
    EXPECT_EQ(r.points, 12);
    EXPECT_EQ(r.longest, "");
}

// Every field the app reads is required: without it, or with another type,
// the answer is an error naming it; fields nobody reads are ignored.
TEST_F(Classic, EachRequiredFieldMissingOrMistypedIsNamedAndExtrasAreIgnored) {
    auto user = json{{"Id", 9}, {"DisplayName", "Ja"}, {"AvatarL", "a"}};
    // Each entry pairs a decoder with a small valid body. Empty lists are valid, so fields inside
    // list rows are not reached here; WrongShapesAreDecodeFailures checks some of those.
    expect_required_fields({
        {"status", [](const json& b) { return status_of(classic_status(b)); }, {{"Players", 3}, {"Time", 5}}},
        {"board", [](const json& b) { return status_of(classic_board(b)); },
         {{"Letters", classic_letters()}, {"Points", 1}, {"Time", 1}, {"Hashs", json::array()}}},
        {"answers", [](const json& b) { return status_of(classic_answers(b)); },
         {{"Time", 1}, {"Answers", json::array()}}},
        {"results", [](const json& b) { return status_of(classic_results(b)); },
         {{"Time", 1}, {"Place", 1}, {"UserId", 1}, {"Results", json::array()}}},
        {"rank", [](const json& b) { return status_of(classic_rank(b)); },
         {{"Total", 1}, {"Name", "x"}, {"Rank", json::array()}, {"Me", {{"Place", 0}, {"Rank", 0}, {"User", user}}}}},
    }, "Unknown");
}

TEST_F(Classic, WrongShapesAreDecodeFailures) {
    json letters15 = json::array();
    for (int i = 0; i < 15; ++i) letters15.push_back("A");
    // The decoders return different types, so each result is reduced to its status to fit one
    // table. An error names the path to the field, with indexes from 0: a bad second answer is
    // Answers[1].Word. Reading stops at the first fault, so a row holding only UserId reports User
    // and not the later fields.
    struct Case {
        wz::Status got;
        std::string error;
    } cases[] = {
        {status_of(classic_status(json::parse(R"({"Players":"4","Time":1})"))), "Players: expected a whole number"},
        {status_of(classic_status(json::parse(R"({"Players":4,"Time":1.5})"))), "Time: expected a whole number"},
        {status_of(classic_board({{"Letters", letters15}, {"Points", 1}, {"Time", 1}, {"Hashs", json::array()}})),
         "Letters: expected 16 texts, got 15"},
        {status_of(classic_board(json::parse(R"({"Letters":"ABCD","Points":1,"Time":1,"Hashs":[]})"))),
         "Letters: expected an array"},
        {status_of(classic_board({{"Letters", classic_letters()}, {"Points", 1}, {"Time", 1}, {"Hashs", {"ab", 3}}})),
         "Hashs[1]: expected a text"},
        {status_of(classic_answers(json::parse(R"({"Time":1,"Answers":[{"Word":"A"},{"Word":5}]})"))),
         "Answers[1].Word: expected a text"},
        {status_of(classic_results(json::parse(R"({"Time":1,"Place":1,"UserId":1,"Results":[{"UserId":1}]})"))),
         "Results[0].User: missing"},
        {status_of(classic_rank(json::parse(R"({"Total":1,"Name":"x","Rank":[],"Me":null})"))),
         "Me: expected an object"},
        {status_of(classic_rank(json::parse(R"({"Total":1,"Name":"x","Rank":[{"Place":1,"Rank":2,"User":{"Id":[]}}],
            "Me":{}})"))),
         "Rank[0].User.Id: expected a text or a whole number"},
    };
    for (const auto& c : cases) {
        ASSERT_FALSE(c.got.ok()) << c.error;
        EXPECT_EQ(c.got.error().message, c.error);
    }

    // The HTTP status is 200, so the failure can come only from decoding. Both Rank and Me are
    // wrong here, and Rank is the one named because it is read first.
    http.respond_json("GET", "https://legacy.test/api/weekrank?access_token=a%2Bb%2Fc%3D", 200,
                      R"({"Total":1,"Name":"x","Rank":{},"Me":{}})");
    classic->getRank();
    run_ms(50);
    const ClassicEvent& e = only_event();
    EXPECT_TRUE(e.isError);
    EXPECT_FALSE(e.result);
    EXPECT_EQ(e.message, "Decode failed at Rank: expected an array");
    // The raw body is kept beside the message, so a log can show what the server really sent.
    EXPECT_EQ(e.response, R"({"Total":1,"Name":"x","Rank":{},"Me":{}})");
}

TEST_F(Classic, WithoutListenerNothingIsReportedAndANewerCallReplacesAnOlder) {
    // The answer below is an empty object, which would normally give a decode error; without a
    // listener even that must pass silently.
    classic->setEventListener(nullptr);
    http.respond_json("GET", "https://legacy.test/api/weekrank?access_token=a%2Bb%2Fc%3D", 200, "{}");
    classic->getRank();
    run_ms(50);
    EXPECT_TRUE(events.empty());

    classic->setEventListener(recorder(typed));
    const std::string url = "https://legacy.test/api/status?access_token=a%2Bb%2Fc%3D";
    // The older call is answered after 1000 ms with 1 player, the newer after 100 ms with 2.
    // Running 2000 ms covers both answers but stays below the 3 s of the second copies, so the
    // single event must come from the newer call.
    http.respond_json("GET", url, 200, R"({"Players":1,"Time":5})", polls_for(1000));
    http.respond_json("GET", url, 200, R"({"Players":2,"Time":5})", polls_for(100));
    classic->getStatus();
    classic->getStatus();
    run_ms(2000);
    const ClassicEvent& e = only_event();
    ASSERT_TRUE(e.as<ClassicStatus>());
    EXPECT_EQ(e.as<ClassicStatus>()->players, 2);
}

}  // namespace
}  // namespace wz::app
