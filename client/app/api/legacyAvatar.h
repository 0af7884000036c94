#pragma once
// The avatar catalogue and the upload of a chosen picture to the legacy
// server. One shared client without listener: `update` answers through the
// callback its caller hands in, never after that caller is gone.
#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "client/engine/lifetime.h"
#include "client/platform/http.h"

namespace wz::engine {
class Engine;
}

namespace wz::app {

class SessionSection;

struct AvatarRequirements {
    std::optional<std::string> platform;  // "android" or "ios"
    std::optional<int> minFour;
    std::optional<int> minWord;
    std::optional<int> royale;
    std::optional<int> streak;
};

struct AvatarEntry {
    std::string filename;  // relative to the resources; a PNG although named ".png.txt"
    AvatarRequirements requirements;
};

// A hung upload would keep its screen busy for good, so it gets a firm limit.
inline constexpr long kAvatarUploadTimeoutMs = 15000;

class LegacyAvatar {
public:
    // base_url: the legacy server's address without a trailing "/".
    // The time limit runs on `engine`'s timers, so a manual clock drives it.
    LegacyAvatar(platform::HttpClient& http, engine::Engine& engine, SessionSection& session, std::string base_url,
                 std::filesystem::path resources_dir);

    // The 24 catalogue entries, in the order the screens show them; fixed,
    // so it needs no client.
    static std::vector<AvatarEntry> list();

    // Uploads the picture as the player's avatar. `done` gets true only for
    // status 200, false for any other answer, a transport failure or no
    // answer within kAvatarUploadTimeoutMs; it runs once, and not at all once
    // `owner` has expired. A file that cannot be read fails before
    // update returns. Only paths under "avatars/" without ".." are accepted,
    // so a caller's text cannot reach other files.
    void update(const std::string& filename, engine::Lifetime::Watch owner, std::function<void(bool)> done);

private:
    platform::HttpClient& http_;
    engine::Engine& engine_;
    SessionSection& session_;
    std::string base_url_;
    std::filesystem::path resources_dir_;
};

// The exact multipart body for one picture.
std::string avatar_upload_body(const std::string& boundary, const std::string& filename, const std::string& bytes);

}  // namespace wz::app
