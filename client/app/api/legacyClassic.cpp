/*
 * Talks to the legacy server about Classic rounds and the weekly ranking, and turns its JSON into
 * the records the scenes use. Each public call builds a request with the current session token and
 * hands it to the channel together with the decoder for that endpoint's answer. The decoders are
 * free functions without state: they check fields one after another and give the first error
 * instead of a partly filled record. Apart from the channel, the client keeps nothing between
 * calls.
 */
#include "client/app/api/legacyClassic.h"

#include "client/app/api/requestEncoding.h"
#include "client/app/helpers/settings.h"

namespace wz::app {

using nlohmann::json;

namespace {

// A ranking row from {Place, Rank, User: {Id, DisplayName, AvatarL}}.
wz::Result<ScoreRow> rank_row(const json& entry, const std::string& path) {
    // The path is passed along so that an error names the exact spot, and fields inside User are
    // reported under the path extended by ".User". The longest word stays empty, as a ranking has
    // none.
    WZ_TRY(place, json_integer(entry, "Place", path));
    WZ_TRY(points, json_number(entry, "Rank", path));
    WZ_TRY(user, json_field(entry, "User", path));
    const std::string upath = path + ".User";
    WZ_TRY(id, json_id(*user, "Id", upath));
    WZ_TRY(name, json_text(*user, "DisplayName", upath));
    WZ_TRY(avatar, json_text(*user, "AvatarL", upath));
    return ScoreRow{.place = place, .userId = id, .user = name, .avatar = avatar, .points = points, .longest = {}};
}

}  // namespace

// The switch has no default label, so a compiler that warns about unhandled enumerators points at
// a newly added endpoint; the return after it only serves values outside the enum.
std::string endpoint_name(ClassicEndpoint endpoint) {
    switch (endpoint) {
        case ClassicEndpoint::status: return "status";
        case ClassicEndpoint::board: return "board";
        case ClassicEndpoint::answers: return "answers";
        case ClassicEndpoint::results: return "results";
        case ClassicEndpoint::rank: return "rank";
    }
    return "rank";
}

wz::Result<ClassicStatus> classic_status(const json& body) {
    WZ_TRY(players, json_integer(body, "Players"));
    WZ_TRY(time, json_integer(body, "Time"));
    return ClassicStatus{.players = players, .timeMs = time};
}

wz::Result<ClassicBoard> classic_board(const json& body) {
    WZ_TRY(letters, json_texts(body, "Letters", 16));
    WZ_TRY(points, json_integer(body, "Points"));
    WZ_TRY(time, json_integer(body, "Time"));
    WZ_TRY(hashs, json_texts(body, "Hashs"));
    // The digests are plain texts here, wrapped as a JSON array because the shared record also has
    // to hold the royale's {hash, points} objects.
    return ClassicBoard{.letters = std::move(letters), .points = points, .timeMs = time, .digests = json(hashs)};
}

// One entry without a proper Word fails the whole answer, so a list that arrives is complete. An
// empty Answers array is valid and gives no words.
wz::Result<RoundAnswers> classic_answers(const json& body) {
    WZ_TRY(time, json_integer(body, "Time"));
    WZ_TRY(answers, json_array(body, "Answers"));
    RoundAnswers out{.timeMs = time, .words = {}};
    for (std::size_t i = 0; i < answers->size(); ++i) {
        WZ_TRY(word, json_text((*answers)[i], "Word", item_path("Answers", i)));
        out.words.push_back({.word = std::move(word), .found = std::nullopt});
    }
    return out;
}

wz::Result<RoundResults> classic_results(const json& body) {
    WZ_TRY(time, json_integer(body, "Time"));
    WZ_TRY(place, json_integer(body, "Place"));
    WZ_TRY(user_id, json_id(body, "UserId"));
    WZ_TRY(results, json_array(body, "Results"));
    RoundResults out{.timeMs = time, .place = place, .userId = user_id, .rows = {}};
    for (std::size_t i = 0; i < results->size(); ++i) {
        const json& r = (*results)[i];
        const std::string path = item_path("Results", i);
        WZ_TRY(id, json_id(r, "UserId", path));
        WZ_TRY(user, json_text(r, "User", path));
        WZ_TRY(avatar, json_text(r, "Avatar", path));
        WZ_TRY(points, json_number(r, "Points", path));
        WZ_TRY(longest, json_text(r, "Longest", path));
        // Rows carry no place of their own in the answer; it is counted from the order, so the
        // first row gets 1. The player's place above is the server's own figure and is not
        // compared with these.
        out.rows.push_back({.place = static_cast<std::int64_t>(i) + 1,
                            .userId = id,
                            .user = user,
                            .avatar = avatar,
                            .points = points,
                            .longest = longest});
    }
    return out;
}

// Lists the ranking rows in the server's order, then decides from Me whether the player is ranked.
// Me has to decode even for an unranked player, whose Place of 0 leaves userId empty and adds no
// row.
wz::Result<ClassicRank> classic_rank(const json& body) {
    WZ_TRY(total, json_integer(body, "Total"));
    WZ_TRY(name, json_text(body, "Name"));
    WZ_TRY(rank, json_array(body, "Rank"));
    WZ_TRY(me, json_field(body, "Me"));
    ClassicRank out{.total = total, .name = name, .rows = {}, .userId = std::nullopt};
    for (std::size_t i = 0; i < rank->size(); ++i) {
        WZ_TRY(row, rank_row((*rank)[i], item_path("Rank", i)));
        out.rows.push_back(std::move(row));
    }
    WZ_TRY(mine, rank_row(*me, "Me"));
    if (mine.place > 0) {
        // Copied before the row may be moved away below. With 100 listed rows, a place of 7 counts
        // as already listed and adds nothing, while a place of 250 is appended as row 101.
        out.userId = mine.userId;
        // Ranked below the listed rows: the player still sees their own place.
        if (mine.place > static_cast<std::int64_t>(out.rows.size())) out.rows.push_back(std::move(mine));
    }
    return out;
}

LegacyClassic::LegacyClassic(platform::HttpClient& http, engine::Engine& engine, SessionSection& session,
                             std::string base_url)
    : session_(session), base_url_(std::move(base_url)), channel_(http, engine) {}

void LegacyClassic::setEventListener(ClassicListener listener) { channel_.setListener(std::move(listener)); }

void LegacyClassic::getStatus(const std::optional<std::string>& room) {
    channel_.send(ClassicEndpoint::status, request("GET", "/api/status", room), classic_status, true);
}

void LegacyClassic::getBoard(const std::optional<std::string>& room) {
    channel_.send(ClassicEndpoint::board, request("GET", "/api/board", room), classic_board, true);
}

void LegacyClassic::postAnswers(const std::vector<std::string>& words, const std::optional<std::string>& room) {
    std::string list;
    // Commas go between words only: "kot" and "las" give "kot,las", which form_body then encodes
    // as word_list=kot%2Clas. No words at all still send an empty word_list.
    for (std::size_t i = 0; i < words.size(); ++i) list += (i ? "," : "") + words[i];
    channel_.send(ClassicEndpoint::answers, request("POST", "/api/answers", room, form_body({{"word_list", list}})),
                  classic_answers, true);
}

void LegacyClassic::getResults(const std::optional<std::string>& room) {
    channel_.send(ClassicEndpoint::results, request("GET", "/api/results", room), classic_results, true);
}

// Takes no room, and the false sends it as one plain request, unlike the four round calls.
void LegacyClassic::getRank() {
    channel_.send(ClassicEndpoint::rank, request("GET", "/api/weekrank", std::nullopt), classic_rank, false);
}

platform::HttpRequest LegacyClassic::request(std::string method, const std::string& path,
                                             const std::optional<std::string>& room, std::string body) const {
    // Read now, not at construction: a token renewed since is used at once.
    FormFields query{{"access_token", session_.getString("token").value_or("")}};
    // Without a room the parameter is left out altogether, not sent empty.
    if (room) query.emplace_back("room_id", *room);
    platform::HttpRequest r;
    r.method = std::move(method);
    r.url = url_with_query(base_url_, path, query);
    // Only a POST gets the form header and the body; a body passed with another method is dropped.
    if (r.method == "POST") {
        r.headers.emplace_back("Content-Type", kFormContentType);
        r.body = std::move(body);
    }
    return r;
}

}  // namespace wz::app
