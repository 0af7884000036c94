#pragma once
// What the analytics intake accepts, and the line each event becomes.
//   track:  [{"event": text, "properties": {"token": text, …}}, …]
//   engage: [{"$token": text, "$distinct_id": text|number, "$set": {…}}, …]
// A body of another shape is malformed (400). A well-formed body for another
// project token is refused the way the service does it, with "0".
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "common/result.h"

namespace wz::providers {

struct IntakeResult {
    bool accepted = false;           // false: wrong project token, nothing stored
    std::vector<std::string> lines;  // one JSON text per event, token left out
};

wz::Result<IntakeResult> read_track_body(std::string_view body, std::string_view project_token,
                                         std::int64_t now_ms);
wz::Result<IntakeResult> read_engage_body(std::string_view body, std::string_view project_token,
                                          std::int64_t now_ms);

}  // namespace wz::providers
