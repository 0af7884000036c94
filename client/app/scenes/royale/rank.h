#pragma once
// `royale/rank`: the daily, weekly or monthly royale ranking with the
// player's place. Each visit starts on the daily one; a tap on the period's
// name turns to the next period and asks for it at once.
#include <memory>

#include "client/app/api/apiEvent.h"
#include "client/engine/scene.h"
#include "client/engine/scene_manager.h"

namespace wz::engine {
class Image;
class Text;
}  // namespace wz::engine

namespace wz::app {
class LegacyAccount;
class Royale;
}  // namespace wz::app

namespace wz::app::royale {

class RankList;

inline constexpr const char* kRankScene = "royale/rank";

// 1 "Dzienny", 2 "Tygodniowy", 3 "Miesięczny"; after 3 comes 1 again.
const char* periodName(int period);
int nextPeriod(int period);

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
    int period() const { return period_; }

private:
    void onAccountEvent(const ApiEvent& event);
    void onRoyaleEvent(const ApiEvent& event);
    void showPeriodName();
    void turnPeriod();
    void dropClients();

    std::shared_ptr<LegacyAccount> account_;
    std::unique_ptr<Royale> royale_;
    int period_ = 1;
    bool asked_ = false;
    engine::Text* period_name_ = nullptr;
    engine::Image* arrow_ = nullptr;
    engine::Text* place_ = nullptr;
    RankList* list_ = nullptr;
};

void register_rank(engine::SceneManager& scenes);

}  // namespace wz::app::royale
