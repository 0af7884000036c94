#include "client/app/controls/classic/resultList.h"

#include "client/app/appServices.h"
#include "client/engine/engine.h"
#include "client/engine/widgets/scroll_view.h"

namespace wz::app::classic {

ResultList::ResultList(RowLook look) : look_(look) {
    set_name("resultList");
    set_visible(false);
    set_alpha(0);
    scroll_ = &add<engine::ScrollView>(kWidth, kHeight);
    scroll_->set_position(0, 0);
}

void ResultList::fill(const std::vector<RowData>& rows, const std::optional<std::string>& ownUserId) {
    clearRows();
    for (const auto& row : rows) {
        auto& bar = scroll_->content().add<ResultRow>(row, ownUserId == row.userId, look_);
        bar.set_position(0, static_cast<double>(rowCount() - 1) * ResultRow::kPitch);
    }
    scroll_->set_content_size(kWidth, static_cast<double>(rowCount()) * ResultRow::kPitch);
    fade(1, false);
}

void ResultList::fadeOut(bool clearAfter) { fade(0, clearAfter); }

void ResultList::clearRows() {
    scroll_->content().clear();
    scroll_->set_content_size(kWidth, 0);
    scroll_->scroll_to(0, 0);
}

std::size_t ResultList::rowCount() const { return scroll_->content().size(); }

const ResultRow& ResultList::row(std::size_t i) const {
    return static_cast<const ResultRow&>(scroll_->content().child(i));
}

void ResultList::fade(double alpha, bool clearAfter) {
    engine::Engine& e = app_engine();
    // A fade still running would finish on top of this one: a hide's clearing
    // would empty the rows that were just put in.
    if (fade_) e.tweens().cancel(fade_);
    fade_ = {};
    auto done = [this, alpha, clearAfter] {
        fade_ = {};
        if (alpha == 0) set_visible(false);
        if (clearAfter) clearRows();
    };
    if (alpha > 0) set_visible(true);
    fade_ = e.tween(*this, engine::TweenTargets().fade_to(alpha), engine::TweenOptions::over(kFadeMs).then(done));
}

}  // namespace wz::app::classic
