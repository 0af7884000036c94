#pragma once
// Room codes: the public room is the empty string; a private room is any six
// characters of a-z and 0-9.
#include <optional>
#include <string>
#include <string_view>

#include "common/result.h"

namespace wz::legacy {

// `room_id` absent → public room; present → must be a valid code.
wz::Result<std::string> parse_room(const std::optional<std::string>& room_id);

}  // namespace wz::legacy
