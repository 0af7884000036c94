#include "client/app/controls/classic/results.h"

namespace wz::app::classic {

Results& Results::create(engine::Group& parent) { return parent.add<Results>(); }

Results::Results() : ResultList(RowLook{.longest = true}) { set_name("results"); }

void Results::addResults(const std::vector<RowData>& rows, const std::optional<std::string>& ownUserId) {
    fill(rows, ownUserId);
}

void Results::hide() { fadeOut(true); }

}  // namespace wz::app::classic
