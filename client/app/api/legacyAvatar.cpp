/*
 * Builds the fixed avatar catalogue and sends a chosen picture to the legacy server as a multipart
 * form. An upload goes step by step: the name is checked, the file is read, the body is built, and
 * the request leaves with a timer beside it. The answer and the timer share one heap-held Upload
 * record, whose decided flag lets the later of the two return without effect. Failures are printed
 * to the console besides being passed to the caller's callback.
 */
#include "client/app/api/legacyAvatar.h"

#include <memory>

#include "client/app/api/requestEncoding.h"
#include "client/app/helpers/settings.h"
#include "client/engine/console.h"
#include "client/engine/engine.h"
#include "common/files.h"

namespace wz::app {

namespace {

AvatarEntry entry(std::string file, AvatarRequirements req = {}) { return {std::move(file), std::move(req)}; }

// Sets only the two counts: games(20, 5) gives minFour 20 and minWord 5 and leaves platform,
// royale and streak empty.
AvatarRequirements games(int four, int word) {
    AvatarRequirements r;
    r.minFour = four;
    r.minWord = word;
    return r;
}

AvatarRequirements royale(int score) {
    AvatarRequirements r;
    r.royale = score;
    return r;
}

AvatarRequirements only_on(std::string platform) {
    AvatarRequirements r;
    r.platform = std::move(platform);
    return r;
}

// Accepts a name only under "avatars/", without quotes, backslashes, control bytes or a ".."
// component. The character checks matter because the name goes unescaped into a header line of the
// multipart body, where a quote or a line break would end the value early.
bool safe_resource_name(const std::string& name) {
    if (name.rfind("avatars/", 0) != 0) return false;
    // Where char is signed, UTF-8 bytes from 0x80 up are negative; without the cast they would
    // count as below 0x20 and be refused.
    for (char c : name)
        if (c == '"' || c == '\\' || static_cast<unsigned char>(c) < 0x20) return false;
    // Whole components are compared, so "avatars/a..b.png" passes and "avatars/../x.png" does not.
    for (const auto& part : std::filesystem::path(name))
        if (part == "..") return false;
    return true;
}

// One upload on its way: whichever of the answer and the time limit comes
// first decides it.
struct Upload {
    bool decided = false;
    platform::RequestId id = 0;
    engine::Lifetime::Watch owner;
    std::function<void(bool)> done;

