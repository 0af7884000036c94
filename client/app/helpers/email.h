#pragma once
// `email`: the check an e-mail address passes before it is sent to the
// server, and the trimming applied before the check. The reasons are for
// logs and tests; no screen shows them.
#include <string>
#include <string_view>

#include "common/result.h"

namespace wz::app::email {

// Rules in this order, the first that fails giving the reason: not empty; no
// white space; at most 254 bytes; exactly one "@", neither first nor last;
// the local part does not begin or end with "." and holds only ASCII
// letters, digits and ".+-_"; the domain does not begin or end with ".",
// holds a "." and only ASCII letters, digits and ".+-".
wz::Status validate(std::string_view text);

// White space removed at both ends; white space only gives "".
std::string trim(std::string_view text);

}  // namespace wz::app::email
