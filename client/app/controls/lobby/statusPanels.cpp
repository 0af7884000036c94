/*
 * Maps a mode's name to the function that builds its lobby panel, in one shared table that callers
 * may change; lookups see the entries as they are at that moment.
 */
#include "client/app/controls/lobby/statusPanels.h"

#include "client/app/controls/classic/statusUI.h"
#include "client/app/controls/miniFour/statusUI.h"
#include "client/app/controls/miniWord/statusUI.h"
#include "client/app/controls/royale/statusUI.h"

namespace wz::app::lobby {

StatusPanelTable& status_panels() {
    static StatusPanelTable table{
        {"classic", classic::StatusUI::create},
        {"royale", royale::StatusUI::create},
        {"miniWord", miniWord::StatusUI::create},
        {"miniFour", miniFour::StatusUI::create},
    };
    return table;
}

StatusPanelFactory status_panel_for(const std::string& mode) {
    const auto& table = status_panels();
    auto it = table.find(mode == "privateClassic" ? "classic" : mode);
    // The factory is returned as a copy, so later table changes leave it alone.
    return it == table.end() ? StatusPanelFactory{} : it->second;
}

}  // namespace wz::app::lobby
