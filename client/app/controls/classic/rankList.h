#pragma once
// `rankList`: the rows of the weekly Classic ranking; the player's row
// highlighted (the client appends it at the end when the player is ranked
// below the listed rows).
#include <nlohmann/json.hpp>

#include "client/app/controls/classic/resultList.h"

namespace wz::app::classic {

class RankList : public ResultList {
public:
    static RankList& create(engine::Group& parent);
    RankList();
    std::string_view type_name() const override { return "rankList"; }

    // Replaces all rows and fades in over 500 ms.
    void addItems(const nlohmann::json& rows, const nlohmann::json& ownUserId);
    // Fades out over 500 ms; the rows stay.
    void hide();
};

}  // namespace wz::app::classic
