#pragma once
// What the board's cells and the keyboard's keys share: the judged state of
// a letter and the look that goes with it.
#include <string_view>

#include "client/app/helpers/skin.h"
#include "client/engine/color.h"

namespace wz::app::miniWord {

enum class LetterState : int {
    unjudged = -1,
    absent = 0,     // not in the word
    inPlace = 1,    // in the word, in this place
    elsewhere = 2,  // in the word, in another place
};

// A shape beside the colour, for players who cannot tell the fills apart.
enum class Mark { none, corner, ring };

struct LetterLook {
    engine::Fill fill;
    engine::Color text;
    Mark mark = Mark::none;  // drawn in the text colour, which the skin sets off against the fill
};

inline Mark mark_of(LetterState state) {
    switch (state) {
        case LetterState::inPlace: return Mark::corner;
        case LetterState::elsewhere: return Mark::ring;
        case LetterState::absent:
        case LetterState::unjudged: break;
    }
    return Mark::none;
}

// The name a judged tile's node carries, so that a driver reads the state
// without pixels; empty while unjudged.
inline std::string_view state_name(LetterState state) {
    switch (state) {
        case LetterState::inPlace: return "right";
        case LetterState::elsewhere: return "elsewhere";
        case LetterState::absent: return "absent";
        case LetterState::unjudged: break;
    }
    return {};
}

// Judged states look the same on cells and keys (`wordGame.boardItem.*`);
// an unjudged letter takes the look of its own element.
template <unsigned Ops>
LetterLook look_of(LetterState state, const SkinElement<Ops>& unjudged) {
    const auto& item = skin().wordGame.boardItem;
    const Mark mark = mark_of(state);
    switch (state) {
        case LetterState::absent: return {item.wrong.getFill(), item.wrong.getTextColor(), mark};
        case LetterState::inPlace: return {item.good.getFill(), item.good.getTextColor(), mark};
        case LetterState::elsewhere:
            return {item.wrongPosition.getFill(), item.wrongPosition.getTextColor(), mark};
        case LetterState::unjudged: break;
    }
    return {unjudged.getFill(), unjudged.getTextColor()};
}

}  // namespace wz::app::miniWord
