/*
 * Turns row data into a column of bars inside a scroll view and fades the whole list in or out.
 * Fades in both directions share one handle, so a new one replaces the one still running together
 * with its completion step. The scroll content itself is the record of the rows: counting and row
 * access read its children.
 */
#include "client/app/controls/classic/resultList.h"

#include "client/app/appServices.h"
#include "client/engine/engine.h"
#include "client/engine/widgets/scroll_view.h"

namespace wz::app::classic {

ResultList::ResultList(engine::Engine& engine, RowLook look) : engine_(engine), look_(look) {
    set_name("resultList");
    set_visible(false);
    set_alpha(0);
    scroll_ = &add<engine::ScrollView>(engine_, kWidth, kHeight);
    scroll_->set_position(0, 0);
}

void ResultList::fill(const std::vector<RowData>& rows, const std::optional<std::string>& own_user_id) {
    clear_rows();
    for (const auto& row : rows) {
        auto& bar = scroll_->content().add<ResultRow>(engine_, row, own_user_id == row.userId, look_);
        // The new bar is already counted, hence the minus one: the third bar lands at 2 * 55 =
        // 110.
        bar.set_position(0, static_cast<double>(row_count() - 1) * ResultRow::kPitch);
    }
    scroll_->set_content_size(kWidth, static_cast<double>(row_count()) * ResultRow::kPitch);
    fade(1, false);
}

void ResultList::fadeOut(bool clear_after) { fade(0, clear_after); }

void ResultList::clear_rows() {
    scroll_->content().clear();
    scroll_->set_content_size(kWidth, 0);
    scroll_->scroll_to(0, 0);
}

std::size_t ResultList::row_count() const { return scroll_->content().size(); }

const ResultRow& ResultList::row(std::size_t i) const {
    // The cast holds because fill puts nothing but ResultRow bars into the scroll content.
    return static_cast<const ResultRow&>(scroll_->content().child(i));
}

void ResultList::fade(double alpha, bool clear_after) {
    engine::Engine& e = engine_;
    // A fade still running would finish on top of this one: a hide's clearing
    // would empty the rows that were just put in.
    if (fade_) e.tweens().cancel(fade_);
    fade_ = {};
    auto done = [this, alpha, clear_after] {
        fade_ = {};
        // This tests the requested target, not the tween's progress, so the exact comparison with
        // 0 is reliable.
        if (alpha == 0) set_visible(false);
        if (clear_after) clear_rows();
    };
    if (alpha > 0) set_visible(true);
    fade_ = e.tween(*this, engine::TweenTargets().fade_to(alpha), engine::TweenOptions::over(kFadeMs).then(done));
}

}  // namespace wz::app::classic
