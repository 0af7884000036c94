/*
 * Keeps the help text as a list that is built on the first call and then shared by reference. Only
 * the commas divide it: neighbouring literals join, so the entries make three paragraphs.
 */
#include "client/app/controls/classic/about.h"

namespace wz::app::classic {

const std::vector<std::string>& About::paragraphs() {
    static const std::vector<std::string> texts{
        "Na planszy czeka na Ciebie 16 płytek z literami. W wyznaczonym czasie ułóż jak najwięcej"
        " słów, łącząc ze sobą sąsiadujące litery. Im dłuższe słowo, tym więcej punktów "
        "zdobywasz. Rundę wygrywa gracz, który zbierze najwięcej punktów.",
        kMarkWordParagraph,
        "Pamiętaj, że w trybie klasycznym liczą się tylko słowa w poprawnej formie podstawowej, "
        "takiej jak w słowniku.",
    };
    return texts;
}

}  // namespace wz::app::classic
