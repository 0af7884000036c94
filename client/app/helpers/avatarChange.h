#pragma once
// `avatarChange`: the avatar change flow that the profile editor and the
// shop run on their own screens. A tapped tile goes through the unlock
// rules, then the question "Zmień obrazek"; a yes uploads the picture while
// a cover with the loader takes every touch, and the result is a dialog
// (after a success also the analytics event and a token renewal).
//
// Only one choice is open at a time: a tile tapped while the question or
// the upload is open changes nothing, and the rules run again on the
// remembered choice right before the upload, so a picture the player has
// not unlocked is never sent. The flow belongs to its screen: once it is
// gone, a late upload answer finds nothing to touch.
#include <functional>
#include <optional>
#include <string>

#include "client/app/api/legacyAvatar.h"
#include "client/engine/lifetime.h"
#include "client/engine/node.h"

namespace wz::engine {
class Engine;
}

namespace wz::app {

class AvatarChange {
public:
    // parent: the screen's view, which takes the dialogs and the cover.
    // renew_token: the screen's account client renews the session tokens.
    // with_streak: the Halloween streak requirement counts (the shop).
    AvatarChange(engine::Engine& engine, engine::Group& parent, std::function<void()> renew_token, bool with_streak);
    AvatarChange(const AvatarChange&) = delete;
    AvatarChange& operator=(const AvatarChange&) = delete;

    void start(const std::string& filename, const AvatarRequirements& needs);

    // The upload runs: the screen ignores its back key meanwhile.
    bool uploading() const { return state_ == State::uploading; }

private:
    enum class State { idle, asking, uploading };
    struct Choice {
        std::string filename;
        AvatarRequirements needs;
    };

    // The unlock dialog when the player misses a requirement; true then.
    bool refused(const AvatarRequirements& needs);
    void answered(bool yes);
    void upload(const std::string& filename);
    void finish(const std::string& filename, bool ok);
    void cover_screen();

    engine::Engine& engine_;
    engine::Group& parent_;
    std::function<void()> renew_token_;
    bool with_streak_;
    State state_ = State::idle;
    std::optional<Choice> chosen_;
    engine::NodeRef<engine::Group> cover_;
    engine::Lifetime lifetime_;
};

}  // namespace wz::app
