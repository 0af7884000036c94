#include <gtest/gtest.h>

#include <functional>

#include "client/app/helpers/convertcolor.h"
#include "tests/skins/skin_fixture.h"

namespace wz::app {
namespace {

using nlohmann::json;
using namespace skin_test;

// `got` and `want` both read the loaded skin and return text, so a row can state that one getter
// equals another without naming a value, and colours, radii and fonts fit in one table.
struct Row {
    const char* name;
    std::function<std::string(const Skin&)> got, want;
};

void check_rows(const Skin& s, const std::vector<Row>& rows) {
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(row.got(s), row.want(s));
    }
}

// The overload of show() is chosen by the getter's return type. An optional font that is present
// prints just like a plain one, so rows may compare getFont1 of one element with getFont of
// another.
#define V(expr) [](const Skin& s) { return show(s.expr); }

class SkinModel : public ::testing::Test {
protected:
    // The order of these members matters: `skin` needs the path of `res`, and `console` must be
    // capturing before `skin` exists. Destruction runs the other way, so the directory goes last.
    // Nothing is loaded here; each test writes its files first.
    ResourceDir res;
    ConsoleCapture console;
    Skin skin{res.path()};
};

TEST_F(SkinModel, OptionalElementsOfASkinWithOnlyTheRequiredPartsFallBack) {
    res.write("bare");
    skin.load("bare");
    ASSERT_EQ(skin.name(), "bare");
    // Colour, fill and fonts of one element can come from different places. For points, the colour
    // is text1's and the font is text2's; the distinct values in the base make a swapped source
    // fail.
    check_rows(skin, {
        {"groupStatus fill", V(lobby.groupStatus.getFill()), V(default_.group.getFill())},
        {"groupStatus radius", V(lobby.groupStatus.getRadius()), V(default_.group.getRadius())},
        {"play fill", V(lobby.buttonPlay.getFill()), V(default_.button1.getFill())},
        {"play radius", V(lobby.buttonPlay.getRadius()), V(default_.button1.getRadius())},
        {"play colour 1", V(lobby.buttonPlay.getTextColor1()), V(default_.button1.getTextColor())},
        {"play colour 2", V(lobby.buttonPlay.getTextColor2()), V(default_.button1.getTextColor())},
        {"play font 1", V(lobby.buttonPlay.getFont1()), V(default_.button1.getFont())},
        {"play font 2", V(lobby.buttonPlay.getFont2()), V(default_.button1.getFont())},
        {"play separator", V(lobby.buttonPlay.separator.getFill()), V(default_.group.getFill())},
        {"mode header", V(lobby.modeHeader.getFont()), V(default_.text1.getFont())},
        {"mode card fill", V(lobby.modeItem.getFill()), V(default_.group.getFill())},
        {"mode card title colour", V(lobby.modeItem.getTextColor1()), V(default_.text1.getTextColor())},
        {"mode card text colour", V(lobby.modeItem.getTextColor2()), V(default_.text1.getTextColor())},
        {"mode card title font is text2's", V(lobby.modeItem.getFont1()), V(default_.text2.getFont())},
        {"mode card text font is text1's", V(lobby.modeItem.getFont2()), V(default_.text1.getFont())},
        {"menu item radius", V(lobby.menuItem.getRadius()), V(default_.group.getRadius())},
        {"menu item colour", V(lobby.menuItem.getTextColor()), V(default_.text1.getTextColor())},
        {"profile user card", V(profile.groupUser.getFill()), V(default_.group.getFill())},
        {"profile name", V(profile.textUser.getFont()), V(default_.text2.getFont())},
        {"login panel", V(login.group.getRadius()), V(default_.group.getRadius())},
        {"settings panel", V(settings.group.getFill()), V(default_.group.getFill())},
        {"swatches round without the element", V(settings.buttonSkin.isCircle()), [](const Skin&) { return show(true); }},
        {"timer", V(classicGame.textTimer.getTextColor()), V(default_.text2.getTextColor())},
        {"timer blink", V(classicGame.textTimer.blink.getTextColor()), V(default_.text2.getTextColor())},
        {"points colour from text1", V(classicGame.textPoints.getTextColor()), V(default_.text1.getTextColor())},
        {"points font from text2", V(classicGame.textPoints.getFont()), V(default_.text2.getFont())},
        {"traced word box", V(classicGame.textWord.getFill()), V(default_.group.getFill())},
        {"traced word font", V(classicGame.textWord.getFont()), V(default_.text2.getFont())},
        {"found word in the accent colour", V(classicGame.textWords.found.getTextColor()),
         V(default_.text2.getTextColor())},
        {"message font", V(classicGame.message.getFont()), V(default_.text1.getFont())},
        {"tile", V(classicGame.boardItem.getFill()), V(default_.button1.getFill())},
        {"tile radius", V(classicGame.boardItem.getRadius()), V(default_.button1.getRadius())},
        {"no bold letters", V(classicGame.boardItem.getFont1()), [](const Skin&) { return std::string("nothing"); }},
        {"point font is the tile font", V(classicGame.boardItem.getFont2()), V(default_.button1.getFont())},
        {"no scale-up", V(classicGame.boardItem.getScaleUp()), [](const Skin&) { return show(false); }},
        {"selected tile fill is group's", V(classicGame.boardItem.selected.getFill()), V(default_.group.getFill())},
        {"selected tile text is button1's", V(classicGame.boardItem.selected.getTextColor()),
         V(default_.button1.getTextColor())},
        {"good tile", V(classicGame.boardItem.good.getFill()), V(default_.button2.getFill())},
        {"wrong tile", V(classicGame.boardItem.wrong.getTextColor()), V(default_.button3.getTextColor())},
        {"found tile", V(classicGame.boardItem.found.getFill()), V(default_.button3.getFill())},
        {"results row", V(classicGame.resultsItem.getTextColor()), V(default_.button1.getTextColor())},
        {"results font 1", V(classicGame.resultsItem.getFont1()), V(default_.text1.getFont())},
        {"results font 2", V(classicGame.resultsItem.getFont2()), V(default_.text2.getFont())},
        {"even rows like the others", V(classicGame.resultsItem.even.getFill()), V(classicGame.resultsItem.getFill())},
        {"my row", V(classicGame.resultsItem.me.getFill()), V(default_.button2.getFill())},
        {"grid cell", V(wordGame.boardItem.getFont()), V(default_.button1.getFont())},
        {"misplaced letter", V(wordGame.boardItem.wrongPosition.getFill()), V(default_.button3.getFill())},
        {"key", V(wordGame.keyboard.key.getRadius()), V(default_.button1.getRadius())},
        {"pressed key", V(wordGame.keyboard.key.active.getFill()), V(default_.button1.getFill())},
        {"mini word button", V(wordGame.button.getFill()), V(default_.button2.getFill())},
        {"gauge colour 1", V(fourGame.timer.getColor1()), V(default_.text1.getTextColor())},
        {"gauge colour 2", V(fourGame.timer.getColor2()), V(default_.text2.getTextColor())},
        {"gauge figure font", V(fourGame.timer.getFont2()), V(default_.text2.getFont())},
        {"empty place", V(fourGame.boardItem.placeholder.getFill()), V(default_.group.getFill())},
        {"word letter", V(fourGame.boardItem.word.getFill()), V(default_.button1.getFill())},
        {"word letter bold", V(fourGame.boardItem.word.getFont1()), [](const Skin&) { return std::string("nothing"); }},
        {"statistics rows alike", V(default_.keyValue.even.getFill()), V(default_.keyValue.getFill())},
        {"statistics value colour", V(default_.keyValue.even.getTextColor2()), V(default_.keyValue.getTextColor2())},
        {"no music", V(default_.sounds.background.getFilename()), [](const Skin&) { return std::string("nothing"); }},
        {"no volume", V(default_.sounds.background.getVolume()), [](const Skin&) { return std::string("nothing"); }},
        {"no button sound", V(default_.sounds.button.getFilename()), [](const Skin&) { return std::string("nothing"); }},
        {"untinted icon", V(default_.icons.store.getColor()), [](const Skin&) { return std::string("nothing"); }},
    });
    // The values really came from distinct elements, not one shared stand-in.
    EXPECT_NE(show(skin.default_.button1.getFill()), show(skin.default_.group.getFill()));
    EXPECT_NE(skin.default_.text1.getFont(), skin.default_.text2.getFont());
    EXPECT_TRUE(skin.problems().empty()) << *skin.problems().begin();
}

TEST_F(SkinModel, FallbacksFollowTheirTargetsOwnFallbacks) {
    // Sets only some elements, so an answer may take several steps. For keyboard.key.getFont1 the
    // key has no font1, the grid cell is absent, and the classic tile at the end of the chain
    // gives tileBold.ttf. The parts absent under the present classic tile, good and selected, do
    // not take the tile's own look but go to button2 and group.
    res.write("chains", json::parse(R"({
      "classicGame": {"boardItem": {"type": "color", "color1": "#c1c1c1", "radius": 21, "textColor": "#c2c2c2",
                                    "font": "fonts/tile.ttf", "font1": "fonts/tileBold.ttf",
                                    "found": {"type": "color", "color1": "#f0f0f0", "textColor": "#f1f1f1"}}},
      "wordGame": {"keyboard": {"key": {"type": "color", "color1": "#e1e1e1", "radius": 3, "textColor": "#e2e2e2",
                                        "font": "fonts/key.ttf"}}},
      "fourGame": {"boardItem": {"type": "color", "color1": "#d1d1d1", "radius": 8, "textColor": "#d2d2d2",
                                 "font": "fonts/four.ttf"}}
    })"));
    skin.load("chains");
    // Font getters answer a path resolved in the resource directory, so the expected text has to
    // be built from the run's own directory and passed through show() to get the same quotes.
    const std::string bold = show(std::optional<std::string>(res.path() / "fonts/tileBold.ttf"));
    check_rows(skin, {
        {"grid cell from the classic tile", V(wordGame.boardItem.getFill()), V(classicGame.boardItem.getFill())},
        {"grid bold font from the classic tile", V(wordGame.boardItem.getFont1()), [&](const Skin&) { return bold; }},
        {"misplaced letter from the classic found tile", V(wordGame.boardItem.wrongPosition.getFill()),
         V(classicGame.boardItem.found.getFill())},
        {"good tile absent under a present tile", V(classicGame.boardItem.good.getFill()),
         V(default_.button2.getFill())},
        {"point font is the tile's own font", V(classicGame.boardItem.getFont2()), V(classicGame.boardItem.getFont())},
        {"pressed key looks like a grid cell, not the key", V(wordGame.keyboard.key.active.getFill()),
         V(classicGame.boardItem.getFill())},
        {"key without font1 takes the grid's", V(wordGame.keyboard.key.getFont1()), [&](const Skin&) { return bold; }},
        {"four tile without font1 takes the classic one", V(fourGame.boardItem.getFont1()),
         [&](const Skin&) { return bold; }},
        {"word letter from the four tile", V(fourGame.boardItem.word.getFill()), V(fourGame.boardItem.getFill())},
        {"selected four tile from the classic one", V(fourGame.boardItem.selected.getFill()),
         V(default_.group.getFill())},
    });
    // And what they answered is the fixture's own, not the defaults'.
    EXPECT_EQ(show(skin.wordGame.keyboard.key.active.getFill()), "solid(0.75 0.75 0.75 1)");
    EXPECT_EQ(skin.wordGame.keyboard.key.getRadius(), 3);
    // 0xd1 is 209, and 209 * 100 / 255 = 81.96 is cut to 0.81. The classic tile's 0xc1 gives 0.75,
    // so the two sources can't be confused.
    EXPECT_EQ(show(skin.fourGame.boardItem.word.getFill()), "solid(0.81 0.81 0.81 1)");
    EXPECT_TRUE(skin.problems().empty()) << *skin.problems().begin();
}

TEST_F(SkinModel, FillKinds) {
    struct FillRow {
        const char* name;
        const char* element;  // lobby.groupStatus's JSON
        std::string want;
        // True where the file loads but the fill can't be read: the getter answers magenta and the
        // reason lands in problems().
        bool problem;
    };
    const std::string image = (res.path() / "img/wood.png").string();
    const FillRow rows[] = {
        {"solid", R"({"type": "color", "color1": "743b83"})", "solid(0.45 0.23 0.51 1)", false},
        {"solid with opacity unfloored", R"({"type": "color", "color1": "#FFFFFF", "alpha1": 0.35})",
         "solid(1 1 1 0.35)", false},
        {"gradient", R"({"type": "gradient", "color1": "#000000", "alpha1": 0.5, "color2": "#ffffff",
                         "direction": "left"})",
         "gradient(0 0 0 0.5)(1 1 1 1) from 2", false},
        {"gradient from the top by default", R"({"type": "gradient", "color1": "#000000", "color2": "#ffffff"})",
         "gradient(0 0 0 1)(1 1 1 1) from 0", false},
        {"image resolved in the resources", R"({"type": "image", "filename": "img/wood.png"})", "image " + image,
         false},
        {"no type", R"({"color1": "#000000"})", "solid(1 0 1 1)", true},
        {"unknown type", R"({"type": "pattern", "color1": "#000000"})", "solid(1 0 1 1)", true},
        {"unreadable colour", R"({"type": "color", "color1": "#00zz00"})", "solid(1 0 1 1)", true},
        {"colour missing", R"({"type": "color"})", "solid(1 0 1 1)", true},
    };
    int n = 0;
    for (const FillRow& row : rows) {
        SCOPED_TRACE(row.name);
        // Each row gets its own file, fill0, fill1 and so on, so the name check after the load
        // proves that the row's own file is the current one.
        const std::string name = "fill" + std::to_string(n++);
        json patch;
        patch["lobby"]["groupStatus"] = json::parse(row.element);
        // Added to every row so that a missing radius cannot be the problem found below.
        patch["lobby"]["groupStatus"]["radius"] = 1;
        res.write(name, patch);
        skin.load(name);
        ASSERT_EQ(skin.name(), name);
        EXPECT_EQ(show(skin.lobby.groupStatus.getFill()), row.want);
        // Stands after getFill(), because asking for a value is what records its problem.
        EXPECT_EQ(!skin.problems().empty(), row.problem);
    }
}

TEST_F(SkinModel, KeysThatAreTestedOneByOne) {
    // Merged into the base, so button1 keeps its colours and gains an opacity, while
    // settings.buttonSkin is present but empty. The keyboard key and the four tile are absent, so
    // their font1 has to come from the grid cell and the classic tile.
    res.write("keys", json::parse(R"({
      "default": {"button1": {"alpha1": 0.3},
                  "keyValue": {"even": {"type": "color", "color1": "#ffffff", "textColor1": "#000000",
                                        "textColor2": "#000000"}},
                  "sounds": {"background": {"filename": "audio/night.mp3"},
                             "good": {"filename": "audio/yay.wav"}}},
      "settings": {"buttonSkin": {}},
      "classicGame": {"boardItem": {"type": "color", "color1": "#c1c1c1", "radius": 21, "textColor": "#c2c2c2",
                                    "font": "fonts/tile.ttf", "font1": "fonts/tileBold.ttf", "scaleUp": true}},
      "wordGame": {"boardItem": {"type": "color", "color1": "#e1e1e1", "radius": 3, "textColor": "#e2e2e2",
                                 "font": "fonts/cell.ttf", "font1": "fonts/cellBold.ttf"}}
    })"));
    skin.load("keys");
    const Skin& s = skin;
    // A text colour is three numbers even beside an opacity.
    EXPECT_EQ(show(s.default_.button1.getFill()), "solid(0.18 0.18 0.18 0.3)");
    // 0x40 is 64, and 6400 / 255 = 25.1 is cut to 0.25; the alpha stays 1 although alpha1 of the
    // same element is 0.3.
    EXPECT_EQ(show(s.default_.button1.getTextColor()), "(0 0.25 0 1)");
    EXPECT_EQ(show(s.default_.icons.close.getColor()), "(1 0 0 0.5)");
    EXPECT_EQ(s.default_.icons.close.getFilename(), "img/close.png");
    // getFilename answers the text as written in the file; resource_path is the step that puts the
    // resource directory in front. Fonts differ, as their getters answer the full path already.
    EXPECT_EQ(s.resource_path(s.default_.logo.getFilename()), (res.path() / "img/logo.png").string());
    EXPECT_EQ(show(s.default_.keyValue.even.getFill()), "solid(1 1 1 1)");
    EXPECT_EQ(s.default_.sounds.background.getFilename(), std::optional<std::string>("audio/night.mp3"));
    // The music has a file but no volume, and that alone is no problem, as the last check of this
    // test shows: the keys of a sound are optional one by one.
    EXPECT_EQ(s.default_.sounds.background.getVolume(), std::nullopt);
    EXPECT_EQ(s.default_.sounds.good.getFilename(), std::optional<std::string>("audio/yay.wav"));
    EXPECT_EQ(s.default_.sounds.wrong.getFilename(), std::nullopt);
    // An absent buttonSkin answers true, as the table of fallbacks shows, but a present one is
    // taken at its word and the missing key means false.
    EXPECT_FALSE(s.settings.buttonSkin.isCircle());  // present, `circle` missing
    EXPECT_TRUE(s.classicGame.boardItem.getScaleUp());
    EXPECT_EQ(s.classicGame.boardItem.getFont1(), (res.path() / "fonts/tileBold.ttf").string());
    EXPECT_EQ(s.wordGame.boardItem.getFont1(), (res.path() / "fonts/cellBold.ttf").string());
    // The key takes the grid's bold font, not the classic tile's, since the grid cell has one of
    // its own and comes first in the chain.
    EXPECT_EQ(s.wordGame.keyboard.key.getFont1(), (res.path() / "fonts/cellBold.ttf").string());
    EXPECT_EQ(s.fourGame.boardItem.getFont1(), (res.path() / "fonts/tileBold.ttf").string());
    EXPECT_TRUE(s.problems().empty()) << *s.problems().begin();
}

TEST_F(SkinModel, APresentElementNeverBorrowsAMissingKey) {
    // Three different gaps: a value of the wrong kind, a key simply not there, and a null, which
    // the merge turns into a deleted key, so text2 ends up with no font.
    res.write("gaps", json::parse(R"({
      "lobby": {"buttonPlay": "not an object",
                "menuItem": {"type": "color", "color1": "#123456", "textColor": "#ffffff", "font": "fonts/m.ttf"}},
      "default": {"text2": {"font": null}}
    })"));
    skin.load("gaps");
    // A non-object on the path counts as absent: the fallback answers.
    EXPECT_EQ(show(skin.lobby.buttonPlay.getFill()), show(skin.default_.button1.getFill()));
    // A present element without its radius does not take the group's.
    EXPECT_EQ(skin.lobby.menuItem.getRadius(), 0);
    EXPECT_EQ(skin.default_.text2.getFont(), (res.path() / "fonts/Roboto-Regular.ttf").string());
    // Compares the whole set, so it also shows that the malformed buttonPlay is not reported: it
    // is optional, and its fallback gave an answer.
    EXPECT_EQ(skin.problems(),
              (std::set<std::string>{"lobby.menuItem.radius: missing", "default.text2.font: missing"}));
    // Asked again, a problem is not printed again.
    (void)skin.lobby.menuItem.getRadius();
    EXPECT_EQ(console.count_containing("lobby.menuItem.radius: missing"), 1);
}

TEST_F(SkinModel, RequiredElementsMissingShowMagentaAndAreListed) {
    res.write("holes", json::parse(R"({"default": {"button3": null, "icons": {"down": null}}})"));
    skin.load("holes");
    EXPECT_EQ(show(skin.default_.button3.getFill()), "solid(1 0 1 1)");
    EXPECT_EQ(skin.default_.button3.getTextColor(), convertcolor::kMagenta);
    EXPECT_EQ(skin.default_.icons.down.getFilename(), "");
    // A fallback into the hole shows the hole too.
    EXPECT_EQ(show(skin.classicGame.boardItem.wrong.getFill()), "solid(1 0 1 1)");
    EXPECT_TRUE(skin.problems().count("default.button3: missing"));
    EXPECT_TRUE(skin.problems().count("default.icons.down: missing"));
}

TEST_F(SkinModel, EveryOperationReadsTheCurrentFile) {
    res.write("one");
    res.write("two", json::parse(R"({"default": {"button1": {"color1": "#ffffff"}}})"));
    skin.load("one");
    // The reference is taken once and used across two loads, so an element must keep its address
    // and must not hold on to values of an earlier file.
    const auto& button = skin.default_.button1;
    EXPECT_EQ(show(button.getFill()), "solid(0.18 0.18 0.18 1)");
    skin.load("two");
    EXPECT_EQ(show(button.getFill()), "solid(1 1 1 1)");
    // The fallback too has to reach the new file: the tile has no fill of its own in two and asks
    // button1 again.
    EXPECT_EQ(show(skin.classicGame.boardItem.getFill()), "solid(1 1 1 1)");
}

// ---- loading ----------------------------------------------------------------

TEST_F(SkinModel, AMissingFileKeepsTheCurrentSkin) {
    // A usable default skin is there, so the test shows that two is kept even though an
    // alternative exists; the default's button1 would print 0.18 instead of 1.
    res.write("default");
    res.write("two", json::parse(R"({"default": {"button1": {"color1": "#ffffff"}}})"));
    skin.load("two");
    console.lines.clear();
    skin.load("nope");
    EXPECT_EQ(skin.name(), "two");
    EXPECT_EQ(show(skin.default_.button1.getFill()), "solid(1 1 1 1)");
    ASSERT_EQ(console.lines.size(), 1u);
    EXPECT_EQ(console.lines[0].rfind("File error: ", 0), 0u) << console.lines[0];
    EXPECT_NE(console.lines[0].find("nope.json"), std::string::npos);
    EXPECT_NE(console.lines[0].find("No such file"), std::string::npos);
}

TEST_F(SkinModel, ANameThatIsAPathIsNotOpened) {
    res.write("two");
    // A complete skin one level above skins/, so "../outside" would find something to load if the
    // name were simply joined to the directory.
    std::ofstream(res.path() / "outside.json") << base_skin().dump();
    skin.load("two");
    for (const char* name : {"../outside", "/etc/passwd", "", "two/../two", "two.json"}) {
        SCOPED_TRACE(name);
        console.lines.clear();
        skin.load(name);
        EXPECT_EQ(skin.name(), "two");
        // There is no default skin in this directory, so an attempt to fall back on it would add a
        // second line, as in the test with no skin at all.
        ASSERT_EQ(console.lines.size(), 1u);
        EXPECT_NE(console.lines[0].find("File error: "), std::string::npos);
        EXPECT_NE(console.lines[0].find("not a skin name"), std::string::npos) << console.lines[0];
    }
}

TEST_F(SkinModel, AMissingFileAtTheFirstLoadGivesTheDefaultSkin) {
    res.write("default");
    // With no skin loaded yet there is nothing to keep, so the missing file leads to the default
    // skin; after a successful load the same error keeps the current one.
    skin.load("gone");
    EXPECT_EQ(skin.name(), "default");
    EXPECT_EQ(console.count_containing("File error: "), 1);
    EXPECT_EQ(show(skin.default_.group.getFill()), "solid(0.12 0.12 0.12 1)");
    EXPECT_TRUE(skin.problems().empty());
}

TEST_F(SkinModel, BrokenFilesAreNamedAndTheDefaultSkinIsUsed) {
    struct BrokenRow {
        const char* name;
        const char* text;
        const char* says;
    };
    const BrokenRow rows[] = {
        {"truncated", R"({"default": {"background": )", "is not valid JSON"},
        {"trailing comma", R"({"default": {},})", "is not valid JSON"},
        {"empty file", "", "is not valid JSON"},
        {"an array", "[1, 2]", "no \"default\" section"},
        {"default not an object", R"({"default": 3})", "no \"default\" section"},
    };
    res.write("default");
    res.write("two", json::parse(R"({"default": {"button1": {"color1": "#ffffff"}}})"));
    for (const BrokenRow& row : rows) {
        SCOPED_TRACE(row.name);
        // Back to two before each row, because the previous row left the default skin in place and
        // a switch to it could not be seen otherwise.
        skin.load("two");
        console.lines.clear();
        // The same file name is rewritten for each row, so load must read the file again rather
        // than reuse what it read under that name.
        res.write_text("broken", row.text);
        skin.load("broken");
        // A broken file differs from a missing one: the default skin replaces even a skin that is
        // already loaded.
        EXPECT_EQ(skin.name(), "default");
        EXPECT_EQ(show(skin.default_.button1.getFill()), "solid(0.18 0.18 0.18 1)");
        ASSERT_EQ(console.lines.size(), 1u);
        EXPECT_NE(console.lines[0].find("broken.json"), std::string::npos) << console.lines[0];
        EXPECT_NE(console.lines[0].find(row.says), std::string::npos) << console.lines[0];
    }
}

TEST_F(SkinModel, ABrokenDefaultSkinKeepsTheCurrentOne) {
    res.write("two");
    res.write_text("default", "{");
    skin.load("two");
    skin.load("default");
    EXPECT_EQ(skin.name(), "two");
    res.write_text("bad", "nope");
    skin.load("bad");
    EXPECT_EQ(skin.name(), "two");
    // One line for loading default itself, then two for bad: its own error and that of the default
    // skin tried after it.
    EXPECT_EQ(console.count_containing("is not valid JSON"), 3);
}

TEST_F(SkinModel, NoSkinAtAllAnswersStandInsWithoutCrashing) {
    skin.load("missing");  // neither it nor "default" exists
    EXPECT_EQ(skin.name(), "");
    EXPECT_EQ(console.count_containing("File error: "), 2);
    for (const SkinElementBase* e : skin.elements()) (void)e->values();
    EXPECT_TRUE(skin.problems().count("default.background: missing"));
}

}  // namespace
}  // namespace wz::app
