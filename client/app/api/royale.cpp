/*
 * Runs the royale game's requests: status, joining a board, answers, results, score reports, word
 * meanings, votes and the ranking. Requests with a reported answer go through the channel, which
 * decodes it and also hands the event to keep. That is where the board id and the last reported
 * place are stored, for later votes and score reports to use. So getBoard has to be answered
 * before a vote can go out, and it also resets both values for the new round.
 */
#include "client/app/api/royale.h"

#include "client/app/api/requestEncoding.h"
#include "client/app/helpers/settings.h"
#include "client/engine/console.h"

namespace wz::app {

using nlohmann::json;

namespace {

// An optional text: absent or null reads as empty, any other type is an error.
wz::Result<std::string> optional_text(const json& obj, const std::string& key, const std::string& path) {
    // In nlohmann::json, find on a value that is not an object gives end(), so such a value also
    // reads as empty here.
    auto it = obj.find(key);
    if (it == obj.end() || it->is_null()) return std::string();
    if (!it->is_string()) return wz::Error{path + "." + key + ": expected a text"};
    return it->get<std::string>();
}

// An optional array: absent or null reads as empty.
wz::Result<const json*> optional_array(const json& obj, const std::string& key) {
    // Static because its address is returned. In the other case the pointer leads into obj, so the
    // decoded body must outlive its use.
    static const json empty = json::array();
    auto it = obj.find(key);
    if (it == obj.end() || it->is_null()) return &empty;
    if (!it->is_array()) return wz::Error{key + ": expected an array"};
    return &*it;
}

void print_failure(const ApiEvent& e) {
    engine::console_line("ACCOUNT API ERROR");
    engine::console_line("Endpoint: " + e.endpoint);
    engine::console_line("Message: " + e.message.value_or(""));
    engine::console_line("Response: " + e.response.value_or(""));
}

}  // namespace

// The names are part of what gets reported and do not always match the enumerators: reportScore is
// "report_score".
std::string endpoint_name(RoyaleEndpoint endpoint) {
    switch (endpoint) {
        case RoyaleEndpoint::status: return "status";
        case RoyaleEndpoint::board: return "board";
        case RoyaleEndpoint::answers: return "answers";
        case RoyaleEndpoint::results: return "results";
        case RoyaleEndpoint::reportScore: return "report_score";
        case RoyaleEndpoint::word_meaning: return "word_meaning";
        case RoyaleEndpoint::rank: return "rank";
    }
    return "rank";
}

wz::Result<ServerStatus> royale_status(const json& body) {
    WZ_TRY(players, json_integer(body, "players"));
    WZ_TRY(time, json_integer(body, "time"));
    return ServerStatus{.players = players, .timeMs = time};
}

// Every field is decoded before the record is filled, so a bad digest near the end leaves no
// half-built board.
wz::Result<RoyaleBoard> royale_board(const json& body) {
    WZ_TRY(board_id, json_id(body, "boardId"));
    WZ_TRY(letters, json_texts(body, "letters", 16));
    WZ_TRY(points, json_integer(body, "points"));
    WZ_TRY(time, json_integer(body, "time"));
    WZ_TRY(high, json_number(body, "highScore"));
    WZ_TRY(hashs, json_array(body, "hashs"));
    // Each digest is rebuilt from its two checked fields, so further fields from the server are
    // dropped and later readers can rely on the shape.
    json digests = json::array();
    for (std::size_t i = 0; i < hashs->size(); ++i) {
        const json& h = (*hashs)[i];
        WZ_TRY(hash, json_text(h, "hash", item_path("hashs", i)));
        WZ_TRY(pts, json_integer(h, "points", item_path("hashs", i)));
        digests.push_back({{"hash", hash}, {"points", pts}});
    }
    RoyaleBoard board;
    board.letters = std::move(letters);
    board.points = points;
    board.timeMs = time;
    board.digests = std::move(digests);
    board.boardId = board_id;
    board.highScore = high;
    return board;
}

wz::Result<RoundAnswers> royale_answers(const json& body) {
    WZ_TRY(time, json_integer(body, "time"));
    WZ_TRY(answers, json_array(body, "answers"));
    RoundAnswers out{.timeMs = time, .words = {}};
    for (std::size_t i = 0; i < answers->size(); ++i) {
        const json& a = (*answers)[i];
        WZ_TRY(word, json_text(a, "word", item_path("answers", i)));
        WZ_TRY(found, json_field(a, "found", item_path("answers", i)));
        // Checked first because get<bool>() throws on any other type, while the decoders answer
        // with an error.
        if (!found->is_boolean()) return wz::Error{item_path("answers", i) + ".found: expected true or false"};
        out.words.push_back({.word = std::move(word), .found = found->get<bool>()});
    }
    return out;
}

// Keeps the rows that scored, plus the player's own whatever its points, and numbers them by their
// position in the server's list.
wz::Result<RoundResults> royale_results(const json& body) {
    WZ_TRY(time, json_integer(body, "time"));
    WZ_TRY(user_id, json_id(body, "userId"));
    WZ_TRY(place, json_integer(body, "place"));
    WZ_TRY(results, json_array(body, "results"));
    RoundResults out{.timeMs = time, .place = place, .userId = user_id, .rows = {}};
    for (std::size_t i = 0; i < results->size(); ++i) {
        const json& r = (*results)[i];
        const std::string path = item_path("results", i);
        WZ_TRY(id, json_id(r, "userId", path));
        WZ_TRY(points, json_number(r, "points", path));
        WZ_TRY(user, json_text(r, "user", path));
        WZ_TRY(avatar, json_text(r, "avatar", path));
        WZ_TRY(longest, optional_text(r, "longest", path));
        const bool mine = id == user_id;
        // Position is counted over the full list, so skipped rows leave gaps. With points 9, 0, 0
        // and the player third, the rows kept have places 1 and 3, and the player's place becomes
        // 3.
        if (!mine && !(points > 0)) continue;
        const std::int64_t position = static_cast<std::int64_t>(i) + 1;
        // A player who scored nothing is not ranked by the server; show them where they stand in the list.
        if (mine && points == 0) out.place = position;
        out.rows.push_back(
            {.place = position, .userId = id, .user = user, .avatar = avatar, .points = points, .longest = longest});
    }
    return out;
}

wz::Result<RoyaleScore> royale_score(const json& body) {
    WZ_TRY(place, json_integer(body, "place"));
    WZ_TRY(message, json_field(body, "message"));
    WZ_TRY(text, json_text(*message, "text", "message"));
    return RoyaleScore{.place = place, .message = text};
}

// A word without meanings is a valid answer with an empty list; a list holding anything but texts
// is an error.
wz::Result<WordMeaning> royale_meaning(const json& body) {
    WZ_TRY(word, json_text(body, "word"));
    WZ_TRY(meanings, optional_array(body, "meanings"));
    WordMeaning out{.word = word, .meanings = {}};
    for (std::size_t i = 0; i < meanings->size(); ++i) {
        if (!(*meanings)[i].is_string()) return wz::Error{item_path("meanings", i) + ": expected a text"};
        out.meanings.push_back((*meanings)[i].get<std::string>());
    }
    return out;
}

// The answer does not mark the player, so the caller passes the id to look for. Place stays 0 when
// the id is empty or not among the items, and no extra row is added then.
wz::Result<RoyaleRank> royale_rank(const json& body, const std::string& user_id) {
    WZ_TRY(total, json_integer(body, "totalCount"));
    WZ_TRY(items, optional_array(body, "items"));
    RoyaleRank out{.userId = user_id, .total = total, .place = 0, .rows = {}};
    for (std::size_t i = 0; i < items->size(); ++i) {
        const json& item = (*items)[i];
        const std::string path = item_path("items", i);
        WZ_TRY(id, json_id(item, "id", path));
        WZ_TRY(user, json_text(item, "displayName", path));
        WZ_TRY(avatar, json_text(item, "avatar", path));
        WZ_TRY(points, json_number(item, "points", path));
        const std::int64_t position = static_cast<std::int64_t>(i) + 1;
        if (!user_id.empty() && id == user_id) out.place = position;
        out.rows.push_back(
            {.place = position, .userId = id, .user = user, .avatar = avatar, .points = points, .longest = {}});
    }
    return out;
}

// The channel's hook captures this, so the object must stay at its address for as long as the
// channel can deliver.
Royale::Royale(platform::HttpClient& http, engine::Engine& engine, SessionSection& session, std::string base_url)
    : http_(http), session_(session), base_url_(std::move(base_url)),
      channel_(http, engine, [this](const RoyaleEvent& e, const platform::HttpResponse& r) { keep(e, r); }) {}

void Royale::setEventListener(RoyaleListener listener) { channel_.setListener(std::move(listener)); }

// The paths used here have no leading slash, so base_url_ has to end with one. The token is read
// for each request, which lets a renewed one take effect at the next call; without one the header
// is just "Bearer ".
platform::HttpRequest Royale::request(std::string method, const std::string& path_and_query) const {
    platform::HttpRequest r;
    r.method = std::move(method);
    r.url = base_url_ + path_and_query;
    r.headers.emplace_back("Authorization", "Bearer " + session_.getString("token_jwt").value_or(""));
    return r;
}

// Sees each event along with the raw response and changes state only on a 200 that decoded. An
// event that is not an error must carry a code, since it is dereferenced for printing.
void Royale::keep(const RoyaleEvent& event, const platform::HttpResponse& r) {
    if (event.isError) {
        print_failure(event);
    } else if (event.code != 200) {
        engine::console_line("Response status: " + std::to_string(*event.code));
        engine::console_line("Response: " + r.body);
    } else if (auto* board = event.as<RoyaleBoard>()) {
        board_id_ = board->boardId;
    } else if (auto* score = event.as<RoyaleScore>()) {
        previous_place_ = score->place;
    }
}

void Royale::getStatus() { channel_.send(RoyaleEndpoint::status, request("GET", "game/status"), royale_status, true); }

// Both values are cleared before the request goes out. Until the new board arrives votes do
// nothing instead of reaching the previous board, and the first score report does not carry the
// last round's place.
void Royale::getBoard() {
    board_id_.clear();
    previous_place_ = 0;
    channel_.send(RoyaleEndpoint::board, request("GET", "game/joinplayer"), royale_board, true);
}

// Sends a bare JSON array such as ["kot","las"], in the order given; an empty list becomes [].
void Royale::postAnswers(const std::vector<std::string>& words) {
    auto r = request("POST", "game/answers");
    r.headers.emplace_back("Content-Type", "application/json");
    json list = json::array();
    for (const auto& w : words) list.push_back(w);
    // Replacement keeps a word with a broken byte from making dump() throw.
    r.body = list.dump(-1, ' ', false, json::error_handler_t::replace);
    channel_.send(RoyaleEndpoint::answers, std::move(r), royale_answers, true);
}

void Royale::getResults() {
    channel_.send(RoyaleEndpoint::results, request("GET", "game/results"), royale_results, true);
}

// Each answer's place goes out with the next report: 12 points send {"points":12}, and if the
// answer says place 40, the next report of 18 sends {"points":18,"prevPlace":40}.
void Royale::reportScore(long long points) {
    auto r = request("PATCH", "game/reportpoints");
    r.headers.emplace_back("Content-Type", "application/json");
    json body{{"points", points}};
    // Zero means no place is known yet in this round, and the field is then left out.
    if (previous_place_ > 0) body["prevPlace"] = previous_place_;
    r.body = body.dump();
    channel_.send(RoyaleEndpoint::reportScore, std::move(r), royale_score, false);
}

// The word is encoded as UTF-8 bytes, so "żółw" goes out as word=%C5%BC%C3%B3%C5%82w.
void Royale::getWordMeaning(const std::string& word) {
    channel_.send(RoyaleEndpoint::word_meaning, request("GET", "dictionary?" + form_body({{"word", word}})),
                  royale_meaning, false);
    engine::console_line("Word meaning request sent for word: " + word);
}

// Goes straight to the HTTP client instead of the channel, so no event results. Encoding the id
// keeps it one path segment: "a/b" would give board/a%2Fb/upvote.
void Royale::vote(const char* direction) {
    if (board_id_.empty()) return;
    // The answer says only whether the vote counted; nobody is told.
    http_.send(request("PATCH", "board/" + percent_encode(board_id_) + "/" + direction),
               [](const platform::HttpResponse&) {});
}

void Royale::voteUp() { vote("upvote"); }
void Royale::voteDown() { vote("downvote"); }

// Periods run from 1 to 3, and anything else, such as 0 or 4, falls back to 1.
void Royale::getRank(int period) {
    if (period < 1 || period > 3) period = 1;
    // Copied into the decoder at sending time, so the rows are matched against the player who
    // asked even if the session changes before the answer.
    const std::string user_id = session_.getString("user_id").value_or("");
    channel_.send(RoyaleEndpoint::rank, request("GET", "ranking?period=" + std::to_string(period)),
                  [user_id](const json& body) { return royale_rank(body, user_id); }, false);
}

}  // namespace wz::app
