#pragma once
// The name change screen (scene "profileEditName"), opened from the profile
// editor: one input and "ZMIEŃ". The device allows a change once in 14 days
// (`last_username_edit`, counted in whole 86 400 s periods of the device
// clock, so a clock set back counts as no time at all); the server judges
// the name itself. Every way out leads back to the profile.
#include <cstdint>
#include <memory>
#include <string>

#include "client/app/api/apiEvent.h"
#include "client/app/scenes/sceneIds.h"
#include "client/engine/scene.h"
#include "client/engine/scene_manager.h"

namespace wz::app {

class LegacyAccount;
class TextField;

// Days the player still has to wait for a change, 0 when one is allowed.
int name_change_days_left(std::int64_t now, double last_change);

class ProfileEditNameScene : public engine::Scene {
public:
    static constexpr int kDaysBetweenChanges = 14;

    ProfileEditNameScene();
    ~ProfileEditNameScene() override;

    void create(const engine::SceneParams& params) override;
    void destroy() override;
    bool on_back_button() override;

    // What "ZMIEŃ" does.
    void change();
    // The close icon and the back key: back to the profile, unless busy.
    void leave();
    bool busy() const { return busy_; }

private:
    void on_account_event(const ApiEvent& event);
    // Hides the input under a dialog and shows it again when it closes.
    void refuse(const std::string& title, const std::string& message);
    void back_to_profile();

    std::unique_ptr<LegacyAccount> account_;
    TextField* field_ = nullptr;
    std::string requested_;
    bool busy_ = false;
};

void register_profile_edit_name(engine::SceneManager& scenes);

}  // namespace wz::app
