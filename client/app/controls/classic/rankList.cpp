#include "client/app/controls/classic/rankList.h"

namespace wz::app::classic {

RankList& RankList::create(engine::Group& parent) { return parent.add<RankList>(); }

RankList::RankList() : ResultList(RowLook{}) { set_name("rankList"); }

void RankList::addItems(const std::vector<RowData>& rows, const std::optional<std::string>& ownUserId) {
    fill(rows, ownUserId);
}

void RankList::hide() { fadeOut(false); }

}  // namespace wz::app::classic
