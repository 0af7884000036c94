/*
 * Checks the player's token the first time the scene is fully shown and lets the derived screen
 * send its ranking request from the answer. The check, the request and the ranking itself can each
 * fail. Each failure opens a dialog whose closing leaves for the lobby.
 */
#include "client/app/scenes/classic/rankSceneBase.h"

#include "client/app/api/api.h"
#include "client/app/controls/popupApiError.h"
#include "client/app/helpers/navigation.h"

namespace wz::app::classic {
namespace {

bool failed(const ApiEvent& e) { return e.isError || e.code != 200; }

// The dialogs play "button" when tapped: no second one on the way out.
std::function<void()> leave(engine::Engine& engine) {
    return [&engine] { return_to_lobby(engine); };
}

}  // namespace

RankSceneBase::RankSceneBase() = default;
RankSceneBase::~RankSceneBase() = default;

void RankSceneBase::create(const engine::SceneParams&) {
    account_ = api::getAccountApi();
    account_->setEventListener([this](const ApiEvent& e) { on_account_event(e); });
}

void RankSceneBase::show(engine::Phase phase, const engine::SceneParams&) {
    // The phase is tested before asked_ is set, so the will phase does not use up the one check.
    // account_ is empty before create() and after destroy().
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

void RankSceneBase::close() { close_to_lobby(engine()); }

void RankSceneBase::on_account_event(const ApiEvent& event) {
    // Only the token's own answer may go on to ask for the ranking.
    if (event.endpoint != "auth") return;
    if (failed(event)) {
        showAuthError(engine(), view(), event, leave(engine()));
        return;
    }
    if (!ask_ranking()) showConnectionError(engine(), view(), leave(engine()));
}

bool RankSceneBase::ranking_arrived(const ApiEvent& event) {
    if (!failed(event)) return true;
    showGenericError(engine(), view(), event, leave(engine()));
    return false;
}

}  // namespace wz::app::classic
