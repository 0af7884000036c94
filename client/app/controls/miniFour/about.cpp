/*
 * Supplies the help texts as a list built on the first call and shared afterwards, so the returned
 * reference stays valid until the program exits.
 */
#include "client/app/controls/miniFour/about.h"

namespace wz::app::miniFour {

const std::vector<std::string>& About::paragraphs() {
    static const std::vector<std::string> texts{
        "Zanim skończy się czas, ułóż dowolne czteroliterowe słowo ze wszystkich dostępnych "
        "liter. Po każdym poprawnym słowie dostajesz nowy zestaw liter, czas biegnie od nowa, a "
        "Twój wynik rośnie. Gra kończy się, gdy czas minie, zanim ułożysz słowo.",
        kMarkWordParagraph,
    };
    return texts;
}

}  // namespace wz::app::miniFour
