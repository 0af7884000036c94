#pragma once
// `boardRate`: thumbs down and thumbs up for the board just played. One vote
// per show(): the first tap fills its thumb and reports 1 (up) or -1
// (down); later taps, and taps before the first show(), do nothing.
//
// Origin: the top left of the pair; the thumbs-down sits on the left, 5
// points lower than the thumbs-up.
#include <functional>

#include "client/app/controls/classic/fade.h"
#include "client/engine/node.h"

namespace wz::engine {
class Image;
}

namespace wz::engine {
class Engine;
}

namespace wz::app::royale {

class BoardRate : public engine::Group {
public:
    static constexpr double kIconSize = 24, kGap = 6, kDownDrop = 5;
    static constexpr std::int64_t kInMs = 200, kOutMs = 100;

    static BoardRate& create(engine::Engine& engine, engine::Group& parent, std::function<void(int vote)> listener);
    BoardRate(engine::Engine& engine, std::function<void(int vote)> listener);
    std::string_view type_name() const override { return "boardRate"; }

    // A fresh vote: both thumbs in outline.
    void show();
    void hide();

    bool voted() const { return voted_; }
    const engine::Image& thumb_up() const { return *up_; }
    const engine::Image& thumb_down() const { return *down_; }

private:
    engine::Engine& engine_;
    void vote(int value);

    std::function<void(int)> listener_;
    engine::Image *up_, *down_;
    bool voted_ = true;  // nothing to vote on before the first show()
    classic::Fade fade_;
};

}  // namespace wz::app::royale
