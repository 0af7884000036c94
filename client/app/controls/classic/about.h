#pragma once
// `classic/about`: the rules of Classic on the help page.
#include <string>
#include <vector>

#include "client/app/controls/helpPanel.h"

namespace wz::app::classic {

struct About {
    static const std::vector<std::string>& paragraphs();
    static HelpPanel& create(engine::Group& page) { return HelpPanel::create(page, paragraphs()); }
};

}  // namespace wz::app::classic
