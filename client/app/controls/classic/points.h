#pragma once
// `points`: the score block ("Punkty:" over the points) and below it the
// word-count block ("Słowa:" over found/all), both right-aligned and
// invisible until first set.
//
// Origin: the right end of the top edge of the "Punkty:" label.
#include <optional>

#include "client/app/controls/classic/fade.h"
#include "client/engine/node.h"

namespace wz::engine {
class Text;
}

namespace wz::engine {
class Engine;
}

namespace wz::app::classic {

class Points : public engine::Group {
public:
    static constexpr double kLabelSize = 20;

    // show_total: the score reads points/total (Classic) or the points alone
    // (royale, whose values are larger and closer together).
    static Points& create(engine::Engine& engine, engine::Group& parent, bool show_total = true);
    Points(engine::Engine& engine, bool show_total);
    std::string_view type_name() const override { return "points"; }

    // A total also fades the score block in.
    void setPoints(int points, std::optional<int> total = std::nullopt);
    void setWords(int found, int all);
    void hide();

    int get_points() const { return points_; }
    const engine::Group& score_block() const { return *score_; }
    const engine::Group& words_block() const { return *words_; }
    const engine::Text& score_text() const { return *score_value_; }
    const engine::Text& words_text() const { return *words_value_; }

private:
    engine::Engine& engine_;
    void showScore();

    bool show_total_;
    int points_ = 0, total_ = 0;
    engine::Group *score_, *words_;
    engine::Text *score_value_, *words_value_;
    Fade score_fade_, words_fade_;
};

}  // namespace wz::app::classic
