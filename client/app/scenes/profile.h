#pragma once
// The profile screen (scene "profile") of a signed-in player: avatar, name,
// level and progress, join date, the statistics of all games and the badges,
// on the tabs PROFIL, STATYSTYKI and ODZNAKI. "EDYTUJ" opens the profile
// editor, "WYLOGUJ" signs out after a question. The scene is removed
// whenever it is left, so every visit fetches the profile anew.
//
// The profile page stays invisible until the profile arrives; when the
// server stays silent for 10 s it fades in with only "WYLOGUJ", so a player
// can always sign out.
#include <memory>

#include <nlohmann/json_fwd.hpp>

#include "client/app/api/apiEvent.h"
#include "client/app/scenes/sceneIds.h"
#include "client/engine/scene.h"
#include "client/engine/scene_manager.h"
#include "client/engine/timers.h"

namespace wz::engine {
class ScrollView;
}

namespace wz::app {

class LegacyAccount;
class Tabs;

class ProfileScene : public engine::Scene {
public:
    static constexpr std::int64_t kFallbackMs = 10000, kRevealMs = 500;
    static constexpr double kBarBelowClose = 8, kPagesBelowBar = 8;

    ProfileScene();
    ~ProfileScene() override;

    void create(const engine::SceneParams& params) override;
    void show(engine::Phase phase, const engine::SceneParams& params) override;
    void hide(engine::Phase phase) override;
    void destroy() override;
    bool on_back_button() override;

    // Closes to the lobby ("button", this scene removed).
    void close();
    Tabs& tabs() const { return *tabs_; }

private:
    void build_profile_page(engine::Group& page);
    void build_stats_page(engine::Group& page);
    void build_badges_page(engine::Group& page);
    void on_account_event(const ApiEvent& event);
    void fill(const nlohmann::json& profile);
    void reveal();
    void stop_fallback();
    void ask_logout();
    void open_editor();

    std::unique_ptr<LegacyAccount> account_;
    engine::TimerHandle fallback_;
    Tabs* tabs_ = nullptr;
    engine::Group* profile_page_ = nullptr;
    engine::Group* user_box_ = nullptr;
    engine::Group* profile_rows_ = nullptr;
    engine::Group* edit_ = nullptr;
    engine::Group* stats_rows_ = nullptr;
    engine::ScrollView* badges_ = nullptr;
};

void register_profile(engine::SceneManager& scenes);

}  // namespace wz::app
