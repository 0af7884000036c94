/*
 * Builds one page of the help screen from top to bottom in its constructor. A running height `y`
 * starts at the inset, each text or icon row is placed at it and then pushes it down, so the order
 * of the calls is the layout. The texts and icons that lead somewhere pass through add_link, which
 * gives the node its tap handler. The rounded box behind everything gets its real height only at
 * the end, from the final `y`, which is also what height() reports.
 */
#include "client/app/controls/aboutPanel.h"

#include <string>

#include "client/app/helpers/fitText.h"
#include "client/app/helpers/skin.h"
#include "client/app/helpers/sounds.h"
#include "client/app/helpers/system.h"
#include "client/engine/image.h"
#include "client/engine/shapes.h"
#include "client/engine/text.h"

namespace wz::app {
namespace {

const char* const kStory =
    "Wyrazomat od lat łączy graczy, którzy lubią szukać słów na czas. Nowa wersja ma dać Ci więcej: "
    "nowe tryby gry, nowe wyzwania i jeszcze więcej wspólnej rywalizacji.";
const char* const kDictionaryCredit =
    "Słowa w grze pochodzą ze słownika SJP.PL (sjp.pl), udostępnionego na licencji CC BY 4.0.";

// Lower limit handed to fit_width, used only for text created with `wrap` false, which here is the
// licence address.
constexpr double kMinAddressSize = 9;

struct Social {
    const char* file;
    double width;
    // A pointer to member, so the table names which link to use and the address itself is read
    // from links() when the icon is built.
    std::string Links::*url;
};

}  // namespace

AboutPanel& AboutPanel::create(engine::Group& page) { return page.add<AboutPanel>(); }

// The handler owns its copy of the address, so the caller's string may go away. Returns the node
// it was given.
engine::Node& AboutPanel::add_link(engine::Node& node, std::string url) {
    node.on_tap([url = std::move(url)](engine::TapEvent&) {
        sounds().playGfx("button");
        system().open_url(url);
        return true;
    });
    return node;
}

AboutPanel::AboutPanel() {
    set_name("aboutPanel");
    const auto& s = skin();
    const auto& text1 = s.default_.text1;
    // Added before the texts and icons so that it lies behind them; its height is 0 until the
    // content has been measured.
    auto& box = add<engine::RoundedRect>(kWidth, 0, s.default_.group.getRadius());
    box.set_fill(s.default_.group.getFill());
    box.set_anchor(0, 0);

    double y = kInset;
    // An address has no spaces to wrap at: it gets smaller type instead.
    auto text = [&](const std::string& content, double size, const char* name, bool wrap = true) -> engine::Text& {
        auto& t = add<engine::Text>(content, text1.getFont(), size);
        t.set_color(text1.getTextColor());
        t.set_align(engine::TextAlign::left);
        if (wrap)
            t.set_wrap_width(kTextWidth);
        else
            fit_width(t, kTextWidth, kMinAddressSize);
        t.set_anchor(0, 0).set_position(kInset, y);
        t.set_name(name);
        // Measured after wrapping or fitting, so a story that wraps onto more lines moves
        // everything below it down.
        y += t.height();
        return t;
    };
    text(kStory, 18, "story");
    y += kSectionGap;
    add_link(text(kDictionaryCredit, 14, "dictionary"), links().dictionary);
    add_link(text(links().licence, 14, "licence", false), links().licence);
    y += kSectionGap;
    text("Gdzie nas znajdziesz?", 20, "findUs");
    y += kInset;

    static const Social row[] = {
        {"img/tiktok-logo.png", 35, &Links::tiktok},
        {"img/instagram-logo.png", 40, &Links::instagram},
        {"img/facebook-logo.png", 40, &Links::facebook},
        {"img/x-logo.png", 39, &Links::x},
    };
    const Social discord{"img/discord-logo.png", 53, &Links::discord};
    auto icon = [&](const Social& social, double centre_x) {
        auto& image = add<engine::Image>(s.resource_path(social.file), social.width, kIconHeight);
        image.set_tint(text1.getTextColor());
        // Placed by its centre, hence half the icon height below `y`. `y` is not advanced here
        // because the four icons of the row share it; the caller moves it on after the row.
        image.set_position(centre_x, y + kIconHeight / 2);
        image.set_name(social.file);
        add_link(image, links().*social.url);
    };
    const double column = kWidth / 4;
    // Each icon sits in the middle of a quarter of the width: with 295 points a column is 73.75,
    // so the centres fall at 36.875, 110.625, 184.375 and 258.125.
    for (std::size_t i = 0; i < std::size(row); ++i) icon(row[i], column * (static_cast<double>(i) + 0.5));
    y += kIconHeight + kInset;
    icon(discord, kWidth / 2);
    y += kIconHeight + kInset;

    height_ = y;
    box.set_size(kWidth, height_);
}

}  // namespace wz::app
