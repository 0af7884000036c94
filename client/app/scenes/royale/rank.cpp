/*
 * Shows the royale ranking of one period at a time and turns to the next period on a tap. period_
 * ties the parts together: it selects both the name shown and the ranking requested, so it has to
 * change before either is refreshed. ask_ranking() sends the request, and the answer reaches
 * on_royale_event(), which fills in the place and the list. create() must run before these, as it
 * makes the client and the nodes they use.
 */
#include "client/app/scenes/royale/rank.h"

#include "client/app/api/api.h"
#include "client/app/controls/classic/rankHeading.h"
#include "client/app/controls/royale/rankList.h"
#include "client/app/helpers/navigation.h"
#include "client/app/helpers/skin.h"
#include "client/app/helpers/sounds.h"
#include "client/engine/image.h"
#include "client/engine/text.h"

namespace wz::app::royale {
namespace {

using classic::RankHeading;

constexpr double kArrowSize = 32;

// A place of 0 or less shows as dots: 0 of 250 gives ".../250", 7 of 250 gives "7/250".
std::string place_text(long long place, long long total) {
    return (place > 0 ? std::to_string(place) : std::string("...")) + "/" + std::to_string(total);
}

}  // namespace

// Period 1 and any value out of range fall to the daily name.
const char* period_name(int period) {
    switch (period) {
        case 2: return "Tygodniowy";
        case 3: return "Miesięczny";
        default: return "Dzienny";
    }
}

int next_period(int period) { return period >= 3 ? 1 : period + 1; }

RankScene::RankScene() = default;
RankScene::~RankScene() = default;

void RankScene::create(const engine::SceneParams& params) {
    RankSceneBase::create(params);
    royale_ = api::getRoyaleApi();
    if (royale_) royale_->setEventListener([this](const RoyaleEvent& e) { on_royale_event(e); });

    // The close icon has played "button" already.
    RankHeading heading = classic::add_rank_heading(view(), "Twoje miejsce:", [&e = engine()] { return_to_lobby(e); });
    period_name_ = heading.left_value;
    place_ = heading.right_value;

    const auto& icon = skin().default_.icons.down;
    arrow_ = &heading.content->add<engine::Image>(skin().resource_path(icon.getFilename()), kArrowSize, kArrowSize);
    arrow_->set_tint(skin().classicGame.textPoints.getTextColor());
    // Invisible until the first ranking arrives and fades it in. The anchor is the middle of the
    // left edge, which show_period_name() relies on when it places the arrow.
    arrow_->set_anchor(0, 0.5).set_alpha(0).set_name("periodArrow");
    for (engine::Node* n : {static_cast<engine::Node*>(period_name_), static_cast<engine::Node*>(arrow_)}) {
        n->on_tap([this](engine::TapEvent&) {
            turn_period();
            return true;
        });
    }
    // Needs both the name and the arrow, so it comes after the arrow is added.
    show_period_name();

    list_ = &RankList::create(engine(), *heading.content);
    list_->set_position(RankHeading::kListX, RankHeading::kListY);
}

bool RankScene::ask_ranking() {
    // False reports that no request went out.
    if (!royale_) return false;
    royale_->getRank(period_);
    return true;
}

void RankScene::show_period_name() {
    period_name_->set_text(period_name(period_));
    // Measured after the text is set, since the names differ in width: a name at x 20 and 90 wide
    // puts the arrow at 110.
    arrow_->set_position(period_name_->x() + period_name_->width(),
                         period_name_->y() + period_name_->height() / 2);
}

void RankScene::turn_period() {
    sounds().playGfx("button");
    period_ = next_period(period_);
    show_period_name();
    // Place and rows are emptied before the request, so the old period's values never stand under
    // the new name.
    place_->set_text("...");
    list_->clear();
    // The royale client drops the answer to the call this one replaces, so
    // a ranking still on its way for the previous period never shows.
    ask_ranking();
}

void RankScene::on_royale_event(const RoyaleEvent& event) {
    // The endpoint is tested first, so other royale answers never reach ranking_arrived(). The
    // unchecked dereference below depends on both tests.
    if (event.id != RoyaleEndpoint::rank || !ranking_arrived(event)) return;
    const RoyaleRank& rank = *event.as<RoyaleRank>();
    show_period_name();
    place_->set_text(place_text(rank.place, rank.total));
    classic::fade_in_value(engine(), *period_name_);
    classic::fade_in_value(engine(), *arrow_);
    classic::fade_in_value(engine(), *place_);
    list_->addItems(rank.rows, rank.userId);
}

void register_rank(engine::SceneManager& scenes) {
    scenes.register_scene(kRankScene, [] { return std::make_unique<RankScene>(); });
}

}  // namespace wz::app::royale
