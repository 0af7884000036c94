#pragma once
// The avatar catalogue and the upload of a chosen picture to the legacy
// server. One shared client without listener: `update` blocks and answers
// by its return value.
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "client/platform/http.h"

namespace wz::platform {
class Clock;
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

// The upload blocks the event thread, so it gets a firm limit of its own.
inline constexpr long kAvatarUploadTimeoutMs = 15000;

class LegacyAvatar {
public:
    // base_url: the legacy server's address without a trailing "/".
    LegacyAvatar(platform::HttpClient& http, SessionSection& session, std::string base_url,
                 std::filesystem::path resources_dir, const platform::Clock& clock);

    // The 24 catalogue entries, in the order the screens show them.
    std::vector<AvatarEntry> list() const;

    // Uploads the picture as the player's avatar; true only on status 200.
    // Only paths under "avatars/" without ".." are accepted, so a caller's
    // text cannot reach other files.
    bool update(const std::string& filename);

private:
    platform::HttpClient& http_;
    SessionSection& session_;
    std::string base_url_;
    std::filesystem::path resources_dir_;
    const platform::Clock& clock_;
};

// The exact multipart body for one picture.
std::string avatar_upload_body(const std::string& boundary, const std::string& filename, const std::string& bytes);

}  // namespace wz::app
