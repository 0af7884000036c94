#pragma once
// The help and about screen (scene "about"): "JAK GRAĆ" shows the rules of
// the mode chosen in the lobby, "O NAS" the about page. It is rebuilt on
// every visit, so the rules always match the lobby's mode; the close button
// and the back key close it to the lobby.
#include "client/app/scenes/sceneIds.h"
#include "client/engine/scene.h"
#include "client/engine/scene_manager.h"

namespace wz::app {

class Tabs1;

class AboutScene : public engine::Scene {
public:
    static constexpr double kBarBelowClose = 8, kTabsInset = 12;

    void create(const engine::SceneParams& params) override;
    bool on_back_button() override;

    Tabs1& tabs() const { return *tabs_; }

private:
    Tabs1* tabs_ = nullptr;
};

void register_about(engine::SceneManager& scenes);

}  // namespace wz::app
