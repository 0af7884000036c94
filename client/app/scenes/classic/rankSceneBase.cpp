#include "client/app/scenes/classic/rankSceneBase.h"

#include "client/app/api/api.h"
#include "client/app/controls/popupApiError.h"
#include "client/app/helpers/navigation.h"

namespace wz::app::classic {
namespace {

bool failed(const ApiEvent& e) { return e.isError || e.code != 200; }

// The dialogs play "button" when tapped: no second one on the way out.
void leave() { return_to_lobby(); }

}  // namespace

RankSceneBase::RankSceneBase() = default;
RankSceneBase::~RankSceneBase() = default;

void RankSceneBase::create(const engine::SceneParams&) {
    account_ = api::getAccountApi();
    account_->setEventListener([this](const ApiEvent& e) { on_account_event(e); });
}

void RankSceneBase::show(engine::Phase phase, const engine::SceneParams&) {
    if (phase != engine::Phase::did || asked_ || !account_) return;
    asked_ = true;  // one ranking per visit; a period change asks without a new check
    account_->verifyToken();
}

void RankSceneBase::destroy() {
    account_.reset();
    drop_game_client();
}

bool RankSceneBase::on_back_button() {
    close();
    return true;
}

void RankSceneBase::close() { close_to_lobby(); }

void RankSceneBase::on_account_event(const ApiEvent& event) {
    if (event.endpoint != "auth") return;
    if (failed(event)) {
        showAuthError(view(), event, leave);
        return;
    }
    if (!ask_ranking()) showConnectionError(view(), leave);
}

bool RankSceneBase::ranking_arrived(const ApiEvent& event) {
    if (!failed(event)) return true;
    showGenericError(view(), event, leave);
    return false;
}

}  // namespace wz::app::classic
