/*
 * Connects the shared round status cycle to the royale server and supplies its play button. The
 * cycle gets callbacks: one opens or drops the client along with its listener, one requests a
 * status, one builds the button. Answers to a request come back through the listener, as events
 * read as ServerStatus.
 */
#include "client/app/controls/royale/statusUI.h"

#include "client/app/api/api.h"
#include "client/app/controls/lobby/playButton.h"
#include "client/app/helpers/analytics.h"
#include "client/app/helpers/navigation.h"

namespace wz::app::royale {

std::unique_ptr<lobby::StatusPanel> StatusUI::create(engine::Engine& engine, engine::Group& group, double width,
                                                     engine::Group& dialogs) {
    return std::make_unique<StatusUI>(engine, group, width, dialogs);
}

StatusUI::StatusUI(engine::Engine& engine, engine::Group& group, double width, engine::Group& dialogs)
    : round_(engine, group, width, dialogs,
             {"royale",
              [this](lobby::RoundStatus::StatusListener listener) {
                  // An empty listener means disconnect: assigning null destroys the client.
                  client_ = listener ? api::getRoyaleApi() : nullptr;
                  if (client_)
                      client_->setEventListener([listener = std::move(listener)](const RoyaleEvent& e) {
                          listener(e, e.as<ServerStatus>());
                      });
              },
              [this] {
                  // False tells the caller that no request went out, as there is no client.
                  if (!client_) return false;
                  client_->getStatus();
                  return true;
              },
              [&engine](engine::Group& parent, double play_width) {
                  lobby::PlayButton::create(engine, parent, play_width, [&engine](const std::string&) {
                      analytics().logGameEnter("royale");
                      open_scene(engine, "royale/game");
                  });
                  return lobby::PlayButton::kHeight;
              },
              {}}) {}

// The callbacks use `client_` through `this`, so the cycle is ended here while both members still
// exist.
StatusUI::~StatusUI() { round_.destroy(); }

}  // namespace wz::app::royale
