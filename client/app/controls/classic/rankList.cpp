#include "client/app/controls/classic/rankList.h"

namespace wz::app::classic {

RankList& RankList::create(engine::Group& parent) { return parent.add<RankList>(); }

RankList::RankList() : ResultList(RowLook{}) { set_name("rankList"); }

void RankList::addItems(const std::vector<RowData>& rows, const std::optional<std::string>& own_user_id) {
    fill(rows, own_user_id);
}

void RankList::hide() { fadeOut(false); }

}  // namespace wz::app::classic
