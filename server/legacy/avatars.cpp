/*
 * Takes a player's picture from upload to public address. An upload first passes admit, which
 * reads only its size and header and hands out the player's slot, then store, which decodes it,
 * writes a new PNG and points the player at it. serve reads these files back by name, and the
 * default picture comes from memory.
 */
#include "server/legacy/avatars.h"

#include <filesystem>

#include <nlohmann/json.hpp>

#include "common/files.h"
#include "server/core/auth/tokens.h"
#include "server/core/log.h"
#include "server/legacy/pictures.h"
#include "server/legacy/refusals.h"

namespace wz::legacy {

namespace {

using nlohmann::json;
using wz::server::Response;

// Accepts exactly 32 lowercase hex digits and ".png", the form store gives its files. Slashes and
// further dots cannot pass, so a requested name cannot lead out of the avatars directory.
bool is_avatar_file_name(std::string_view name) {
    if (name.size() != 36 || name.substr(32) != ".png") return false;
    for (char c : name.substr(0, 32))
        if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'))) return false;
    return true;
}

}  // namespace

Avatars::Avatars(const LegacySettings& settings, LegacyStore& store) : s_(settings), store_(store) {
    auto avatar = encode_png(draw_default_avatar());
    if (avatar.ok()) default_avatar_ = avatar.value();
}

std::string Avatars::url_of(const std::string& stored) const {
    return s_.public_url + "/avatars/" + (stored.empty() ? std::string("default.png") : stored);
}

std::variant<PlayerSlots::Claim, Response> Avatars::admit(std::int64_t player_id, std::string_view picture) {
    if (picture.size() > s_.avatar_max_bytes) return Response::error(413, "picture is too large");
    auto size = picture_size(picture);
    if (!size.ok()) return bad_request(size.error().message);
    if (!fits_avatar(size.value())) {
        auto side = std::to_string(kAvatarSide);
        return Response::error(413, "picture is larger than " + side + " x " + side);
    }
    // The slot is taken last, after all the checks, so a refused picture never holds it.
    auto claim = uploads_.claim(player_id);
    if (!claim) return Response::error(429, "an upload of this player is in progress");
    return claim;
}

Response Avatars::store(std::int64_t player_id, std::string_view picture) {
    auto png = avatar_from_upload(picture);
    if (!png.ok()) return bad_request(png.error().message);
    auto player = store_.find_by_id(player_id);
    if (!player.ok()) return storage_failure();
    if (!player.value()) return unauthorized();
    // Each upload gets a new name, so its address changes too and a copy cached for a day under
    // the old address is not shown in its place.
    std::string name = wz::server::random_token_hex(16) + ".png";
    std::error_code ec;
    std::filesystem::create_directories(s_.avatars_dir, ec);
    if (auto written = wz::files::write_atomically(s_.avatars_dir / name, png.value()); !written.ok()) {
        wz::server::log_line("avatar not stored: " + written.error().message);
        return storage_failure();
    }
    // The file is written before the player points to it, and the old one is removed only
    // afterwards, so a failure in between leaves the old avatar working. If the update fails, the
    // new file is taken away again.
    if (auto set = store_.set_avatar(player_id, name); !set.ok()) {
        std::filesystem::remove(s_.avatars_dir / name, ec);
        return storage_failure();
    }
    if (!player.value()->avatar.empty()) std::filesystem::remove(s_.avatars_dir / player.value()->avatar, ec);
    return Response::json(200, json{{"AvatarL", url_of(name)}});
}

Response Avatars::serve(std::string_view name) const {
    Response r;
    r.content_type = "image/png";
    r.headers.emplace_back("Cache-Control", "public, max-age=86400");
    // Checked first because "default.png" does not have the form required below.
    if (name == "default.png") {
        r.body = default_avatar_;
        return r;
    }
    if (!is_avatar_file_name(name)) return Response::error(404, "no such avatar");
    auto bytes = wz::files::read(s_.avatars_dir / std::string(name));
    if (!bytes.ok()) return Response::error(404, "no such avatar");
    r.body = std::move(bytes).value();
    return r;
}

void Avatars::remove(const std::string& stored) {
    // An empty name would make the path the avatars directory itself.
    if (stored.empty()) return;
    std::error_code ec;
    std::filesystem::remove(s_.avatars_dir / stored, ec);
}

}  // namespace wz::legacy
