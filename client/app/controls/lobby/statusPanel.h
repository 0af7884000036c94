#pragma once
// What every mode's lobby panel (`statusUI`) offers the status block.
//
// create: the panel's factory puts its items into `group` from the group's
// origin within `width`, with their final sizes (the block sizes its
// background from them at once). Dialogs go into `dialogs`, the group that
// holds the lobby's view, so they cover the whole lobby.
// resume: bring the panel up to date (the lobby is about to show, the app
// came back, or right after a mode switch).
// pause: stop timers and pending work, hide any loader.
// destroy: stop everything and remove the items; later events are ignored.
#include <functional>
#include <memory>

#include "client/engine/node.h"

namespace wz::engine {
class Engine;
}

namespace wz::app::lobby {

class StatusPanel {
public:
    virtual ~StatusPanel() = default;
    virtual void resume() = 0;
    virtual void pause() = 0;
    virtual void destroy() = 0;
};

using StatusPanelFactory = std::function<std::unique_ptr<StatusPanel>(engine::Engine& engine, engine::Group& group,
                                                                      double width, engine::Group& dialogs)>;

}  // namespace wz::app::lobby
