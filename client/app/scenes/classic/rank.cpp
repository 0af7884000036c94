/*
 * Shows the ranking from one server reply. create runs the base set-up, attaches the listener and
 * builds the heading and list; ask_ranking sends the request, and on_classic_event writes the
 * reply into them.
 */
#include "client/app/scenes/classic/rank.h"

#include <algorithm>

#include "client/app/api/api.h"
#include "client/app/controls/classic/rankHeading.h"
#include "client/app/controls/classic/rankList.h"
#include "client/app/helpers/navigation.h"
#include "client/engine/text.h"

namespace wz::app::classic {
namespace {

// Widest the title may be before it is shrunk: a width of 294 gets scale 0.5, while 100 stays at
// 1. The floor of 1 on the measured width keeps an empty title from dividing by zero.
constexpr double kTitleWidth = 147;

}  // namespace

RankScene::RankScene() = default;
RankScene::~RankScene() = default;

void RankScene::create(const engine::SceneParams& params) {
    RankSceneBase::create(params);
    classic_ = api::getClassicApi();
    if (classic_) classic_->setEventListener([this](const ClassicEvent& e) { on_classic_event(e); });

    // The close icon has played "button" already.
    RankHeading heading = add_rank_heading(view(), "Liczba graczy:", [&e = engine()] { return_to_lobby(e); });
    // These pointers are null until create gets here, and the reply handler uses them unchecked,
    // so a reply must not be delivered earlier.
    title_ = heading.left_value;
    total_ = heading.right_value;
    list_ = &RankList::create(engine(), *heading.content);
    list_->set_position(RankHeading::kListX, RankHeading::kListY);
}

bool RankScene::ask_ranking() {
    // False means that no request went out, so no reply will follow.
    if (!classic_) return false;
    classic_->getRank();
    return true;
}

void RankScene::on_classic_event(const ClassicEvent& event) {
    // The endpoint is tested first, so ranking_arrived sees only ranking replies; the dereference
    // below relies on its true result meaning that a ClassicRank is present.
    if (event.id != ClassicEndpoint::rank || !ranking_arrived(event)) return;
    const ClassicRank& rank = *event.as<ClassicRank>();
    title_->set_text(rank.name);
    // One line in its 147 points: wrapped, a long title would run into the list.
    title_->set_scale(std::min(1.0, kTitleWidth / std::max(1.0, title_->width())));
    total_->set_text(std::to_string(rank.total));
    fade_in_value(engine(), *title_);
    fade_in_value(engine(), *total_);
    list_->addItems(rank.rows, rank.userId);
}

void register_rank(engine::SceneManager& scenes) {
    scenes.register_scene(kRankScene, [] { return std::make_unique<RankScene>(); });
}

}  // namespace wz::app::classic
