// The royale client with the fake transport: the bearer header, the board
// and place it remembers, the results and ranking mappings, votes, and the
// console block before failures.
#include <gtest/gtest.h>

#include "client/app/api/royale.h"
#include "tests/api_game/api_fixture.h"

namespace wz::app {
namespace {

using namespace testing;
using nlohmann::json;
using platform::FakeHttpClient;

// The base ends in a slash, so paths are joined to it without a leading one.
constexpr const char* kBase = "https://royale.test/";

// A complete valid board. The extra braces around the hashs entry make it an array holding one
// object, not the object itself.
json board_body(const std::string& id) {
    json letters = json::array();
    for (int i = 0; i < 16; ++i) letters.push_back("Ą");
    return {{"boardId", id},      {"letters", letters}, {"points", 300}, {"time", 90000},
            {"highScore", 140}, {"hashs", {{{"hash", "h1"}, {"points", 4}}}}};
}

// Fixture for the royale client. The session holds token_jwt, which goes out as the bearer token,
// and the player's user_id; typed and events hold the same answers, decoded and plain.
class RoyaleClient : public ApiTest {
protected:
    void SetUp() override {
        ApiTest::SetUp();
        store->session.setValue("token_jwt", std::string("jwt.1"));
        store->session.setValue("user_id", std::string("42"));
        royale = std::make_unique<Royale>(http, *engine, store->session, kBase);
        royale->setEventListener(recorder(typed));
    }
    std::string url(const std::string& path) { return kBase + path; }
    std::unique_ptr<Royale> royale;
    std::vector<RoyaleEvent> typed;
};

TEST_F(RoyaleClient, BoardIdAndPreviousPlaceFollowTheAnswers) {
    http.respond_json("GET", url("game/joinplayer"), 200, board_body("b-17").dump());
    http.respond_json("PATCH", url("game/reportpoints"), 200, R"({"place":3,"message":{"text":"Brawo"}})");
    http.respond_json("PATCH", url("board/b-17/upvote"), 200, R"({"counted":true})");
    // Sends nothing, as there is no board id to put in the path. The count of four requests below
    // proves it: one board, two reports and the one later vote.
    royale->voteUp();  // no board yet: nothing to vote on
    royale->getBoard();
    run_ms(50);
    ASSERT_EQ(events.size(), 1u);
    const RoyaleBoard* board = typed[0].as<RoyaleBoard>();
    ASSERT_TRUE(board);
    EXPECT_EQ(board->boardId, "b-17");
    EXPECT_EQ(board->highScore, 140);
    EXPECT_EQ(board->digests, json::parse(R"([{"hash":"h1","points":4}])"));
    EXPECT_EQ(royale->current_board_id(), "b-17");

    // The first report carries points only, because no place is known yet. Its answer gives place
    // 3, and the client adds that to the second report as prevPlace, so the answer has to arrive
    // between the two.
    royale->reportScore(12);
    run_ms(50);
    royale->reportScore(20);
    royale->voteUp();
    run_ms(50);
    const auto& reqs = http.requests();
    ASSERT_EQ(reqs.size(), 4u);
    EXPECT_EQ(reqs[0].request.url, url("game/joinplayer"));
    EXPECT_EQ(platform::header_value(reqs[0].request.headers, "Authorization"), "Bearer jwt.1");
    EXPECT_EQ(json::parse(reqs[1].request.body), json({{"points", 12}}));
    EXPECT_EQ(json::parse(reqs[2].request.body), json({{"points", 20}, {"prevPlace", 3}}));
    EXPECT_EQ(platform::header_value(reqs[2].request.headers, "Content-Type"), "application/json");
    EXPECT_EQ(reqs[3].request.method, "PATCH");
    EXPECT_EQ(reqs[3].request.url, url("board/b-17/upvote"));
    ASSERT_EQ(events.size(), 3u);  // the vote reports nothing
    ASSERT_TRUE(typed[1].as<RoyaleScore>());
    EXPECT_EQ(typed[1].as<RoyaleScore>()->message, "Brawo");

    // A new board forgets the old one and the place at once.
    http.respond_json("GET", url("game/joinplayer"), 200, board_body("b-18").dump(), FakeHttpClient::kNever);
    // The answer never comes, so the checks that follow prove that the id and the place are
    // dropped when the call is made and not when the new board arrives.
    royale->getBoard();
    EXPECT_EQ(royale->current_board_id(), "");
    EXPECT_EQ(royale->previousPlace(), 0);
    // With the id gone this vote is not sent, so it cannot land on the old board.
    royale->voteDown();
    royale->reportScore(1);
    run_ms(50);
    // A place of 0 means unknown, so prevPlace is left out again instead of being sent as 0.
    EXPECT_EQ(json::parse(http.requests().back().request.body), json({{"points", 1}}));
    EXPECT_EQ(http.count("PATCH", url("board/b-17/downvote")), 0);
}

// Of the four listed players, C is dropped for having no points, while the player with id 42 stays
// in spite of 0 points. The number of players is that of the rows kept, here 3.
TEST_F(RoyaleClient, ResultsKeepScorersAndThePlayerAtTheirListPositions) {
    json body{{"time", 8000},
              {"userId", 42},
              {"place", 0},
              {"results",
               {{{"userId", 1}, {"user", "A"}, {"avatar", "a"}, {"points", 50}, {"longest", "KOTEK"}},
                {{"userId", 2}, {"user", "B"}, {"avatar", "b"}, {"points", 30}},
                {{"userId", 42}, {"user", "Ja"}, {"avatar", "j"}, {"points", 0}, {"longest", nullptr}},
                {{"userId", 3}, {"user", "C"}, {"avatar", "c"}, {"points", 0}}}}};
    auto got = royale_results(body);
    ASSERT_TRUE(got.ok()) << got.error().message;
    EXPECT_EQ(got->players(), 3);
    // The body says place 0, but the player is third in the list, and the position in the list
    // decides.
    EXPECT_EQ(got->place, 3);
    EXPECT_EQ(got->userId, "42");
    ASSERT_EQ(got->rows.size(), 3u);
    // This row has no longest field and the player's row has null; both become an empty text.
    EXPECT_EQ(got->rows[1].longest, "");
    const ScoreRow& mine = got->rows[2];
    EXPECT_EQ(mine.place, 3);
    EXPECT_EQ(mine.userId, "42");
    EXPECT_EQ(mine.user, "Ja");
    EXPECT_EQ(mine.avatar, "j");
    EXPECT_EQ(mine.points, 0);
    EXPECT_EQ(mine.longest, "");

    // Dropped rows leave gaps: positions are those of the server's list.
    body["results"][0]["points"] = 0;
    // Now A has no points and is dropped, while C has 5 and is kept. The rows are B, the player
    // and C with places 2, 3 and 4, so a row's index plus one is no longer its place.
    body["results"][3]["points"] = 5;
    body["place"] = 2;
    got = royale_results(body);
    ASSERT_TRUE(got.ok());
    EXPECT_EQ(got->rows[0].place, 2);
    EXPECT_EQ(got->rows[2].place, 4);
    // The body now claims place 2; the list still puts the player third, and that wins.
    EXPECT_EQ(got->place, 3);

    // Missing or null is accepted for this field, but a value of another type is still an error.
    body["results"][1]["longest"] = 7;
    EXPECT_EQ(royale_results(body).error().message, "results[1].longest: expected a text");
}

TEST_F(RoyaleClient, RankingPlaceIsThePlayersPositionOrZero) {
    json items = json::array();
    // The points come out as 5, -32 and 4, so the list is not in order of points. Player 42 must
    // still get place 2, which shows that places follow the list and nothing is sorted again.
    for (int id : {5, 42, 6}) items.push_back({{"id", id}, {"displayName", "n"}, {"avatar", "u"}, {"points", 10 - id}});
    auto got = royale_rank({{"totalCount", 3}, {"items", items}}, "42");
    ASSERT_TRUE(got.ok());
    EXPECT_EQ(got->place, 2);
    EXPECT_EQ(got->rows[2].place, 3);
    EXPECT_EQ(got->userId, "42");
    // A player who is not in the list gets place 0, which is not an error.
    EXPECT_EQ(royale_rank({{"totalCount", 3}, {"items", items}}, "7")->place, 0);
    // The items may be missing altogether; that reads as an empty ranking.
    auto empty = royale_rank({{"totalCount", 0}}, "42");
    ASSERT_TRUE(empty.ok());
    EXPECT_TRUE(empty->rows.empty());
    EXPECT_EQ(empty->place, 0);

    // Periods 1 to 3 are sent as they are. Other values, here 0 and 9, fall back to 1, so the
    // server never sees them.
    for (int period : {1, 2, 3, 0, 9}) royale->getRank(period);
    const auto& reqs = http.requests();
    ASSERT_EQ(reqs.size(), 5u);
    EXPECT_EQ(reqs[1].request.url, url("ranking?period=2"));
    EXPECT_EQ(reqs[2].request.url, url("ranking?period=3"));
    EXPECT_EQ(reqs[3].request.url, url("ranking?period=1"));
    EXPECT_EQ(reqs[4].request.url, url("ranking?period=1"));
}

// The requests are never answered, because only what goes out matters for the first part; the
// second part calls the decoders directly.
TEST_F(RoyaleClient, AnswersMeaningsAndTheirShapes) {
    http.set_handler([](const platform::HttpRequest&) {
        return std::optional<FakeHttpClient::Answer>(FakeHttpClient::Answer{answer(200, "{}"), FakeHttpClient::kNever});
    });
    royale->postAnswers({"KOT", "ŻÓŁW"});
    royale->postAnswers({});
    royale->getWordMeaning("żółw & co");
    // The body is a bare JSON array of words, not an object with a named field, and an empty list
    // is still sent as [].
    EXPECT_EQ(json::parse(http.requests()[0].request.body), json({"KOT", "ŻÓŁW"}));
    EXPECT_EQ(http.requests()[1].request.body, "[]");
    // The space becomes %20 and the ampersand %26; left as it is, the ampersand would end the word
    // and start another parameter. The console line shows the word unencoded.
    EXPECT_EQ(http.requests()[2].request.url, url("dictionary?word=%C5%BC%C3%B3%C5%82w%20%26%20co"));
    EXPECT_EQ(lines("Word meaning request sent for word: żółw & co"), 1);

    auto words = royale_answers(json::parse(R"({"time":5,"answers":[{"word":"KOT","found":true}]})"));
    ASSERT_TRUE(words.ok());
    ASSERT_EQ(words->words.size(), 1u);
    EXPECT_EQ(words->words[0].word, "KOT");
    // Unlike the Classic answer, this one says for each word whether it was found, and the field
    // must be a real boolean: the number 1 is refused.
    EXPECT_EQ(words->words[0].found, true);
    EXPECT_EQ(royale_answers(json::parse(R"({"time":5,"answers":[{"word":"KOT","found":1}]})")).error().message,
              "answers[0].found: expected true or false");
    // A word without meanings is a valid answer with an empty list, while a meanings field of
    // another type is an error.
    EXPECT_TRUE(royale_meaning(json::parse(R"({"word":"kot"})"))->meanings.empty());
    EXPECT_EQ(royale_meaning(json::parse(R"({"word":"kot","meanings":["a","b"]})"))->meanings,
              (std::vector<std::string>{"a", "b"}));
    EXPECT_EQ(royale_meaning(json::parse(R"({"word":"kot","meanings":"x"})")).error().message,
              "meanings: expected an array");
    auto board = board_body("b");
    // Removes one of the 16 letters, which leaves 15, one short of a full board.
    board["letters"].erase(0);
    EXPECT_EQ(royale_board(board).error().message, "letters: expected 16 texts, got 15");
}

// Every field the app must have is required: without it, or with another
// type, the answer is an error naming it; fields nobody reads are ignored.
TEST_F(RoyaleClient, EachRequiredFieldMissingOrMistypedIsNamedAndExtrasAreIgnored) {
    // The bodies for word_meaning and rank hold a single field each, since meanings and items are
    // optional there.
    expect_required_fields({
        {"status", [](const json& b) { return status_of(royale_status(b)); }, {{"players", 3}, {"time", 5}}},
        {"board", [](const json& b) { return status_of(royale_board(b)); }, board_body("b")},
        {"answers", [](const json& b) { return status_of(royale_answers(b)); },
         {{"time", 1}, {"answers", json::array()}}},
        {"results", [](const json& b) { return status_of(royale_results(b)); },
         {{"time", 1}, {"place", 1}, {"userId", 1}, {"results", json::array()}}},
        {"report_score", [](const json& b) { return status_of(royale_score(b)); },
         {{"place", 2}, {"message", {{"text", "Brawo"}}}}},
        {"word_meaning", [](const json& b) { return status_of(royale_meaning(b)); }, {{"word", "kot"}}},
        {"rank", [](const json& b) { return status_of(royale_rank(b, "42")); }, {{"totalCount", 0}}},
    }, "unknown");
}

TEST_F(RoyaleClient, FailuresPrintTheErrorBlockAndOtherStatusesTheirLines) {
    http.respond("GET", url("ranking?period=1"), transport_failure("Could not connect"));
    royale->getRank();
    run_ms(50);
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0].message, "Network error");
    std::vector<std::string> block = {"ACCOUNT API ERROR", "Endpoint: rank", "Message: Network error",
                                      "Response: Could not connect"};
    // The whole console is compared, so the block must have exactly these four lines in this order
    // and nothing else may be printed.
    EXPECT_EQ(console, block);

    console.clear();
    // A 401 is an answer from the server and not a failure: it prints two plain lines without the
    // error block, and the event carries the code but no decoded data.
    http.respond("GET", url("ranking?period=2"), answer(401, "token expired"));
    royale->getRank(2);
    run_ms(50);
    ASSERT_EQ(events.size(), 2u);
    EXPECT_EQ(events[1].code, 401);
    EXPECT_FALSE(typed[1].result);
    EXPECT_EQ(console, (std::vector<std::string>{"Response status: 401", "Response: token expired"}));
}

}  // namespace
}  // namespace wz::app
