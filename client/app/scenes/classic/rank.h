#pragma once
// `classic/rank`: the weekly Classic ranking, opened from the lobby's
// Classic panel: its title, the number of ranked players and the rows,
// fetched once per visit.
#include <memory>

#include "client/app/api/legacyClassic.h"
#include "client/app/scenes/classic/rankSceneBase.h"
#include "client/app/scenes/sceneIds.h"
#include "client/engine/scene_manager.h"

namespace wz::engine {
class Text;
}

namespace wz::app::classic {

class RankList;

class RankScene : public RankSceneBase {
public:
    RankScene();
    ~RankScene() override;

    void create(const engine::SceneParams& params) override;

private:
    bool ask_ranking() override;
    void drop_game_client() override { classic_.reset(); }
    void on_classic_event(const ClassicEvent& event);

    std::unique_ptr<LegacyClassic> classic_;
    engine::Text* title_ = nullptr;
    engine::Text* total_ = nullptr;
    RankList* list_ = nullptr;
};

void register_rank(engine::SceneManager& scenes);

}  // namespace wz::app::classic
