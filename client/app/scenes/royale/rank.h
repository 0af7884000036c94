#pragma once
// `royale/rank`: the daily, weekly or monthly royale ranking with the
// player's place. Each visit starts on the daily one; a tap on the period's
// name turns to the next period and asks for it at once.
#include <memory>

#include "client/app/api/royale.h"
#include "client/app/scenes/classic/rankSceneBase.h"
#include "client/app/scenes/sceneIds.h"
#include "client/engine/scene_manager.h"

namespace wz::engine {
class Image;
class Text;
}  // namespace wz::engine

namespace wz::app::royale {

class RankList;

// 1 "Dzienny", 2 "Tygodniowy", 3 "Miesięczny"; after 3 comes 1 again.
const char* period_name(int period);
int next_period(int period);

class RankScene : public classic::RankSceneBase {
public:
    RankScene();
    ~RankScene() override;

    void create(const engine::SceneParams& params) override;

private:
    bool ask_ranking() override;
    void drop_game_client() override { royale_.reset(); }
    void on_royale_event(const RoyaleEvent& event);
    void show_period_name();
    void turn_period();

    std::unique_ptr<Royale> royale_;
    int period_ = 1;
    engine::Text* period_name_ = nullptr;
    engine::Image* arrow_ = nullptr;
    engine::Text* place_ = nullptr;
    RankList* list_ = nullptr;
};

void register_rank(engine::SceneManager& scenes);

}  // namespace wz::app::royale
