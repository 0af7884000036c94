#pragma once
// `royale/about`: the rules of Battle Royale on the help page.
#include <string>
#include <vector>

#include "client/app/controls/helpPanel.h"

namespace wz::app::royale {

struct About {
    static const std::vector<std::string>& paragraphs();
    static HelpPanel& create(engine::Group& page) { return HelpPanel::create(page, paragraphs()); }
};

}  // namespace wz::app::royale
