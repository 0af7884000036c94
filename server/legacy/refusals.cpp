/*
 * Builds the fixed 401 and 503 answers and a 400 whose message is the caller's, all through
 * Response::error.
 */
#include "server/legacy/refusals.h"

namespace wz::legacy {

using wz::server::Response;

Response bad_request(std::string_view message) { return Response::error(400, message); }
Response unauthorized() { return Response::error(401, "access_token missing, unknown or expired"); }
Response storage_failure() { return Response::error(503, "storage unavailable, try again"); }

}  // namespace wz::legacy
