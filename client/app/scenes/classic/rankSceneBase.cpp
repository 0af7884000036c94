#include "client/app/scenes/classic/rankSceneBase.h"

#include "client/app/api/api.h"
#include "client/app/controls/popupApiError.h"
#include "client/app/helpers/navigation.h"

namespace wz::app::classic {
namespace {

bool failed(const ApiEvent& e) { return e.isError || e.code != 200; }

// The dialogs play "button" when tapped: no second one on the way out.
void leave() { returnToLobby(); }

}  // namespace

RankSceneBase::RankSceneBase() = default;
RankSceneBase::~RankSceneBase() = default;

void RankSceneBase::create(const engine::SceneParams&) {
    account_ = api::getAccountApi();
    account_->setEventListener([this](const ApiEvent& e) { onAccountEvent(e); });
}

void RankSceneBase::show(engine::Phase phase, const engine::SceneParams&) {
    if (phase != engine::Phase::did || asked_ || !account_) return;
    asked_ = true;  // one ranking per visit; a period change asks without a new check
    account_->verifyToken();
}

void RankSceneBase::destroy() {
    account_.reset();
    dropGameClient();
}

bool RankSceneBase::on_back_button() {
    close();
    return true;
}

void RankSceneBase::close() { closeToLobby(); }

void RankSceneBase::onAccountEvent(const ApiEvent& event) {
    if (event.endpoint != "auth") return;
    if (failed(event)) {
        showAuthError(view(), event, leave);
        return;
    }
    if (!askRanking()) showConnectionError(view(), leave);
}

bool RankSceneBase::rankingArrived(const ApiEvent& event) {
    if (!failed(event)) return true;
    showGenericError(view(), event, leave);
    return false;
}

}  // namespace wz::app::classic
