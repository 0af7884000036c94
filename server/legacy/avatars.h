#pragma once
// Players' avatars: an upload checked from its header, decoded and stored as a
// PNG we wrote ourselves under the avatars directory, served from there, and
// the drawn default for a player who never uploaded one.
#include <cstdint>
#include <string>
#include <string_view>
#include <variant>

#include "server/core/http/response.h"
#include "server/legacy/player_slots.h"
#include "server/legacy/settings.h"
#include "server/legacy/store.h"

namespace wz::legacy {

class Avatars {
public:
    Avatars(const LegacySettings& settings, LegacyStore& store);

    // The address a profile or a table row shows; the default one for "".
    std::string url_of(const std::string& stored) const;

    // Checks what the header alone tells and takes the player's upload slot,
    // so a refused picture never takes a place in the pictures pool and one
    // player's uploads take one place at most. Hold the claim until store()
    // has run; otherwise the refusal to answer.
    std::variant<PlayerSlots::Claim, wz::server::Response> admit(std::int64_t player_id, std::string_view picture);
    // Blocking (decoding, fsync): run it on the pictures pool.
    wz::server::Response store(std::int64_t player_id, std::string_view picture);
    // GET /avatars/<name>
    wz::server::Response serve(std::string_view name) const;
    // The file of a deleted account; a failure leaves an unreachable file.
    void remove(const std::string& stored);

private:
    const LegacySettings& s_;
    LegacyStore& store_;
    PlayerSlots uploads_;
    std::string default_avatar_;
};

}  // namespace wz::legacy
