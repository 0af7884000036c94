#pragma once
// The settings screen (scene "settings"), opened from the lobby menu: the
// switches for music, sounds and vibration, and the look: four skin swatches
// and, when the skin has a bold letter font, the bold-letters switch. Every
// switch stores its state as it flips, so closing saves nothing; a swatch
// changes the skin and returns to a lobby built in it.
#include <string>

#include "client/app/scenes/sceneIds.h"
#include "client/engine/scene.h"
#include "client/engine/scene_manager.h"

namespace wz::app {

class SettingsScene : public engine::Scene {
public:
    static constexpr double kTitleBand = 44, kTitleSize = 28, kLabelSize = 20, kMinLabelSize = 12;
    static constexpr double kPanelWidth = 296, kPanelInset = 12, kRowInset = 24, kRowGap = 6;
    static constexpr double kSectionGap = 24, kSwatchGap = 8;

    void create(const engine::SceneParams& params) override;
    void show(engine::Phase phase, const engine::SceneParams& params) override;
    bool on_back_button() override;

private:
    // Each returns the bottom of what it added.
    double add_sound_panel(engine::Group& content, double top);
    double add_look_panel(engine::Group& content, double top);
};

void register_settings(engine::SceneManager& scenes);

}  // namespace wz::app
