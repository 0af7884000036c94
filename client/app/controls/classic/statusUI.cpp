/*
 * Connects the Classic API client and the private-play button to a RoundStatus, which works
 * through the callbacks handed to it. The room code held here decides which room a status request
 * asks about, while the settings keep the private flag and the code between sessions. A change of
 * room goes the same way each time: store the setting, set the room, then refresh.
 */
#include "client/app/controls/classic/statusUI.h"

#include "client/app/api/accountTypes.h"
#include "client/app/api/api.h"
#include "client/app/controls/lobby/privatePlayButton.h"
#include "client/app/controls/popupKeyboard.h"
#include "client/app/helpers/analytics.h"
#include "client/app/helpers/gameId.h"
#include "client/app/helpers/navigation.h"
#include "client/app/helpers/settings.h"
#include "client/app/scenes/sceneIds.h"

namespace wz::app::classic {
namespace {

constexpr const char* kIsPrivate = "classic_is_private";
constexpr const char* kPrivateId = "classic_private_id";

}  // namespace

std::string ensure_private_code() {
    auto& classic = settings().classic;
    std::string code = classic.getString(kPrivateId).value_or("");
    if (code.empty()) {
        code = gameId::create();
        // Stored as soon as it is drawn, so that later calls return the same code.
        classic.setValue(kPrivateId, code);
    }
    return code;
}

std::unique_ptr<lobby::StatusPanel> StatusUI::create(engine::Engine& engine, engine::Group& group, double width,
                                                     engine::Group& dialogs) {
    return std::make_unique<StatusUI>(engine, group, width, dialogs);
}

StatusUI::StatusUI(engine::Engine& engine, engine::Group& group, double width, engine::Group& dialogs)
    : engine_(engine),
      round_(engine, group, width, dialogs,
             {"classic",
              [this](lobby::RoundStatus::StatusListener listener) {
                  // An empty listener means disconnect: the client is dropped, and status requests
                  // then return false until a listener is set again.
                  client_ = listener ? api::getClassicApi() : nullptr;
                  if (client_)
                      client_->setEventListener([listener = std::move(listener)](const ClassicEvent& e) {
                          listener(e, e.as<ServerStatus>());
                      });
              },
              [this] {
                  if (!client_) return false;
                  // The room is read at the moment of the request, so a changed room applies from
                  // the next request on.
                  client_->getStatus(room_);
                  return true;
              },
              [this, &engine](engine::Group& parent, double play_width) {
                  button_ = &lobby::PrivatePlayButton::create(engine, parent, play_width,
                                                              [this](const std::string& id) { on_button(id); });
                  return button_->height();
              },
              [this] {
                  if (button_) button_->invalidate();
              }}) {
    // Restores the choice of an earlier session; without a stored flag the panel starts with
    // public rounds.
    if (settings().classic.getBool(kIsPrivate).value_or(false)) set_room(ensure_private_code());
}

StatusUI::~StatusUI() {
    // The lifetime ends before the teardown, so a keyboard result that comes in later finds its
    // watch expired and leaves the panel alone.
    lifetime_.end();
    round_.destroy();
}

void StatusUI::set_room(std::optional<std::string> code) {
    // Changes only the panel and its button; callers write the settings themselves. No code means
    // public rounds.
    room_ = std::move(code);
    if (button_) button_->setPrivate(room_.has_value(), room_.value_or(""));
}

void StatusUI::refresh() {
    // Pausing and resuming restarts the status cycle, so the room must already be set when this
    // runs.
    round_.pause();
    round_.resume();
}

void StatusUI::on_button(const std::string& id) {
    const bool device = settings().session.getAccountType() == accountTypes::device;
    if (id == "play") {
        analytics().logGameEnter("classic", room_);
        open_scene(engine_, "classic/game");
    } else if (id == "private_on") {
        // Device accounts are sent to the login scene instead, and neither the flag nor the room
        // changes.
        if (device) {
            open_scene(engine_, kLoginScene);
            return;
        }
        settings().classic.setValue(kIsPrivate, true);
        set_room(ensure_private_code());
        refresh();
    } else if (id == "private_off") {
        settings().classic.setValue(kIsPrivate, false);
        set_room(std::nullopt);
        refresh();
    } else if (id == "private_code") {
        open_keyboard();
    }
}

void StatusUI::open_keyboard() {
    engine::Group* dialogs = round_.dialogs();
    if (!dialogs) return;
    PopupKeyboard::create(engine_, *dialogs, room_.value_or(""),
                          [this, alive = lifetime_.watch()](const std::optional<std::string>& code) {
                              // The order matters: round_ belongs to the panel, so it may be read
                              // only after the watch has shown that the panel still exists. A
                              // result without a code changes nothing.
                              if (alive.expired() || round_.destroyed() || !code) return;
                              settings().classic.setValue(kPrivateId, *code);
                              set_room(*code);
                              refresh();
                          });
}

}  // namespace wz::app::classic
