#pragma once
// `rankList`: the rows of the weekly Classic ranking; the player's row
// highlighted (the client appends it at the end when the player is ranked
// below the listed rows).

#include "client/app/controls/classic/resultList.h"

namespace wz::engine {
class Engine;
}

namespace wz::app::classic {

class RankList : public ResultList {
public:
    static RankList& create(engine::Engine& engine, engine::Group& parent);
    explicit RankList(engine::Engine& engine);
    std::string_view type_name() const override { return "rankList"; }

    // Replaces all rows and fades in over 500 ms.
    void addItems(const std::vector<RowData>& rows, const std::optional<std::string>& own_user_id);
    // Fades out over 500 ms; the rows stay.
    void hide();
};

}  // namespace wz::app::classic
