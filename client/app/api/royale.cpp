/*
 * Sends the royale game's requests with a bearer token and turns the JSON answers into events for
 * one listener. Methods that expect an event go through send, which numbers the call per endpoint,
 * chooses the function that checks and reshapes the answer, and drops the answer if a newer call
 * exists. Two values in the shared Core link the calls: a board answer stores the board id that
 * votes need, and a score answer stores the place that the next score report sends back. getBoard
 * clears both, so it belongs at the start of a round, before votes and reports.
 */
#include "client/app/api/royale.h"

#include "client/app/api/hedgedRequest.h"
#include "client/app/api/requestEncoding.h"
#include "client/app/helpers/settings.h"
#include "client/engine/console.h"
#include "client/engine/engine.h"

namespace wz::app {

using nlohmann::json;

// Shared with callbacks by weak_ptr: an answer that finds it gone does nothing.
struct Royale::Core {
    ApiListener listener;
    // The newest call number per endpoint. The first call gets 1; an answer whose number differs
    // from the entry is dropped before it can change the fields below.
    std::map<std::string, std::uint64_t> generation;
    // Empty while no board is known; vote then sends nothing.
    std::string board_id;
    // 0 while no place is known; reportScore then leaves out "prevPlace".
    long long previous_place = 0;
};

namespace {

std::string at(const std::string& path, std::size_t i) { return path + "[" + std::to_string(i) + "]"; }

// An optional text: absent or null reads as empty, any other type is an error.
wz::Result<std::string> optional_text(const json& obj, const std::string& key, const std::string& path) {
    // A number in this field, for example, gives "results[2].longest: expected a text".
    auto it = obj.find(key);
    if (it == obj.end() || it->is_null()) return std::string();
    if (!it->is_string()) return wz::Error{path + "." + key + ": expected a text"};
    return it->get<std::string>();
}

// An event may lack a message or response; these print as empty, so the block always has four
// lines.
void print_failure(const ApiEvent& e) {
    engine::console_line("ACCOUNT API ERROR");
    engine::console_line("Endpoint: " + e.endpoint);
    engine::console_line("Message: " + e.message.value_or(""));
    engine::console_line("Response: " + e.response.value_or(""));
}

}  // namespace

wz::Result<json> royale_status_data(const json& body) {
    auto players = json_integer(body, "players");
    if (!players.ok()) return players.error();
    auto time = json_integer(body, "time");
    if (!time.ok()) return time.error();
    return json{{"players", players.value()}, {"time", time.value()}};
}

// Checks the letters by count and type, then copies the array as it is. The hash entries are
// rebuilt one by one, so only "hash" and "points" of each reach the listener.
wz::Result<json> royale_board_data(const json& body) {
    auto board_id = json_id(body, "boardId");
    if (!board_id.ok()) return board_id.error();
    auto letters = json_array(body, "letters");
    if (!letters.ok()) return letters.error();
    if (letters.value()->size() != 16)
        return wz::Error{"letters: expected 16 texts, got " + std::to_string(letters.value()->size())};
    for (std::size_t i = 0; i < 16; ++i)
        if (!(*letters.value())[i].is_string()) return wz::Error{at("letters", i) + ": expected a text"};
    auto points = json_integer(body, "points");
    if (!points.ok()) return points.error();
    auto time = json_integer(body, "time");
    if (!time.ok()) return time.error();
    auto high = json_number(body, "highScore");
    if (!high.ok()) return high.error();
    auto hashs = json_array(body, "hashs");
    if (!hashs.ok()) return hashs.error();
    json list = json::array();
    for (std::size_t i = 0; i < hashs.value()->size(); ++i) {
        const json& h = (*hashs.value())[i];
        auto hash = json_text(h, "hash", at("hashs", i));
        if (!hash.ok()) return hash.error();
        auto pts = json_integer(h, "points", at("hashs", i));
        if (!pts.ok()) return pts.error();
        list.push_back({{"hash", hash.value()}, {"points", pts.value()}});
    }
    return json{{"board_id", board_id.value()},
                {"letters", *letters.value()},
                {"points", points.value()},
                {"time", time.value()},
                {"highScore", high.value()},
                {"hashs", list}};
}

// Unlike the Classic answers, each word keeps its "found" flag. It must be a real JSON boolean: 1
// or "true" fails the whole answer.
wz::Result<json> royale_answers_data(const json& body) {
    auto time = json_integer(body, "time");
    if (!time.ok()) return time.error();
    auto answers = json_array(body, "answers");
    if (!answers.ok()) return answers.error();
    json words = json::array();
    for (std::size_t i = 0; i < answers.value()->size(); ++i) {
        const json& a = (*answers.value())[i];
        auto word = json_text(a, "word", at("answers", i));
        if (!word.ok()) return word.error();
        auto found = json_field(a, "found", at("answers", i));
        if (!found.ok()) return found.error();
        if (!found.value()->is_boolean()) return wz::Error{at("answers", i) + ".found: expected true or false"};
        words.push_back({{"word", word.value()}, {"found", found.value()->get<bool>()}});
    }
    return json{{"time", time.value()}, {"words", words}};
}

// Lists the players who scored, plus the player asking, whatever their score. Say the list holds A
// with 30 points, B with 0 and the player with 0: B is left out, the rows carry places 1 and 3,
// "players" is 2 and "place" becomes 3.
wz::Result<json> royale_results_data(const json& body) {
    auto time = json_integer(body, "time");
    if (!time.ok()) return time.error();
    auto user_id = json_id(body, "userId");
    if (!user_id.ok()) return user_id.error();
    auto place = json_integer(body, "place");
    if (!place.ok()) return place.error();
    auto results = json_array(body, "results");
    if (!results.ok()) return results.error();
    // Starts as the server's place and stays so if the player scored or is not in the list.
    long long my_place = place.value();
    json rows = json::array();
    for (std::size_t i = 0; i < results.value()->size(); ++i) {
        const json& r = (*results.value())[i];
        const std::string path = at("results", i);
        auto id = json_id(r, "userId", path);
        if (!id.ok()) return id.error();
        auto points = json_number(r, "points", path);
        if (!points.ok()) return points.error();
        auto user = json_text(r, "user", path);
        if (!user.ok()) return user.error();
        auto avatar = json_text(r, "avatar", path);
        if (!avatar.ok()) return avatar.error();
        auto longest = optional_text(r, "longest", path);
        if (!longest.ok()) return longest.error();
        const bool mine = id.value() == user_id.value();
        // Skipping comes after the field checks, so a faulty entry fails the answer even if it
        // would not be shown.
        if (!mine && !(points.value() > 0)) continue;
        // Taken from the full list, not from the rows kept so far, so places can have gaps after a
        // skipped player.
        const long long position = static_cast<long long>(i) + 1;
        // A player who scored nothing is not ranked by the server; show them where they stand in the list.
        if (mine && points.value() == 0) my_place = position;
        rows.push_back({{"place", position},
                        {"user_id", id.value()},
                        {"user", user.value()},
                        {"avatar", avatar.value()},
                        {"points", points.value()},
                        {"longest", longest.value()}});
    }
    // "players" counts the rows kept, so it can be smaller than the server's list.
    return json{{"time", time.value()},
                {"user_id", user_id.value()},
                {"place", my_place},
                {"players", rows.size()},
                {"results", rows}};
}

wz::Result<json> royale_score_data(const json& body) {
    auto place = json_integer(body, "place");
    if (!place.ok()) return place.error();
    auto message = json_field(body, "message");
    if (!message.ok()) return message.error();
    auto text = json_text(*message.value(), "text", "message");
    if (!text.ok()) return text.error();
    // The inner double braces make "message" an object with the one field "text", the same nesting
    // as in the answer.
    return json{{"place", place.value()}, {"message", {{"text", text.value()}}}};
}

// A word without meanings is a valid answer: an absent or null list gives an empty array, while
// another type or a non-text element is an error.
wz::Result<json> royale_meaning_data(const json& body) {
    auto word = json_text(body, "word");
    if (!word.ok()) return word.error();
    json meanings = json::array();
    auto it = body.find("meanings");
    if (it != body.end() && !it->is_null()) {
        if (!it->is_array()) return wz::Error{"meanings: expected an array"};
        for (std::size_t i = 0; i < it->size(); ++i) {
            if (!(*it)[i].is_string()) return wz::Error{at("meanings", i) + ": expected a text"};
            meanings.push_back((*it)[i]);
        }
    }
    return json{{"word", word.value()}, {"meanings", meanings}};
}

// The answer does not mark the player's row, so their place is found by comparing ids with
// `user_id`. If absent or null, "items" gives no rows, but "totalCount" is still required.
wz::Result<json> royale_rank_data(const json& body, const std::string& user_id) {
    auto total = json_integer(body, "totalCount");
    if (!total.ok()) return total.error();
    json rows = json::array();
    // Stays 0 when the player is not among the items; a match at items[4] makes it 5.
    long long my_place = 0;
    auto it = body.find("items");
    if (it != body.end() && !it->is_null()) {
        if (!it->is_array()) return wz::Error{"items: expected an array"};
        for (std::size_t i = 0; i < it->size(); ++i) {
            const json& item = (*it)[i];
            const std::string path = at("items", i);
            auto id = json_id(item, "id", path);
            if (!id.ok()) return id.error();
            auto user = json_text(item, "displayName", path);
            if (!user.ok()) return user.error();
            auto avatar = json_text(item, "avatar", path);
            if (!avatar.ok()) return avatar.error();
            auto points = json_number(item, "points", path);
            if (!points.ok()) return points.error();
            const long long position = static_cast<long long>(i) + 1;
            // The empty check keeps a session without a user id from matching an item whose id is
            // empty.
            if (!user_id.empty() && id.value() == user_id) my_place = position;
            rows.push_back({{"place", position},
                            {"user_id", id.value()},
                            {"user", user.value()},
                            {"avatar", avatar.value()},
                            {"points", points.value()}});
        }
    }
    return json{{"user_id", user_id}, {"total", total.value()}, {"place", my_place}, {"results", rows}};
}

// http, engine and session are held by reference and must outlive the client.
Royale::Royale(platform::HttpClient& http, engine::Engine& engine, SessionSection& session, std::string base_url)
    : http_(http), engine_(engine), session_(session), base_url_(std::move(base_url)),
      core_(std::make_shared<Core>()) {}

Royale::~Royale() = default;

// Answers still to come use the new listener, because it is read on arrival.
void Royale::setEventListener(ApiListener listener) { core_->listener = std::move(listener); }

// Refers to the stored text itself, which getBoard clears and a later board answer refills. Copy
// it to keep the id beyond that.
const std::string& Royale::currentBoardId() const { return core_->board_id; }
long long Royale::previousPlace() const { return core_->previous_place; }

// Reads the token on each call, so a renewed one is used by the next request. Without a token the
// header is still sent, with nothing after "Bearer ".
platform::HttpRequest Royale::request(std::string method, const std::string& path_and_query) const {
    platform::HttpRequest r;
    r.method = std::move(method);
    // The paths in this client have no leading "/", so the base address must end with one, unlike
    // that of the Classic client.
    r.url = base_url_ + path_and_query;
    r.headers.emplace_back("Authorization", "Bearer " + session_.getString("token_jwt").value_or(""));
    return r;
}

void Royale::getStatus() { send("status", request("GET", "game/status"), true); }

// Resets before sending: until the new board's answer is in, votes are ignored and a score report
// does not carry the last round's place.
void Royale::getBoard() {
    core_->board_id.clear();
    core_->previous_place = 0;
    send("board", request("GET", "game/joinplayer"), true);
}

void Royale::postAnswers(const std::vector<std::string>& words) {
    auto r = request("POST", "game/answers");
    r.headers.emplace_back("Content-Type", "application/json");
    // Starting from an explicit array makes an empty word list go out as "[]" rather than "null".
    json list = json::array();
    for (const auto& w : words) list.push_back(w);
    // Replacement keeps a word with a broken byte from making dump() throw.
    r.body = list.dump(-1, ' ', false, json::error_handler_t::replace);
    send("answers", std::move(r), true);
}

void Royale::getResults() { send("results", request("GET", "game/results"), true); }

// Each report builds on the answer to the one before. The first sends only the points; if its
// answer gives place 5, the next adds "prevPlace" 5.
void Royale::reportScore(long long points) {
    auto r = request("PATCH", "game/reportpoints");
    r.headers.emplace_back("Content-Type", "application/json");
    json body{{"points", points}};
    if (core_->previous_place > 0) body["prevPlace"] = core_->previous_place;
    r.body = body.dump();
    send("report_score", std::move(r), false);
}

// form_body encodes the word, so a space in it arrives as "%20" and "&" cannot start a second
// parameter.
void Royale::getWordMeaning(const std::string& word) {
    send("word_meaning", request("GET", "dictionary?" + form_body({{"word", word}})), false);
    engine::console_line("Word meaning request sent for word: " + word);
}

// Goes straight to the HTTP client, past send: no call number, no event, and two quick votes are
// both sent.
void Royale::vote(const char* direction) {
    // Without this check the path would lack the id and read "board//upvote". The id is encoded
    // below because it forms one path segment; a "/" in it becomes "%2F".
    if (core_->board_id.empty()) return;
    // The answer says only whether the vote counted; nobody is told.
    http_.send(request("PATCH", "board/" + percent_encode(core_->board_id) + "/" + direction),
               [](const platform::HttpResponse&) {});
}

void Royale::voteUp() { vote("upvote"); }
void Royale::voteDown() { vote("downvote"); }

// Falls back to period 1 for a value outside 1 to 3, so 0 and 4 both ask for period 1.
void Royale::getRank(int period) {
    if (period < 1 || period > 3) period = 1;
    send("rank", request("GET", "ranking?period=" + std::to_string(period)), false);
}

// Expects a finished request, with headers and body set. Its endpoint names must match the
// branches below, since an unlisted one is read as a ranking.
void Royale::send(const std::string& endpoint, platform::HttpRequest request, bool hedged) {
    const std::uint64_t generation = ++core_->generation[endpoint];
    DataBuilder build;
    if (endpoint == "status") build = royale_status_data;
    else if (endpoint == "board") build = royale_board_data;
    else if (endpoint == "answers") build = royale_answers_data;
    else if (endpoint == "results") build = royale_results_data;
    else if (endpoint == "report_score") build = royale_score_data;
    else if (endpoint == "word_meaning") build = royale_meaning_data;
    else {
        // Fixed when the request is made: the ranking marks the user who asked, even if the
        // session changes before the answer.
        const std::string user_id = session_.getString("user_id").value_or("");
        build = [user_id](const json& body) { return royale_rank_data(body, user_id); };
    }

    std::weak_ptr<Core> weak = core_;
    HttpDone done = [weak, endpoint, generation, build](const platform::HttpResponse& r) {
        auto core = weak.lock();
        // Must stay ahead of the updates below, or the answer to an outdated getBoard could
        // replace the id of the newer board.
        if (!core || core->generation[endpoint] != generation) return;
        ApiEvent event = answer_to_event(endpoint, r, build);
        // Only an event without error and with code 200 changes the stored id or place; in the
        // other cases the details go to the console and the old values stay.
        if (event.isError) {
            print_failure(event);
        } else if (event.code != 200) {
            engine::console_line("Response status: " + std::to_string(*event.code));
            engine::console_line("Response: " + r.body);
        } else if (endpoint == "board") {
            // Stored before the listener is called, so the listener can already vote or read
            // currentBoardId.
            core->board_id = (*event.data)["board_id"].get<std::string>();
        } else if (endpoint == "report_score") {
            core->previous_place = (*event.data)["place"].get<long long>();
        }
        // Copied because the listener may set another listener or destroy the client while it
        // runs.
        ApiListener listener = core->listener;
        if (listener) listener(event);
    };
    if (hedged) {
        // Lets send_hedged ask whether the client still exists and no newer call has taken over.
        auto current = [weak, endpoint, generation] {
            auto core = weak.lock();
            return core && core->generation[endpoint] == generation;
        };
        send_hedged(http_, engine_, std::move(request), core_, std::move(done), kHedgeDelayMs, current);
    } else {
        http_.send(std::move(request), std::move(done));
    }
}

}  // namespace wz::app
