#pragma once
// `results`: every player's result after a round (place, avatar, name,
// longest word, points), the player's own row highlighted. It lives in the
// round's scene, is filled once per round and emptied when hidden.

#include "client/app/controls/classic/resultList.h"

namespace wz::engine {
class Engine;
}

namespace wz::app::classic {

class Results : public ResultList {
public:
    // Inserts the list, invisible, into parent with its top left at (0, 0).
    static Results& create(engine::Engine& engine, engine::Group& parent);
    explicit Results(engine::Engine& engine);
    std::string_view type_name() const override { return "results"; }

    // Replaces all rows by the given ones, in their order, and fades in over
    // 500 ms. Rows that cannot be read are left out.
    void addResults(const std::vector<RowData>& rows, const std::optional<std::string>& own_user_id);
    // Fades out over 500 ms, then removes the rows.
    void hide();
};

}  // namespace wz::app::classic
