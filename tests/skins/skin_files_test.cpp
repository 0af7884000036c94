// The shipped skin files: each one complete, readable text on every fill,
// and tile feedback that does not rest on hue alone.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <functional>

#include "client/app/helpers/convertcolor.h"
#include "tests/skins/skin_fixture.h"

namespace wz::app {
namespace {

using engine::Color;
using engine::Fill;

// These strings are passed to load() and also become the names of the generated tests, so each
// must be unique and made of letters, digits and underscores only. A skin that is not listed here
// is not tested.
const char* const kSkins[] = {"default2", "royale", "dark", "pastel", "classic", "default", "halloween25",
                              "halloween25a"};

// Loads the skin named by the parameter before each test. The tests then only read from it, so
// none depends on what another did.
class ShippedSkin : public ::testing::TestWithParam<const char*> {
protected:
    void SetUp() override {
        skin.load(GetParam());
        // After a failed load the name is not the one asked for. A fatal failure in SetUp makes
        // the framework skip the test body, so no test goes on to judge the wrong skin.
        ASSERT_EQ(skin.name(), GetParam()) << "did not load; console: "
                                           << (console.lines.empty() ? "" : console.lines.back());
    }
    // Declared before the skin, so it already listens while the skin is built and loaded, and is
    // still there when the skin is destroyed.
    skin_test::ConsoleCapture console;
    Skin skin{WZ_RESOURCES_DIR};
};

// Compares exactly and leaves alpha out: (1, 0, 1) is caught at any opacity, while a skin's own
// pink such as (1, 0.1, 1) is let through.
bool is_magenta(const Color& c) { return c.r == 1 && c.g == 0 && c.b == 1; }

TEST_P(ShippedSkin, ResolvesEveryElementWithoutAStandIn) {
    const std::string resources = std::string(WZ_RESOURCES_DIR) + "/";
    for (const SkinElementBase* e : skin.elements()) {
        SCOPED_TRACE(e->path());
        // A local copy, because the loops below take the addresses of its fields.
        const SkinValues v = e->values();
        // An element need not have every colour, so empty ones are skipped; only a colour that is
        // set can be wrong.
        for (const auto* c : {&v.textColor, &v.textColor1, &v.textColor2, &v.color, &v.color1, &v.color2})
            if (*c) {
                EXPECT_FALSE(is_magenta(**c));
            }
        if (v.fill) {
            EXPECT_NE(v.fill->kind, Fill::Kind::none);
            if (v.fill->kind == Fill::Kind::image) {
                // rfind with position 0 can match only at the very start, so this is a test for
                // the prefix. The image must lie in the resources' own img folder.
                EXPECT_EQ(v.fill->image.rfind(resources + "img/", 0), 0u);
            } else {
                EXPECT_FALSE(is_magenta(v.fill->color));
            }
        }
        // Fonts are the app's own files, so every device draws the same.
        for (const auto* f : {&v.font, &v.font1, &v.font2})
            if (*f) {
                EXPECT_EQ(f->value().rfind(resources + "fonts/", 0), 0u) << **f;
            }
    }
    // Every element tested its keys: nothing was missing or unreadable.
    EXPECT_TRUE(skin.problems().empty()) << *skin.problems().begin();
    // The text after << is evaluated only when the check fails, so front() is not called on an
    // empty list.
    EXPECT_TRUE(console.lines.empty()) << console.lines.front();
}

TEST_P(ShippedSkin, CarriesEverySectionThatHasNoFallback) {
    // The keypad shade and panel must be in the file itself.
    EXPECT_TRUE(skin.lobby.popupGameMode.background.present());
    EXPECT_TRUE(skin.lobby.popupGameMode.popup.present());
    // Only elements below "default." are required here; the two lobby elements above are required
    // by name. Left out are the even rows of keyValue and everything with ".sounds." in its path.
    for (const SkinElementBase* e : skin.elements()) {
        const bool in_default = e->path().rfind("default.", 0) == 0;
        const bool may_be_absent = e->path() == "default.keyValue.even" || e->path().find(".sounds.") != std::string::npos;
        if (in_default && !may_be_absent) {
            EXPECT_TRUE(e->present()) << e->path();
        }
    }
    // Sounds and music are named, so a skin change reloads real files.
    EXPECT_TRUE(skin.default_.sounds.background.getFilename().has_value());
    // Paths with ".sounds." were excused in the loop above, so the background music needs these
    // checks of its own.
    EXPECT_TRUE(skin.default_.sounds.background.getVolume().has_value());
}

// ---- contrast ---------------------------------------------------------------

double linear(double c) { return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4); }
// Runs from 0 for black to 1 for white, for channels between 0 and 1. Alpha plays no part, so a
// translucent colour has to be blended with over() first.
double luminance(const Color& c) { return 0.2126 * linear(c.r) + 0.7152 * linear(c.g) + 0.0722 * linear(c.b); }
// The order of the arguments does not matter, since the lighter colour always goes on top. Equal
// colours give 1; white and black give (1 + 0.05) / (0 + 0.05) = 21.
double contrast(const Color& a, const Color& b) {
    const double la = luminance(a), lb = luminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}
// The result is marked opaque, which is right only if the lower colour is opaque too. Black with
// alpha 0.5 over white gives 0 * 0.5 + 1 * 0.5 = 0.5 in each channel.
Color over(const Color& top, const Color& under) {
    return {top.r * top.a + under.r * (1 - top.a), top.g * top.a + under.g * (1 - top.a),
            top.b * top.a + under.b * (1 - top.a), 1};
}
// The colours a fill can show: both ends of a gradient; translucent fills
// over both ends of the screen background.
std::vector<Color> shown_colors(const Fill& fill, const Fill& background) {
    // Stays empty for an image or an absent fill, and then so does the result. A loop over it
    // would check nothing, which is why the contrast test rules out images first.
    std::vector<Color> own;
    if (fill.kind == Fill::Kind::solid) own = {fill.color};
    if (fill.kind == Fill::Kind::gradient) own = {fill.color, fill.color2};
    std::vector<Color> under = {background.color};
    if (background.kind == Fill::Kind::gradient) under.push_back(background.color2);
    // Each background colour is itself laid over black first, because over() needs an opaque lower
    // colour. A gradient on a gradient gives 2 * 2 = 4 colours, grouped by the fill's colour, so
    // the first entry is the fill's first end on the background's first end.
    std::vector<Color> out;
    for (const Color& c : own)
        for (const Color& u : under) out.push_back(over(c, over(u, {0, 0, 0, 1})));
    return out;
}

// Holds functions instead of colours, because the table is built once while each test loads a skin
// of its own; the colours are read when the pair is checked.
struct TextOn {
    const char* name;
    std::function<Color(const Skin&)> text;
    std::function<Fill(const Skin&)> fill;
};

// The argument is pasted after "s.", so it must be a path that starts at a member of Skin and ends
// in the getter call.
#define T(expr) [](const Skin& s) { return s.expr; }
// For text that is drawn straight on the screen, with no fill of its own.
#define BG [](const Skin& s) { return s.default_.background.getFill(); }

// Built at the first call and shared by all skins after that. Text that appears on several fills
// has a row for each: default_.text1, for one, is checked on five. A pair that is not listed is
// not checked, so new text in a skin, or old text on a new fill, needs a row here.
const std::vector<TextOn>& text_pairs() {
    static const std::vector<TextOn> pairs = {
        {"body on background", T(default_.text1.getTextColor()), BG},
        {"body on panel", T(default_.text1.getTextColor()), T(default_.group.getFill())},
        {"figures on background", T(default_.text2.getTextColor()), BG},
        {"figures on panel", T(default_.text2.getTextColor()), T(default_.group.getFill())},
        {"header on background", T(default_.header.getTextColor()), BG},
        {"header on panel", T(default_.header.getTextColor()), T(default_.group.getFill())},
        {"button1", T(default_.button1.getTextColor()), T(default_.button1.getFill())},
        {"button2", T(default_.button2.getTextColor()), T(default_.button2.getFill())},
        {"button3", T(default_.button3.getTextColor()), T(default_.button3.getFill())},
        {"typed text", T(default_.textField.getTextColor1()), T(default_.textField.getFill())},
        {"dialog title", T(default_.popup.header.getTextColor()), T(default_.popup.header.getFill())},
        {"dialog message", T(default_.popup.content.getTextColor()), T(default_.popup.content.getFill())},
        {"dialog button1", T(default_.popup.button1.getTextColor()), T(default_.popup.button1.getFill())},
        {"dialog button2", T(default_.popup.button2.getTextColor()), T(default_.popup.button2.getFill())},
        {"dialog button3", T(default_.popup.button3.getTextColor()), T(default_.popup.button3.getFill())},
        {"tab label", T(default_.tabs.getTextColor()), T(default_.tabs.getFill())},
        {"row label", T(default_.keyValue.getTextColor1()), T(default_.keyValue.getFill())},
        {"row value", T(default_.keyValue.getTextColor2()), T(default_.keyValue.getFill())},
        {"even row label", T(default_.keyValue.even.getTextColor1()), T(default_.keyValue.even.getFill())},
        {"even row value", T(default_.keyValue.even.getTextColor2()), T(default_.keyValue.even.getFill())},
        {"switch label", T(default_.switch_.label.getTextColor()), T(settings.group.getFill())},
        {"switch neutral label on the track", T(default_.switch_.getTextColor()), T(default_.switch_.background.getFill())},
        {"switch ON on its knob", T(default_.switch_.on.getTextColor()), T(default_.switch_.on.getFill())},
        {"switch OFF on its knob", T(default_.switch_.off.getTextColor()), T(default_.switch_.off.getFill())},
        {"play button", T(lobby.buttonPlay.getTextColor1()), T(lobby.buttonPlay.getFill())},
        {"private play line", T(lobby.buttonPlay.getTextColor2()), T(lobby.buttonPlay.getFill())},
        {"status panel body", T(default_.text1.getTextColor()), T(lobby.groupStatus.getFill())},
        {"mode picker header", T(lobby.modeHeader.getTextColor()), BG},
        {"mode title", T(lobby.modeItem.getTextColor1()), T(lobby.modeItem.getFill())},
        {"mode description", T(lobby.modeItem.getTextColor2()), T(lobby.modeItem.getFill())},
        {"menu item", T(lobby.menuItem.getTextColor()), T(lobby.menuItem.getFill())},
        {"profile name", T(profile.textUser.getTextColor()), T(profile.groupUser.getFill())},
        {"profile body", T(default_.text1.getTextColor()), T(profile.group.getFill())},
        {"login body", T(default_.text1.getTextColor()), T(login.group.getFill())},
        {"timer", T(classicGame.textTimer.getTextColor()), BG},
        {"timer blinking", T(classicGame.textTimer.blink.getTextColor()), BG},
        {"points label", T(classicGame.textPointsLabel.getTextColor()), BG},
        {"points", T(classicGame.textPoints.getTextColor()), BG},
        {"traced word", T(classicGame.textWord.getTextColor()), T(classicGame.textWord.getFill())},
        {"word list", T(classicGame.textWords.getTextColor()), BG},
        {"found word in list", T(classicGame.textWords.found.getTextColor()), BG},
        {"royale banner", T(classicGame.message.getTextColor()), T(classicGame.message.getFill())},
        {"tile", T(classicGame.boardItem.getTextColor()), T(classicGame.boardItem.getFill())},
        {"tile selected", T(classicGame.boardItem.selected.getTextColor()), T(classicGame.boardItem.selected.getFill())},
        {"tile good", T(classicGame.boardItem.good.getTextColor()), T(classicGame.boardItem.good.getFill())},
        {"tile wrong", T(classicGame.boardItem.wrong.getTextColor()), T(classicGame.boardItem.wrong.getFill())},
        {"tile found", T(classicGame.boardItem.found.getTextColor()), T(classicGame.boardItem.found.getFill())},
        {"results row", T(classicGame.resultsItem.getTextColor()), T(classicGame.resultsItem.getFill())},
        {"results even", T(classicGame.resultsItem.even.getTextColor()), T(classicGame.resultsItem.even.getFill())},
        {"results me", T(classicGame.resultsItem.me.getTextColor()), T(classicGame.resultsItem.me.getFill())},
        {"grid cell", T(wordGame.boardItem.getTextColor()), T(wordGame.boardItem.getFill())},
        {"grid typing", T(wordGame.boardItem.selected.getTextColor()), T(wordGame.boardItem.selected.getFill())},
        {"grid good", T(wordGame.boardItem.good.getTextColor()), T(wordGame.boardItem.good.getFill())},
        {"grid wrong", T(wordGame.boardItem.wrong.getTextColor()), T(wordGame.boardItem.wrong.getFill())},
        {"grid misplaced", T(wordGame.boardItem.wrongPosition.getTextColor()),
         T(wordGame.boardItem.wrongPosition.getFill())},
        {"key", T(wordGame.keyboard.key.getTextColor()), T(wordGame.keyboard.key.getFill())},
        {"key pressed", T(wordGame.keyboard.key.active.getTextColor()), T(wordGame.keyboard.key.active.getFill())},
        {"mini word button", T(wordGame.button.getTextColor()), T(wordGame.button.getFill())},
        {"four label", T(fourGame.timer.getTextColor1()), BG},
        {"four figure", T(fourGame.timer.getTextColor2()), BG},
        {"four tile", T(fourGame.boardItem.getTextColor()), T(fourGame.boardItem.getFill())},
        {"four selected", T(fourGame.boardItem.selected.getTextColor()), T(fourGame.boardItem.selected.getFill())},
        {"four word letter", T(fourGame.boardItem.word.getTextColor()), T(fourGame.boardItem.word.getFill())},
    };
    return pairs;
}

TEST_P(ShippedSkin, TextMeetsAAContrastOnItsFill) {
    const Fill background = skin.default_.background.getFill();
    // An image has no single colour to measure, so such a background ends the test here with a
    // message.
    ASSERT_NE(background.kind, Fill::Kind::image) << "contrast is computed from colours";
    for (const TextOn& pair : text_pairs()) {
        SCOPED_TRACE(pair.name);
        const Fill fill = pair.fill(skin);
        ASSERT_NE(fill.kind, Fill::Kind::image);
        const Color text = pair.text(skin);
        // 4.5 is the AA limit for text of normal size. The text must reach it on every colour the
        // fill can show, so a gradient that is readable at one end only fails.
        for (const Color& shown : shown_colors(fill, background))
            EXPECT_GE(contrast(text, shown), 4.5) << skin_test::show(text) << " on " << skin_test::show(shown);
    }
}

// ---- tile feedback ------------------------------------------------------------

// Good, repeated and wrong tiles must part by brightness alone, so a
// player who cannot tell red from green still reads them.
constexpr double kFeedbackApart = 1.5;
// And each must stand out from an idle tile.
constexpr double kFromIdle = 1.25;

// Compares every state with the idle tile and every two states once, which for three states makes
// three checks of each kind. Example: luminances of 0.30 and 0.20 give 0.35 / 0.25 = 1.4, enough
// to stand out from idle (1.25) but too little between two states (1.5).
void expect_apart(const std::vector<std::pair<const char*, Fill>>& states, const Fill& idle, const Fill& background) {
    // Takes one colour for each fill: its first end over the background's first end. The fill must
    // be solid or a gradient, since shown_colors returns an empty list for other kinds and front()
    // needs an entry.
    auto colour = [&](const Fill& f) { return shown_colors(f, background).front(); };
    for (std::size_t i = 0; i < states.size(); ++i) {
        EXPECT_GE(contrast(colour(states[i].second), colour(idle)), kFromIdle) << states[i].first << " vs idle";
        // Starts behind i, so no state is compared with itself and no pair is checked twice;
        // contrast gives the same figure either way round.
        for (std::size_t j = i + 1; j < states.size(); ++j)
            EXPECT_GE(contrast(colour(states[i].second), colour(states[j].second)), kFeedbackApart)
                << states[i].first << " vs " << states[j].first;
    }
}

// The two boards are judged apart, each against its own idle tile, as they never have to be told
// from each other. The selected state is not part of the comparison.
TEST_P(ShippedSkin, TileFeedbackDiffersInLuminance) {
    const Fill bg = skin.default_.background.getFill();
    const auto& c = skin.classicGame.boardItem;
    expect_apart({{"good", c.good.getFill()}, {"found before", c.found.getFill()}, {"wrong", c.wrong.getFill()}},
                 c.getFill(), bg);
    const auto& w = skin.wordGame.boardItem;
    expect_apart({{"grid good", w.good.getFill()}, {"grid misplaced", w.wrongPosition.getFill()},
                  {"grid wrong", w.wrong.getFill()}},
                 w.getFill(), bg);
}

// The Halloween skins set dark tiles on a dark ground: an idle tile or key
// must still be a shape of its own on both ends of the background, so an
// empty grid shows where letters go.
class HalloweenSkin : public ShippedSkin {};

TEST_P(HalloweenSkin, IdleTilesStandOutFromTheBackground) {
    const Fill bg = skin.default_.background.getFill();
    const std::pair<const char*, Fill> tiles[] = {
        {"board tile", skin.classicGame.boardItem.getFill()},
        {"grid cell", skin.wordGame.boardItem.getFill()},
        {"key", skin.wordGame.keyboard.key.getFill()},
        {"four tile", skin.fourGame.boardItem.getFill()},
    };
    // A fill with alpha 0 adds nothing of its own: over() returns the lower colour unchanged. The
    // list therefore holds just the ends of the background, made opaque in the same way as those
    // under the tiles.
    const std::vector<Color> under = shown_colors(Fill::solid({0, 0, 0, 0}), bg);
    // Every colour of a tile is compared with every end of the background, not only with the one
    // it was blended over, since a tile may border on either.
    for (const auto& [name, fill] : tiles)
        for (const Color& tile : shown_colors(fill, bg))
            for (const Color& ground : under)
                EXPECT_GE(contrast(tile, ground), kFromIdle)
                    << name << " " << skin_test::show(tile) << " on " << skin_test::show(ground);
}

// Any difference in colour is enough here. That both colours can be read on the background is
// checked by the "word list" and "found word in list" pairs.
TEST_P(ShippedSkin, FoundWordsStandOutInTheWordList) {
    EXPECT_NE(skin.classicGame.textWords.found.getTextColor(), skin.classicGame.textWords.getTextColor())
        << skin_test::show(skin.classicGame.textWords.getTextColor());
}

// Compares whole lists of shown colours, so translucent fills are judged as they appear on the
// background. Two rows count as different as soon as one colour in the lists differs, for instance
// one end of a gradient.
TEST_P(ShippedSkin, TheOwnResultRowStandsOut) {
    const Fill bg = skin.default_.background.getFill();
    const auto& rows = skin.classicGame.resultsItem;
    const auto me = shown_colors(rows.me.getFill(), bg);
    EXPECT_NE(shown_colors(rows.getFill(), bg), me) << "an odd row looks like the own row";
    EXPECT_NE(shown_colors(rows.even.getFill(), bg), me) << "an even row looks like the own row";
}

// The last argument names each test after its skin instead of its index, as in
// Files/ShippedSkin.TileFeedbackDiffersInLuminance/dark, so a failure tells which file to open.
INSTANTIATE_TEST_SUITE_P(Files, ShippedSkin, ::testing::ValuesIn(kSkins),
                         [](const auto& info) { return std::string(info.param); });
// Runs only the test written for HalloweenSkin; those of ShippedSkin reach these two skins through
// kSkins. A further Halloween skin has to be added to both lists.
INSTANTIATE_TEST_SUITE_P(Files, HalloweenSkin, ::testing::Values("halloween25", "halloween25a"),
                         [](const auto& info) { return std::string(info.param); });

}  // namespace
}  // namespace wz::app
