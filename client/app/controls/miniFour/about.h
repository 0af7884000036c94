#pragma once
// `miniFour/about`: the rules of Mini Four on the help page.
#include <string>
#include <vector>

#include "client/app/controls/helpPanel.h"

namespace wz::app::miniFour {

struct About {
    static const std::vector<std::string>& paragraphs();
    static HelpPanel& create(engine::Group& page) { return HelpPanel::create(page, paragraphs()); }
};

}  // namespace wz::app::miniFour
