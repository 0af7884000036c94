/*
 * Shows two thumb icons that fade in and out and take a single vote. The group starts transparent
 * with voting locked; show() unlocks it and restores the outline icons, and the first tap locks it
 * again through vote().
 */
#include "client/app/controls/royale/boardRate.h"

#include <string>

#include "client/app/helpers/skin.h"
#include "client/app/helpers/sounds.h"
#include "client/engine/image.h"

namespace wz::app::royale {

namespace {

// The two directions and the two fill states differ only in the file name, so four pictures are
// expected.
std::string thumb(const char* direction, bool filled) {
    return skin().resource_path(std::string("img/thumb_") + direction + "_48dp_FFFFFF_FILL" + (filled ? "1" : "0") +
                                "_wght400_GRAD0_opsz48.png");
}

}  // namespace

BoardRate& BoardRate::create(engine::Engine& engine, engine::Group& parent, std::function<void(int vote)> listener) {
    return parent.add<BoardRate>(engine, std::move(listener));
}

BoardRate::BoardRate(engine::Engine& engine, std::function<void(int vote)> listener)
    : engine_(engine), listener_(std::move(listener)) {
    set_name("boardRate");
    const auto tint = skin().classicGame.textPoints.getTextColor();
    down_ = &add<engine::Image>(thumb("down", false), kIconSize, kIconSize);
    down_->set_tint(tint).set_anchor(0, 0).set_position(0, kDownDrop).set_name("thumbDown");
    up_ = &add<engine::Image>(thumb("up", false), kIconSize, kIconSize);
    up_->set_tint(tint).set_anchor(0, 0).set_position(kIconSize + kGap, 0).set_name("thumbUp");
    down_->on_tap([this](engine::TapEvent&) {
        vote(-1);
        return true;
    });
    up_->on_tap([this](engine::TapEvent&) {
        vote(1);
        return true;
    });
    set_alpha(0);
}

void BoardRate::show() {
    voted_ = false;
    down_->set_file(thumb("down", false));
    up_->set_file(thumb("up", false));
    // Fades this whole group, so both thumbs appear together.
    fade_.to(engine_, *this, 1, kInMs);
}

void BoardRate::hide() { fade_.to(engine_, *this, 0, kOutMs); }

void BoardRate::vote(int value) {
    if (voted_) return;
    // Set before the listener runs, so a vote made from inside it is ignored.
    voted_ = true;
    sounds().playGfx("button");
    (value > 0 ? up_ : down_)->set_file(thumb(value > 0 ? "up" : "down", true));
    // Calls a copy, so the running function stays alive even if listener_ goes away during the
    // call. An empty listener is skipped.
    if (auto listener = listener_) listener(value);
}

}  // namespace wz::app::royale
