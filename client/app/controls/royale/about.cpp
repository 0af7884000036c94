/*
 * Holds the help texts in page order as a static list, built on the first call and returned by
 * reference; the middle paragraph comes from the constant kMarkWordParagraph.
 */
#include "client/app/controls/royale/about.h"

namespace wz::app::royale {

const std::vector<std::string>& About::paragraphs() {
    static const std::vector<std::string> texts{
        "Na planszy czeka na Ciebie 16 płytek z literami. W wyznaczonym czasie ułóż jak najwięcej"
        " słów, łącząc ze sobą sąsiadujące litery. Rundę wygrywa gracz, który zbierze najwięcej "
        "punktów.",
        kMarkWordParagraph,
        "Battle Royale to wersja próbna: jej zasady mogą się jeszcze zmienić w kolejnych "
        "aktualizacjach.",
    };
    return texts;
}

}  // namespace wz::app::royale
