/*
 * Turns on the longest-word line and has the rows cleared when the fade-out ends; an addResults
 * during that fade cancels the pending clearing.
 */
#include "client/app/controls/classic/results.h"

namespace wz::app::classic {

Results& Results::create(engine::Engine& engine, engine::Group& parent) { return parent.add<Results>(engine); }

Results::Results(engine::Engine& engine) : ResultList(engine, RowLook{.longest = true}) { set_name("results"); }

void Results::addResults(const std::vector<RowData>& rows, const std::optional<std::string>& own_user_id) {
    fill(rows, own_user_id);
}

void Results::hide() { fadeOut(true); }

}  // namespace wz::app::classic
