#pragma once
// wyrazomat-royale's set-up: reads config/royale.json, opens the dictionary,
// the thesaurus and D/royale.db, and registers the routes on the router.
//
// Every route wants "Authorization: Bearer <legacy NewToken>" (401 otherwise).
// Times are milliseconds left in the stage named; ids are numbers when the
// legacy ids are.
//   GET   /game/status       {"players", "time"}  time: left in the whole round
//   GET   /game/joinplayer   {"boardId", "letters"[16], "points", "time", "highScore",
//                             "hashs": [{"hash": md5(WORD + salt), "points"}]}
//   PATCH /game/reportpoints {"points"[, "prevPlace"]} -> {"place", "message": {"text"}}   409 outside play
//   POST  /game/answers      ["WORD", …] -> {"time", "answers": [{"word", "found"}]}, shortest first;
//                            the first post of a round counts, a repeat gets the same answer;
//                            answered when the posting window closes; 409 for a first post
//                            once the list is out and in the results stage
//   GET   /game/results      {"time", "userId", "place",
//                             "results": [{"userId", "user", "avatar", "points", "longest"}]}
//   GET   /dictionary?word=W {"word", "meanings": […]}
//   PATCH /board/<boardId>/upvote | /downvote   {"counted"}: false when the player had voted
//   GET   /ranking?period=1|2|3   {"totalCount", "items": [{"id", "displayName", "avatar", "points"}]}
// and, from the service core, GET /healthz and GET /metrics (gauge royale_players_in_round).
#include "common/result.h"
#include "server/core/http/router.h"
#include "server/core/http/service_main.h"

namespace wz::royale {

wz::Status setup_royale(wz::server::ServiceContext& context, wz::server::Router& router);

wz::server::ServiceDefinition royale_service();

}  // namespace wz::royale
