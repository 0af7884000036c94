#include "client/app/scenes/royale/rank.h"

#include "client/app/api/api.h"
#include "client/app/controls/classic/rankHeading.h"
#include "client/app/controls/popupApiError.h"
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

bool failed(const ApiEvent& e) { return e.isError || e.code != 200; }

std::string placeText(long long place, long long total) {
    return (place > 0 ? std::to_string(place) : std::string("...")) + "/" + std::to_string(total);
}

}  // namespace

const char* periodName(int period) {
    switch (period) {
        case 2: return "Tygodniowy";
        case 3: return "Miesięczny";
        default: return "Dzienny";
    }
}

int nextPeriod(int period) { return period >= 3 ? 1 : period + 1; }

RankScene::RankScene() = default;
RankScene::~RankScene() { dropClients(); }

void RankScene::create(const engine::SceneParams&) {
    account_ = api::getAccountApi();
    account_->setEventListener([this](const ApiEvent& e) { onAccountEvent(e); });
    royale_ = api::getRoyaleApi();
    if (royale_) royale_->setEventListener([this](const ApiEvent& e) { onRoyaleEvent(e); });

    RankHeading heading = classic::addRankHeading(view(), "Twoje miejsce:", [] { returnToLobby(); });
    period_name_ = heading.leftValue;
    place_ = heading.rightValue;

    const auto& icon = skin().default_.icons.down;
    arrow_ = &heading.content->add<engine::Image>(skin().resource_path(icon.getFilename()), kArrowSize, kArrowSize);
    arrow_->set_tint(skin().classicGame.textPoints.getTextColor());
    arrow_->set_anchor(0, 0.5).set_alpha(0).set_name("periodArrow");
    for (engine::Node* n : {static_cast<engine::Node*>(period_name_), static_cast<engine::Node*>(arrow_)}) {
        n->on_tap([this](engine::TapEvent&) {
            turnPeriod();
            return true;
        });
    }
    showPeriodName();

    list_ = &RankList::create(*heading.content);
    list_->set_position(RankHeading::kListX, RankHeading::kListY);
}

void RankScene::show(engine::Phase phase, const engine::SceneParams&) {
    if (phase != engine::Phase::did || asked_) return;
    asked_ = true;
    account_->verifyToken();
}

void RankScene::destroy() { dropClients(); }

bool RankScene::on_back_button() {
    close();
    return true;
}

void RankScene::close() { closeToLobby(); }

void RankScene::showPeriodName() {
    period_name_->set_text(periodName(period_));
    arrow_->set_position(period_name_->x() + period_name_->width(),
                         period_name_->y() + period_name_->height() / 2);
}

void RankScene::turnPeriod() {
    sounds().playGfx("button");
    period_ = nextPeriod(period_);
    showPeriodName();
    place_->set_text("...");
    list_->clear();
    // The royale client drops the answer to the call this one replaces, so
    // a ranking still on its way for the previous period never shows.
    if (royale_) royale_->getRank(period_);
}

void RankScene::onAccountEvent(const ApiEvent& event) {
    if (event.endpoint != "auth") return;
    if (failed(event)) {
        showAuthError(view(), event, [] { returnToLobby(); });
        return;
    }
    if (!royale_) {
        showConnectionError(view(), [] { returnToLobby(); });
        return;
    }
    royale_->getRank(period_);
}

void RankScene::onRoyaleEvent(const ApiEvent& event) {
    if (event.endpoint != "rank") return;
    if (failed(event)) {
        showGenericError(view(), event, [] { returnToLobby(); });
        return;
    }
    if (!event.data) {  // a success without rows would leave the screen empty for good
        showConnectionError(view(), [] { returnToLobby(); });
        return;
    }
    const nlohmann::json& data = *event.data;
    showPeriodName();
    place_->set_text(placeText(data.value("place", 0LL), data.value("total", 0LL)));
    classic::fadeInValue(*period_name_);
    classic::fadeInValue(*arrow_);
    classic::fadeInValue(*place_);
    list_->addItems(data.value("results", nlohmann::json::array()), data.value("user_id", nlohmann::json()));
}

// The scene is freed only at the next safe point; an answer that comes in
// between finds no client (their callbacks hold them weakly) and so no listener.
void RankScene::dropClients() {
    account_.reset();
    royale_.reset();
}

void register_rank(engine::SceneManager& scenes) {
    scenes.register_scene(kRankScene, [] { return std::make_unique<RankScene>(); });
}

}  // namespace wz::app::royale
