/*
 * Gives ResultList the default RowLook, so rows show whole-number points and no longest word, and
 * hides without clearing, as the next fill does that.
 */
#include "client/app/controls/classic/rankList.h"

namespace wz::app::classic {

RankList& RankList::create(engine::Engine& engine, engine::Group& parent) { return parent.add<RankList>(engine); }

RankList::RankList(engine::Engine& engine) : ResultList(engine, RowLook{}) { set_name("rankList"); }

void RankList::addItems(const std::vector<RowData>& rows, const std::optional<std::string>& own_user_id) {
    fill(rows, own_user_id);
}

void RankList::hide() { fadeOut(false); }

}  // namespace wz::app::classic
