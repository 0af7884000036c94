/*
 * Sets up ResultList for a ranking: the default RowLook gives whole-number points and no longest
 * word.
 */
#include "client/app/controls/classic/rankList.h"

namespace wz::app::classic {

RankList& RankList::create(engine::Group& parent) { return parent.add<RankList>(); }

RankList::RankList() : ResultList(RowLook{}) { set_name("rankList"); }

void RankList::addItems(const nlohmann::json& rows, const nlohmann::json& ownUserId) { fill(rows, ownUserId); }

void RankList::hide() { fadeOut(false); }

}  // namespace wz::app::classic
