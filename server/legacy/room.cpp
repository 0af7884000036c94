/*
 * Checks a room code as sent: a present id of any length but six, zero included, is an error, and
 * upper case is refused, not folded.
 */
#include "server/legacy/room.h"

namespace wz::legacy {

wz::Result<std::string> parse_room(const std::optional<std::string>& room_id) {
    if (!room_id) return std::string();
    const std::string& code = *room_id;
    if (code.size() != 6) return wz::failure("room_id must be 6 characters of a-z and 0-9");
    for (char c : code) {
        bool ok = (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9');
        if (!ok) return wz::failure("room_id must be 6 characters of a-z and 0-9");
    }
    return code;
}

}  // namespace wz::legacy
