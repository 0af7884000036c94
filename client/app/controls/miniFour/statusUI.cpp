/*
 * Fills the lobby panel with the best-score block and the play button below it, both fading in.
 * The score is read from the settings on resume, not on creation, so the panel needs a resume to
 * show it. Both items are held through references that are checked before each use.
 */
#include "client/app/controls/miniFour/statusUI.h"

#include "client/app/appServices.h"
#include "client/app/controls/lobby/headerAndValue.h"
#include "client/app/controls/lobby/playButton.h"
#include "client/app/helpers/analytics.h"
#include "client/app/helpers/navigation.h"
#include "client/app/helpers/settings.h"
#include "client/app/scenes/sceneIds.h"
#include "client/engine/engine.h"
#include "client/engine/text.h"

namespace wz::app::miniFour {
namespace {

void fade_in(engine::Engine& engine, engine::Node& node) {
    // Only the alpha starts at zero; the sizes are final, as the status block measures them right
    // after creation.
    node.set_alpha(0);
    engine.tween(node, engine::TweenTargets().fade_to(1), engine::TweenOptions::over(StatusUI::kFadeInMs));
}

}  // namespace

std::unique_ptr<lobby::StatusPanel> StatusUI::create(engine::Engine& engine, engine::Group& group, double width,
                                                     engine::Group&) {
    return std::make_unique<StatusUI>(engine, group, width);
}

StatusUI::StatusUI(engine::Engine& engine, engine::Group& group, double width) {
    auto& block = lobby::HeaderAndValue::create(group, width);
    block.updateHeader("Najlepszy wynik:");
    auto& play = lobby::PlayButton::create(engine, group, width - kButtonInset, [&engine](const std::string&) {
        analytics().logGameEnter("miniFour");
        open_scene(engine, kGameScene);
    });
    // With a width of 288 the button is 196 wide and starts at 46, half the inset. Its top depends
    // on the header and value heights, so the block must exist first.
    play.set_position(kButtonInset / 2, block.header().height() + block.value().height() + kButtonGap);
    fade_in(engine, block);
    fade_in(engine, play);
    block_ = block;
    play_ = play;
}

lobby::HeaderAndValue* StatusUI::block() const { return block_.get(); }
lobby::PlayButton* StatusUI::playButton() const { return play_.get(); }

void StatusUI::resume() {
    // Read anew each time, so a record set since the last resume appears; with nothing stored it
    // shows 0.
    if (auto* block = block_.get())
        block->updateValue(static_cast<std::int64_t>(settings().miniFour.getNumber("mini_four_score_normal").value_or(0)));
}

void StatusUI::destroy() {
    if (auto* block = block_.get()) block->engine::Node::remove();
    if (auto* play = play_.get()) play->engine::Node::remove();
}

}  // namespace wz::app::miniFour
