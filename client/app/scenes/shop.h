#pragma once
// The shop (scene "shop"), opened from the lobby menu: nothing costs
// anything here. The player picks a skin or an avatar and, while the
// Halloween event runs, sees the event's streak and its rewards. Tabs over
// swipeable pages: "HALLOWEEN" first during the event, "SKÓRKI", and
// "AVATARY" last. The pages report taps; the shop changes the skin (and
// leaves for the lobby built anew in it) or runs the avatar change flow.
// The scene is removed whenever it is left, so every opening reads the
// date, the catalogue and the streak again.
#include <memory>

#include "client/app/api/apiEvent.h"
#include "client/app/scenes/sceneIds.h"
#include "client/app/scenes/shop/selection.h"
#include "client/engine/scene.h"
#include "client/engine/scene_manager.h"

namespace wz::app {

class AvatarChange;
class LegacyAccount;
class Tabs;

class ShopScene : public engine::Scene {
public:
    static constexpr double kPagesBelowBar = 12;

    ShopScene();
    ~ShopScene() override;

    void create(const engine::SceneParams& params) override;
    void show(engine::Phase phase, const engine::SceneParams& params) override;
    void destroy() override;
    bool on_back_button() override;

    Tabs& tabs() const { return *tabs_; }

private:
    void on_select(const ShopSelection& choice);
    void on_account_event(const ApiEvent& event);
    // Back to the lobby, unless an upload runs: its answer must not be lost.
    void close();

    std::unique_ptr<LegacyAccount> account_;
    std::unique_ptr<AvatarChange> change_;
    Tabs* tabs_ = nullptr;
};

void register_shop(engine::SceneManager& scenes);

}  // namespace wz::app
