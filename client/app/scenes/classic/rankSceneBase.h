#pragma once
// What both ranking screens do around their ranking: the token check once
// shown, the server error dialogs whose closing returns to the lobby, and
// the back key. A screen adds its game client and asks for its ranking.
#include <memory>

#include "client/app/api/apiEvent.h"
#include "client/engine/scene.h"

namespace wz::app {
class LegacyAccount;
}

namespace wz::app::classic {

class RankSceneBase : public engine::Scene {
public:
    RankSceneBase();
    ~RankSceneBase() override;

    void create(const engine::SceneParams& params) override;
    void show(engine::Phase phase, const engine::SceneParams& params) override;
    // The scene is freed only at the next safe point; an answer that comes
    // in between finds no client (their callbacks watch its lifetime).
    void destroy() override;
    bool on_back_button() override;

    // Closes to the lobby ("button", this scene removed).
    void close();

protected:
    // After a good token check: sends the ranking request, or false when
    // there is no game client to send it with.
    virtual bool ask_ranking() = 0;
    virtual void drop_game_client() = 0;
    // False after showing a failed ranking answer's dialog.
    bool ranking_arrived(const ApiEvent& event);

private:
    void on_account_event(const ApiEvent& event);

    std::unique_ptr<LegacyAccount> account_;
    bool asked_ = false;
};

}  // namespace wz::app::classic
