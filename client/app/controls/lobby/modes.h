#pragma once
// `modes`: the lobby's mode picker, a strip of four cards under the caption
// "Dostępne tryby gry:". The card at the strip's left edge is the current
// one; a swipe of 50 points or more moves one card on, a shorter one snaps
// to the nearest card, and a tap on a card eases there. The picker only
// reports the card it settled on; the lobby decides what that means.
#include <array>
#include <functional>
#include <string>

#include "client/engine/handle.h"
#include "client/engine/node.h"
#include "client/engine/touch_event.h"

namespace wz::engine {
class Engine;
}

namespace wz::app::lobby {

struct ModeCard {
    const char* id;
    const char* title;
    const char* description;
};

struct ModeChoice {
    std::string id;
};

class Modes : public engine::Group {
public:
    static constexpr double kCardWidth = 200, kCardHeight = 96, kCardStep = 210;
    static constexpr double kSwipeThreshold = 50;
    static constexpr std::int64_t kEaseMs = 200;
    static const std::array<ModeCard, 4>& cards();

    using OnChoice = std::function<void(const ModeChoice&)>;
    static Modes& create(engine::Engine& engine, engine::Group& parent, OnChoice onChoice);
    Modes(engine::Engine& engine, OnChoice onChoice);
    std::string_view type_name() const override { return "modes"; }

    // Moves the strip at once; an id no card has changes nothing.
    void setMode(const std::string& id);

    double offset() const;
    double height() const { return height_; }
    // The card's centre in the picker's coordinates, wherever the strip is.
    engine::Point card_centre(int index) const;

private:
    engine::Engine& engine_;
    bool handleTouch(engine::TouchEvent& ev);
    void ease_to(int index);
    void report(int index);

    OnChoice onChoice_;
    engine::Group* strip_ = nullptr;
    double height_ = 0;
    double downOffset_ = 0, downX_ = 0;
    engine::Handle ease_;
    int pendingReport_ = -1;  // the card the running ease will report
};

}  // namespace wz::app::lobby
