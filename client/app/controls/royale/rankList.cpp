/*
 * Adapts the shared result list to royale rankings by giving it a points formatter and passing
 * fill, clear and fade calls on to the base class.
 */
#include "client/app/controls/royale/rankList.h"

#include "client/app/helpers/text.h"

namespace wz::app::royale {
namespace {

// The fractional score becomes whole points first, then gets its short form.
std::string shortPoints(double points) { return formatBigNumber(classic::whole_points(points)); }

}  // namespace

RankList& RankList::create(engine::Engine& engine, engine::Group& parent) { return parent.add<RankList>(engine); }

RankList::RankList(engine::Engine& engine) : ResultList(engine, classic::RowLook{.points = shortPoints}) {
    set_name("rankList");
}

void RankList::addItems(const std::vector<classic::RowData>& rows, const std::optional<std::string>& own_user_id) {
    fill(rows, own_user_id);
}

void RankList::clear() { clear_rows(); }

void RankList::hide() { fadeOut(false); }

}  // namespace wz::app::royale
