#include "client/app/controls/lobby/statusPanels.h"

#include "client/app/controls/lobby/comingSoonPanel.h"

namespace wz::app::lobby {

StatusPanelTable& statusPanels() {
    static StatusPanelTable table{
        {"classic", comingSoonPanel("Tryb klasyczny")},
        {"royale", comingSoonPanel("Battle Royale")},
        {"miniWord", comingSoonPanel("Znajdź słowo")},
        {"miniFour", comingSoonPanel("Cztery litery")},
    };
    return table;
}

StatusPanelFactory statusPanelFor(const std::string& mode) {
    const auto& table = statusPanels();
    auto it = table.find(mode == "privateClassic" ? "classic" : mode);
    return it == table.end() ? StatusPanelFactory{} : it->second;
}

}  // namespace wz::app::lobby
