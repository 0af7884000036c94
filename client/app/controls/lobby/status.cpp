/*
 * Lays out the lobby block as logo, rounded background and panel group, and swaps the mode's panel
 * inside it. The constructor makes the frame with an empty background; loadUI then asks
 * status_panel_for for a factory, lets the panel fill the panel group, and fits the background to
 * the items. The block's height follows from the background, so the vertical position is worked
 * out after each resize. pause, resume and destroy go on to the current panel and do nothing while
 * there is none.
 */
#include "client/app/controls/lobby/status.h"

#include "client/app/appServices.h"
#include "client/app/controls/lobby/statusPanels.h"
#include "client/app/helpers/skin.h"
#include "client/engine/engine.h"
#include "client/engine/image.h"
#include "client/engine/shapes.h"

namespace wz::app::lobby {
namespace {

constexpr double kPanelPadding = 12;

}  // namespace

Status& Status::create(engine::Engine& engine, engine::Group& parent, double centre_y) {
    return parent.add<Status>(engine, parent, centre_y);
}

Status::Status(engine::Engine& engine, engine::Group& dialogs, double centre_y)
    : engine_(engine), dialogs_(dialogs), centreY_(centre_y) {
    set_name("status");
    set_x(kLeft);
    const auto& s = skin();
    auto& logo = add<engine::Image>(s.resource_path(s.default_.logo.getFilename()), kLogoWidth, kLogoHeight);
    logo.set_anchor(0.5, 0).set_position(kWidth / 2, 0);
    logo.set_name("logo");

    const auto& group = s.lobby.groupStatus;
    background_ = &add<engine::RoundedRect>(kWidth, 2 * kPanelPadding, group.getRadius());
    background_->set_fill(group.getFill());
    background_->set_anchor(0, 0).set_position(0, kLogoHeight + kGap);
    background_->set_name("groupStatus");

    panelGroup_ = &add<engine::Group>();
    panelGroup_->set_name("panel").set_position(0, background_->y() + kPanelPadding);
    // Last, because height() reads the background's position and size.
    set_y(centreY_ - height() / 2);
}

double Status::height() const { return background_->y() + background_->height(); }

void Status::loadUI(const std::string& mode) {
    // A mode without a panel is not remembered as loaded, so asking for it again tries its factory
    // again.
    if (panel_ && mode == mode_) return;
    mode_ = mode;
    // Read before the old panel goes, since it decides below between jumping into place and
    // animating.
    const bool switching = panel_ != nullptr;
    if (panel_) {
        panel_->destroy();
        panel_.reset();
    }
    engine::Group* dialogs = dialogs_.get();
    if (StatusPanelFactory make = status_panel_for(mode); make && dialogs)
        panel_ = make(engine_, *panelGroup_, kWidth, *dialogs);

    // The panel's items have their final sizes at once, hidden ones too.
    const engine::Bounds items = panelGroup_->world_bounds();
    // Subtracting the group's own origin makes the measure independent of where the block stands
    // now. Items reaching 100 points down give a background of 124 and a block of 186, so y
    // becomes the centre line minus 93.
    const double origin = panelGroup_->world_transform().apply({0, 0}).y;
    const double items_height = panelGroup_->size() ? items.bottom() - origin : 0;
    background_->set_size(kWidth, items_height + 2 * kPanelPadding);

    const double target_y = centreY_ - height() / 2;
    engine::Engine& e = engine_;
    if (!switching) {
        set_y(target_y);
        return;
    }
    // A quick second switch may find the last one's tweens still running; they would pull towards
    // the old position.
    e.tweens().cancel_all(*this);
    e.tweens().cancel_all(*background_);
    background_->set_alpha(0);
    const auto ease = engine::TweenOptions::over(kSwitchMs, engine::Easing::out_quad);
    e.tween(*background_, engine::TweenTargets().fade_to(1), ease);
    e.tween(*this, engine::TweenTargets().y_to(target_y), ease);
}

void Status::pause() {
    if (panel_) panel_->pause();
}

void Status::resume() {
    if (panel_) panel_->resume();
}

void Status::destroy() {
    if (panel_) panel_->destroy();
    panel_.reset();
    // With the mode forgotten and no panel left, the next loadUI builds afresh and places the
    // block at once.
    mode_.clear();
}

}  // namespace wz::app::lobby
