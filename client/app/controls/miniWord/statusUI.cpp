/*
 * Builds the Mini Word panel with the number of words found and a play button that opens the game.
 * The constructor puts both under one group and fades it in; resume then fills in the number, so
 * it must be called for a count to be shown and again to refresh it. Removing that one group in
 * destroy takes the whole panel away.
 */
#include "client/app/controls/miniWord/statusUI.h"

#include "client/app/appServices.h"
#include "client/app/controls/lobby/headerAndValue.h"
#include "client/app/controls/lobby/playButton.h"
#include "client/app/helpers/analytics.h"
#include "client/app/helpers/navigation.h"
#include "client/app/helpers/settings.h"
#include "client/app/scenes/sceneIds.h"
#include "client/engine/engine.h"
#include "client/engine/text.h"

namespace wz::app::miniWord {
namespace {

void fade_in(engine::Engine& engine, engine::Node& node, std::int64_t ms) {
    node.set_alpha(0);
    engine.tween(node, engine::TweenTargets().fade_to(1), engine::TweenOptions::over(ms));
}

}  // namespace

std::unique_ptr<lobby::StatusPanel> StatusUI::create(engine::Engine& engine, engine::Group& group, double width,
                                                     engine::Group&) {
    return std::make_unique<StatusUI>(engine, group, width);
}

StatusUI::StatusUI(engine::Engine& engine, engine::Group& group, double width) {
    auto& items = group.add<engine::Group>();
    items.set_name("miniWordStatus");
    auto& block = lobby::HeaderAndValue::create(items, width);
    block.updateHeader("Znalezione słowa:");
    // The callback captures the engine alone, not the panel, so it doesn't depend on this object's
    // lifetime.
    auto& play = lobby::PlayButton::create(engine, items, width - kButtonInset, [&engine](const std::string&) {
        analytics().logGameEnter("miniWord");
        open_scene(engine, kGameScene);
    });
    const double block_height = block.header().height() + block.value().height();
    // Half the inset on the left leaves the same on the right, as the button is narrower by the
    // whole inset.
    play.set_position(kButtonInset / 2, block_height + kButtonGap);
    fade_in(engine, items, kFadeInMs);
    items_ = &items;
    block_ = &block;
}

void StatusUI::resume() {
    // Does nothing once the block is gone; with no wins stored yet the count is 0.
    if (auto* block = block_.get())
        block->updateValue(static_cast<std::int64_t>(settings().miniWord.getNumber("mini_word_wins").value_or(0)));
}

void StatusUI::destroy() {
    // The qualified name calls Node's own remove, which takes the group itself away. A second call
    // finds no group and does nothing.
    if (auto* items = items_.get()) items->engine::Node::remove();
}

}  // namespace wz::app::miniWord
