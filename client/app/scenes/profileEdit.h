#pragma once
// The profile editor (scene "profileEdit"), opened from the profile: a new
// avatar from the first 16 catalogue pictures, the way to the name change,
// and the deletion of the account. Closing returns to the profile; a
// deleted account signs out and ends in the lobby, which then signs the
// device in again with its kept device identifier.
#include <memory>

#include "client/app/api/apiEvent.h"
#include "client/app/scenes/sceneIds.h"
#include "client/engine/scene.h"
#include "client/engine/scene_manager.h"

namespace wz::app {

class AvatarChange;
class LegacyAccount;

class ProfileEditScene : public engine::Scene {
public:
    static constexpr int kTiles = 16, kTilesPerRow = 4;
    static constexpr double kTile = 59, kGap = 12, kPanelWidth = 296;
    static constexpr double kTitleBand = 44, kSectionGap = 24, kHeaderBand = 44;
    static constexpr double kButtonWidth = 272, kButtonHeight = 56, kButtonGap = 4;

    ProfileEditScene();
    ~ProfileEditScene() override;

    void create(const engine::SceneParams& params) override;
    void show(engine::Phase phase, const engine::SceneParams& params) override;
    void destroy() override;
    bool on_back_button() override;

    AvatarChange& avatar_change() const { return *change_; }

private:
    double add_avatar_panel(engine::Group& content, double top);
    void ask_delete();
    void on_account_event(const ApiEvent& event);
    // An upload or a deletion runs: leaving now would lose its answer, and a
    // deleted account would stay signed in.
    bool busy() const;
    // Back to the profile with a cross-fade; the caller has played "button".
    void close();

    std::unique_ptr<LegacyAccount> account_;
    std::unique_ptr<AvatarChange> change_;
    bool deleting_ = false;
};

void register_profile_edit(engine::SceneManager& scenes);

}  // namespace wz::app
