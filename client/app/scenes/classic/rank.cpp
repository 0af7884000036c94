#include "client/app/scenes/classic/rank.h"

#include <algorithm>

#include "client/app/api/api.h"
#include "client/app/controls/classic/rankHeading.h"
#include "client/app/controls/classic/rankList.h"
#include "client/app/controls/popupApiError.h"
#include "client/app/helpers/navigation.h"
#include "client/engine/text.h"

namespace wz::app::classic {
namespace {

constexpr double kTitleWidth = 147;

bool failed(const ApiEvent& e) { return e.isError || e.code != 200; }

}  // namespace

RankScene::RankScene() = default;
RankScene::~RankScene() { dropClients(); }

void RankScene::create(const engine::SceneParams&) {
    account_ = api::getAccountApi();
    account_->setEventListener([this](const ApiEvent& e) { onAccountEvent(e); });
    classic_ = api::getClassicApi();
    if (classic_) classic_->setEventListener([this](const ApiEvent& e) { onClassicEvent(e); });

    RankHeading heading = addRankHeading(view(), "Liczba graczy:", [] { returnToLobby(); });
    title_ = heading.leftValue;
    total_ = heading.rightValue;
    list_ = &RankList::create(*heading.content);
    list_->set_position(RankHeading::kListX, RankHeading::kListY);
}

void RankScene::show(engine::Phase phase, const engine::SceneParams&) {
    if (phase != engine::Phase::did || asked_) return;
    asked_ = true;  // one ranking per visit, no refresh
    account_->verifyToken();
}

void RankScene::destroy() { dropClients(); }

bool RankScene::on_back_button() {
    close();
    return true;
}

void RankScene::close() { closeToLobby(); }

void RankScene::onAccountEvent(const ApiEvent& event) {
    if (event.endpoint != "auth") return;
    if (failed(event)) {
        showAuthError(view(), event, [] { returnToLobby(); });
        return;
    }
    if (!classic_) {
        showConnectionError(view(), [] { returnToLobby(); });
        return;
    }
    classic_->getRank();
}

void RankScene::onClassicEvent(const ApiEvent& event) {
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
    title_->set_text(data.value("name", std::string()));
    // One line in its 147 points: wrapped, a long title would run into the list.
    title_->set_scale(std::min(1.0, kTitleWidth / std::max(1.0, title_->width())));
    total_->set_text(std::to_string(data.value("total", 0LL)));
    fadeInValue(*title_);
    fadeInValue(*total_);
    list_->addItems(data.value("results", nlohmann::json::array()), data.value("user_id", nlohmann::json()));
}

// The scene is freed only at the next safe point; an answer that comes in
// between finds no client (their callbacks hold them weakly) and so no listener.
void RankScene::dropClients() {
    account_.reset();
    classic_.reset();
}

void register_rank(engine::SceneManager& scenes) {
    scenes.register_scene(kRankScene, [] { return std::make_unique<RankScene>(); });
}

}  // namespace wz::app::classic
