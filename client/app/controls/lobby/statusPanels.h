#pragma once
// Which panel the status block loads for each mode. A mode's engineer
// replaces its line when the mode's own `statusUI` lands; tests put
// recording panels in.
#include <map>
#include <string>

#include "client/app/controls/lobby/statusPanel.h"

namespace wz::app::lobby {

using StatusPanelTable = std::map<std::string, StatusPanelFactory>;

// The app-wide table, filled on first use.
StatusPanelTable& status_panels();
// The factory for a mode ("privateClassic" counts as "classic"); an empty
// function for a mode the table lacks.
StatusPanelFactory status_panel_for(const std::string& mode);

}  // namespace wz::app::lobby
