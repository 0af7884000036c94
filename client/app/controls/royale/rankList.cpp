#include "client/app/controls/royale/rankList.h"

#include "client/app/helpers/text.h"

namespace wz::app::royale {
namespace {

std::string shortPoints(double points) { return formatBigNumber(classic::wholePoints(points)); }

}  // namespace

RankList& RankList::create(engine::Group& parent) { return parent.add<RankList>(); }

RankList::RankList() : ResultList(classic::RowLook{.points = shortPoints}) { set_name("rankList"); }

void RankList::addItems(const std::vector<classic::RowData>& rows, const std::optional<std::string>& ownUserId) {
    fill(rows, ownUserId);
}

void RankList::clear() { clearRows(); }

void RankList::hide() { fadeOut(false); }

}  // namespace wz::app::royale
