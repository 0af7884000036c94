#pragma once
// The lobby panel of a mode whose own panel is not in the app yet: the
// mode's name and "Ten tryb już wkrótce". It keeps the panel contract and
// has nothing to refresh.
#include <memory>
#include <string>

#include "client/app/controls/lobby/statusPanel.h"

namespace wz::app::lobby {

StatusPanelFactory comingSoonPanel(std::string title);

}  // namespace wz::app::lobby
