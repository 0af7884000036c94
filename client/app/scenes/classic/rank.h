#pragma once
// `classic/rank`: the weekly Classic ranking, opened from the lobby's
// Classic panel. It checks the token once shown, fetches the ranking once
// and shows its title, the number of ranked players and the rows. A failure
// shows the server error dialog, whose closing returns to the lobby.
#include <memory>

#include "client/app/api/apiEvent.h"
#include "client/engine/scene.h"
#include "client/engine/scene_manager.h"

namespace wz::engine {
class Text;
}

namespace wz::app {
class LegacyAccount;
class LegacyClassic;
}  // namespace wz::app

namespace wz::app::classic {

class RankList;

inline constexpr const char* kRankScene = "classic/rank";

class RankScene : public engine::Scene {
public:
    RankScene();
    ~RankScene() override;

    void create(const engine::SceneParams& params) override;
    void show(engine::Phase phase, const engine::SceneParams& params) override;
    void destroy() override;
    bool on_back_button() override;

    // Closes to the lobby ("button", this scene removed).
    void close();

private:
    void onAccountEvent(const ApiEvent& event);
    void onClassicEvent(const ApiEvent& event);
    void dropClients();

    std::shared_ptr<LegacyAccount> account_;
    std::unique_ptr<LegacyClassic> classic_;
    bool asked_ = false;
    engine::Text* title_ = nullptr;
    engine::Text* total_ = nullptr;
    RankList* list_ = nullptr;
};

void register_rank(engine::SceneManager& scenes);

}  // namespace wz::app::classic
