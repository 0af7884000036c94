#pragma once
// What the board's cells and the keyboard's keys share: the judged state of
// a letter and the look that goes with it.
#include "client/app/helpers/skin.h"
#include "client/engine/color.h"

namespace wz::app::miniWord {

enum class LetterState : int {
    unjudged = -1,
    absent = 0,     // not in the word
    inPlace = 1,    // in the word, in this place
    elsewhere = 2,  // in the word, in another place
};

struct LetterLook {
    engine::Fill fill;
    engine::Color text;
};

// Judged states look the same on cells and keys (`wordGame.boardItem.*`);
// an unjudged letter takes the look of its own element.
template <unsigned Ops>
LetterLook look_of(LetterState state, const SkinElement<Ops>& unjudged) {
    const auto& item = skin().wordGame.boardItem;
    switch (state) {
        case LetterState::absent: return {item.wrong.getFill(), item.wrong.getTextColor()};
        case LetterState::inPlace: return {item.good.getFill(), item.good.getTextColor()};
        case LetterState::elsewhere: return {item.wrongPosition.getFill(), item.wrongPosition.getTextColor()};
        case LetterState::unjudged: break;
    }
    return {unjudged.getFill(), unjudged.getTextColor()};
}

}  // namespace wz::app::miniWord
