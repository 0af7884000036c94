#include "client/app/controls/classic/results.h"

namespace wz::app::classic {

Results& Results::create(engine::Group& parent) { return parent.add<Results>(); }

Results::Results() : ResultList(RowLook{.longest = true}) { set_name("results"); }

void Results::addResults(const std::vector<RowData>& rows, const std::optional<std::string>& own_user_id) {
    fill(rows, own_user_id);
}

void Results::hide() { fadeOut(true); }

}  // namespace wz::app::classic
