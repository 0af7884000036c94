#pragma once
// `resultList`: the scrolling list under the round results and both
// rankings, filled with ResultRow bars.
#include <cstdint>

#include <optional>
#include <string>
#include <vector>

#include "client/app/controls/classic/resultRow.h"
#include "client/engine/handle.h"
#include "client/engine/node.h"

namespace wz::engine {
class ScrollView;
}

namespace wz::engine {
class Engine;
}

namespace wz::app::classic {

// 295 x 464 points scrolling the rows, without background, lines or bar;
// (0, 0) is its top left. Invisible until the first fill.
class ResultList : public engine::Group {
public:
    static constexpr double kWidth = 295, kHeight = 464;
    static constexpr std::int64_t kFadeMs = 500;

    ResultList(engine::Engine& engine, RowLook look);

    // Replaces the rows, in the given order, and fades the list in. The row
    // whose userId equals own_user_id is the own row.
    void fill(const std::vector<RowData>& rows, const std::optional<std::string>& own_user_id);
    // Fades the list out; then, with clear_after, removes the rows.
    void fadeOut(bool clear_after);
    void clear_rows();

    std::size_t row_count() const;
    const ResultRow& row(std::size_t i) const;

private:
    engine::Engine& engine_;
    void fade(double alpha, bool clear_after);

    RowLook look_;
    engine::ScrollView* scroll_ = nullptr;
    engine::Handle fade_;
};

}  // namespace wz::app::classic
