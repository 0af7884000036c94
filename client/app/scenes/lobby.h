#pragma once
// The lobby, the hub every screen closes to: the chosen mode's status block,
// the mode picker and the menu. It is built once and stays alive while other
// screens are opened over it; its panel is paused whenever it is hidden.
#include <string>

#include "client/app/scenes/sceneIds.h"
#include "client/engine/scene.h"
#include "client/engine/scene_manager.h"

namespace wz::app {

namespace lobby {
class Menu;
class Modes;
class Status;
struct MenuChoice;
}  // namespace lobby

class LobbyScene : public engine::Scene {
public:
    static constexpr std::int64_t kRatingSpacingSeconds = 1'209'600;  // 14 days
    static constexpr double kRatingRounds = 30, kRatingStreak = 4;

    void create(const engine::SceneParams& params) override;
    void show(engine::Phase phase, const engine::SceneParams& params) override;
    void hide(engine::Phase phase) override;
    void destroy() override;
    bool on_back_button() override;
    void on_suspend() override;
    void on_resume() override;

    const std::string& mode() const { return mode_; }
    lobby::Status& status() const { return *status_; }
    lobby::Modes& modes() const { return *modes_; }
    lobby::Menu& menu() const { return *menu_; }

private:
    void switch_mode(const std::string& requested);
    void on_menu(const lobby::MenuChoice& choice);
    // Gives whether it opened the rating question.
    bool rating_check();

    std::string mode_;
    bool ratingChecked_ = false;
    lobby::Menu* menu_ = nullptr;
    lobby::Modes* modes_ = nullptr;
    lobby::Status* status_ = nullptr;
};

void register_lobby(engine::SceneManager& scenes);

}  // namespace wz::app
