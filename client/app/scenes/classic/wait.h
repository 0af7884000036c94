#pragma once
// `classic/wait`: the waiting room for a player who came too late to join
// the current round. It counts down to the next round of the chosen mode
// (Classic or Battle Royale, `global_game_mode`) and then opens that mode's
// game scene; while 45 seconds or more remain, "GRAJ TERAZ" joins the
// current round at once (the game scene then takes a board with as little
// as 10 seconds left).
#include <memory>
#include <optional>
#include <string>

#include "client/app/api/apiEvent.h"
#include "client/app/api/roundData.h"
#include "client/app/controls/classic/fade.h"
#include "client/app/scenes/sceneIds.h"
#include "client/engine/handle.h"
#include "client/engine/scene.h"
#include "client/engine/scene_manager.h"

namespace wz::engine {
class Text;
}

namespace wz::app {
class LegacyAccount;
class LegacyClassic;
class Royale;
}  // namespace wz::app

namespace wz::app::classic {

inline constexpr long long kPlayNowMinSeconds = 45;

class WaitScene : public engine::Scene {
public:
    WaitScene();
    ~WaitScene() override;

    void create(const engine::SceneParams& params) override;
    void show(engine::Phase phase, const engine::SceneParams& params) override;
    void hide(engine::Phase phase) override;
    void destroy() override;
    bool on_back_button() override;
    void on_suspend() override;
    void on_resume() override;

private:
    void check_token();
    void on_account_event(const ApiEvent& event);
    // A failed status call has no status.
    void onStatus(const ApiEvent& event, const ServerStatus* status);
    void start_countdown(long long seconds);
    void tick();
    void stop_ticker();
    void hide_countdown();
    void set_button_shown(bool shown);
    void play_now();
    std::string gameScene() const;

    std::string mode_;
    std::optional<std::string> room_;
    std::unique_ptr<LegacyAccount> account_;
    std::unique_ptr<LegacyClassic> classic_;
    std::unique_ptr<Royale> royale_;

    engine::Text* countdown_ = nullptr;
    engine::Group* button_ = nullptr;
    bool button_shown_ = false;
    std::int64_t end_ = 0;  // wall seconds
    engine::Handle ticker_;
    Fade countdown_fade_, button_fade_;
};

void register_wait(engine::SceneManager& scenes);

}  // namespace wz::app::classic
