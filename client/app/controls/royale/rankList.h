#pragma once
// `rankList`: the rows of a royale ranking (daily, weekly or monthly), the
// player's row highlighted, points in the short form ("1.5k").

#include "client/app/controls/classic/resultList.h"

namespace wz::engine {
class Engine;
}

namespace wz::app::royale {

class RankList : public classic::ResultList {
public:
    static RankList& create(engine::Engine& engine, engine::Group& parent);
    explicit RankList(engine::Engine& engine);
    std::string_view type_name() const override { return "rankList"; }

    // Replaces all rows and fades in over 500 ms.
    void addItems(const std::vector<classic::RowData>& rows, const std::optional<std::string>& own_user_id);
    void clear();
    // Fades out over 500 ms; the rows stay.
    void hide();
};

}  // namespace wz::app::royale
