#pragma once
// The refusals every part of the legacy server gives alike, so a client sees
// one text per cause whichever route refused it.
#include <string_view>

#include "server/core/http/response.h"

namespace wz::legacy {

wz::server::Response bad_request(std::string_view message);
// A missing, unknown or expired access_token, or the account behind it gone.
wz::server::Response unauthorized();
// The storage layer has logged the cause; the client may try again.
wz::server::Response storage_failure();

}  // namespace wz::legacy
