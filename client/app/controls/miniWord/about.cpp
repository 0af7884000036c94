/*
 * Supplies the Polish rules text of the five-letter word game as two paragraphs.
 */
#include "client/app/controls/miniWord/about.h"

namespace wz::app::miniWord {

// Built on the first call and shared afterwards. The numbers and mark shapes are written out by
// hand, so they must follow kWordLength, kTries and mark_of.
const std::vector<std::string>& About::paragraphs() {
    static const std::vector<std::string> texts{
        "Odgadnij ukryte pięcioliterowe słowo w sześciu próbach. Po każdej próbie zielone litery "
        "stoją na właściwym miejscu, żółte są w słowie, ale na innym miejscu, a czarnych nie ma w"
        " nim wcale.",
        "Kolory mogą się nieco różnić w zależności od wybranego wyglądu gry, ale znaki zostają te same: "
        "litera na właściwym miejscu ma w rogu pełny trójkąt, litera obecna w słowie na innym miejscu "
        "puste kółko, a litera, której nie ma w słowie, nie ma żadnego znaku.",
    };
    return texts;
}

}  // namespace wz::app::miniWord