    // The flag is set before the callback runs, so anything the callback sets off already finds
    // the upload settled. With the owner gone the upload still settles, just without a call.
    void decide(bool ok) {
        decided = true;
        if (!owner.expired()) done(ok);
    }
};

void failed_upload(const std::string& reason) { engine::console_line("Błąd podczas przesyłania. Kod: " + reason); }

}  // namespace

LegacyAvatar::LegacyAvatar(platform::HttpClient& http, engine::Engine& engine, SessionSection& session,
                           std::string base_url, std::filesystem::path resources_dir)
    : http_(http), engine_(engine), session_(session), base_url_(std::move(base_url)),
      resources_dir_(std::move(resources_dir)) {}

// Nothing is filtered here: both platform-bound entries are in the list on either platform, and
// applying the requirements is left to the caller.
std::vector<AvatarEntry> LegacyAvatar::list() {
    return {
        entry("avatars/002-android.png.txt", only_on("android")),
        entry("avatars/001-ios.png.txt", only_on("ios")),
        entry("avatars/003-cat-ai.png.txt"),
        entry("avatars/005-woman-ai.png.txt"),
        entry("avatars/004-man-ai.png.txt"),
        entry("avatars/007-woman-ai.png.txt"),
        entry("avatars/006-man-ai.png.txt"),
        entry("avatars/008-woman.png.txt", games(20, 5)),
        entry("avatars/009-man.png.txt", games(20, 5)),
        entry("avatars/010-woman.png.txt", games(20, 5)),
        entry("avatars/011-astronaut.png.txt", games(20, 10)),
        entry("avatars/012-capybara.png.txt", games(60, 40)),
        entry("avatars/emotions/001-girl-confusion.png.txt"),
        entry("avatars/emotions/002-boy-confusion.png.txt"),
        entry("avatars/emotions/003-girl-hero.png.txt", games(30, 10)),
        entry("avatars/emotions/004-boy-hero.png.txt", games(30, 10)),
        entry("avatars/ai/001-dog.png.txt", royale(100)),
        entry("avatars/ai/002-cat.png.txt", royale(100)),
        entry("avatars/ai/003-man.png.txt", royale(100)),
        entry("avatars/ai/004-woman.png.txt", royale(100)),
        entry("avatars/ai/005-warrior.png.txt", royale(300)),
        entry("avatars/ai/006-ninja.png.txt", royale(300)),
        entry("avatars/ai/007-capybara.png.txt", royale(200)),
        entry("avatars/ai/008-panda.png.txt", royale(200)),
    };
}

std::string avatar_upload_body(const std::string& boundary, const std::string& filename, const std::string& bytes) {
    std::string body;
    // The fixed text around the picture, the name and the two boundaries is 97 bytes, so 128 spare
    // bytes spare the body a second allocation.
    body.reserve(bytes.size() + filename.size() + 2 * boundary.size() + 128);
    body += "--" + boundary + "\r\n";
    body += "Content-Disposition: form-data; name=\"avatar\"; filename=\"" + filename + "\"\r\n";
    body += "Content-Type: image/png\r\n\r\n";
    body += bytes;
    // The closing delimiter is the boundary with two dashes on both sides; the line break before
    // it belongs to the delimiter, not to the picture.
    body += "\r\n--" + boundary + "--";
    return body;
}

void LegacyAvatar::update(const std::string& filename, engine::Lifetime::Watch owner,
                          std::function<void(bool)> done) {
    auto upload = std::make_shared<Upload>();
    upload->owner = std::move(owner);
    upload->done = std::move(done);
    // Must come before the path is joined: an absolute name would replace resources_dir_ entirely
    // in the join.
    if (!safe_resource_name(filename)) {
        engine::console_line("Błąd otwarcia pliku: not an avatar resource: " + filename);
        return upload->decide(false);
    }
    auto bytes = wz::files::read(resources_dir_ / filename);
    if (!bytes.ok()) {
        engine::console_line("Błąd otwarcia pliku: " + bytes.error().message);
        return upload->decide(false);
    }

    // The header carries the boundary bare, while the body puts two more dashes in front of each
    // use; both must come from this one string.
    const std::string boundary = "----Boundary" + std::to_string(engine_.clock().wall_seconds());
    platform::HttpRequest request;
    request.method = "POST";
    request.url = url_with_query(base_url_, "/api/avatar", {{"access_token", session_.getString("token").value_or("")}});
    request.body = avatar_upload_body(boundary, filename, bytes.value());
    request.headers.emplace_back("Content-Type", "multipart/form-data; boundary=" + boundary);
    request.headers.emplace_back("Content-Length", std::to_string(request.body.size()));
    request.timeout_ms = kAvatarUploadTimeoutMs;

    upload->id = http_.send(std::move(request), [upload](const platform::HttpResponse& r) {
        if (upload->decided) return;
        const bool ok = r.transport_ok() && r.status == 200;
        if (!ok) failed_upload(r.transport_ok() ? std::to_string(r.status) : r.error);
        upload->decide(ok);
    });
    // A request that was answered before send returned needs no timer.
    if (upload->decided) return;
    // The transport has the same limit, but only this timer is on the app's
    // clock; it goes with the owner, whose answer nobody waits for then.
    engine_.after(kAvatarUploadTimeoutMs, [upload, &http = http_] {
        if (upload->decided) return;
        http.cancel(upload->id);
        failed_upload("no answer within " + std::to_string(kAvatarUploadTimeoutMs) + " ms");
        upload->decide(false);
    }, upload->owner);
}

}  // namespace wz::app
