// The code keyboard on its own: key rules, sounds, the pressed look, and
// how it ends.
#include <optional>
#include <string>
#include <vector>

#include "client/app/controls/popupKeyboard.h"
#include "client/app/helpers/gameId.h"
#include "client/engine/shapes.h"
#include "tests/panels/panel_fixture.h"

namespace wz::app::testing {
namespace {

// Every key press is a real tap at the key's centre, so layout and hit testing are covered too.
// The callback appends to results: an empty list means the keyboard has not ended, while an entry
// of nullopt means it ended without a code.
class KeyboardTest : public PanelTest {
protected:
    PopupKeyboard& open(const std::string& code) {
        auto& k = PopupKeyboard::create(*engine, *dialogs, code,
                                        [this](const std::optional<std::string>& r) { results.push_back(r); });
        keyboard = engine::NodeRef<PopupKeyboard>(k);
        frames(50);
        return k;
    }
    engine::Node& key(const std::string& name) { return *find_named(*dialogs, "key " + name); }
    void press(const std::string& name) { tap(centre_of(key(name))); }
    // Once the keyboard has ended the reference tests false, and the placeholder text makes a
    // comparison fail readably instead of reaching into a node that is gone.
    std::string field() { return keyboard ? keyboard->field() : "<closed>"; }

    engine::NodeRef<PopupKeyboard> keyboard;
    std::vector<std::optional<std::string>> results;
};

TEST_F(KeyboardTest, ConfirmTakesExactlySixCharactersInLowerCase) {
    open("");
    EXPECT_EQ(plays("popup"), 1);
    for (const char* c : {"Q", "W", "E", "R", "T"}) press(c);
    EXPECT_EQ(field(), "QWERT");
    // Drops the sounds of the five key presses, so that the counts below belong to confirm alone.
    audio->clear_calls();
    press("confirm");
    EXPECT_EQ(plays("button_off"), 1);
    EXPECT_EQ(plays("button"), 0);
    EXPECT_TRUE(keyboard) << "five characters keep it open";
    EXPECT_TRUE(results.empty());

    press("7");
    press("8");
    EXPECT_EQ(field(), "QWERT7") << "a seventh character is refused";
    audio->clear_calls();
    press("confirm");
    EXPECT_EQ(plays("button"), 1);
    frames(50);
    EXPECT_FALSE(keyboard);
    ASSERT_EQ(results.size(), 1u);
    // The field holds capitals, the result is lower case: QWERT7 on screen is handed over as
    // qwert7.
    EXPECT_EQ(results[0], "qwert7");
}

TEST_F(KeyboardTest, DeleteAndNewCode) {
    open("ab12cd");
    EXPECT_EQ(field(), "AB12CD");
    // Seven deletes for six characters, so the last one meets an empty field.
    for (int i = 0; i < 7; ++i) press("delete");
    EXPECT_EQ(field(), "") << "delete on an empty field does nothing";
    press("new");
    const std::string drawn = field();
    ASSERT_EQ(drawn.size(), 6u);
    EXPECT_EQ(drawn.find_first_not_of("ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789"), std::string::npos) << drawn;
    press("new");
    // Two draws out of 36^6, about 2.2 billion codes, practically never match by chance.
    EXPECT_NE(field(), drawn);
    EXPECT_TRUE(results.empty());
}

TEST_F(KeyboardTest, AKeyShowsThePressedLookUntilReleasedAndPlaysTheSelectSound) {
    open("");
    // Both casts are unchecked. They rely on a key being a group whose first child is its rounded
    // background, so a change in child order breaks this test without a compile error.
    auto* background = static_cast<engine::RoundedRect*>(&static_cast<engine::Group&>(key("K")).child(0));
    const auto& look = skin().wordGame.keyboard.key;
    const engine::Point at = centre_of(key("K"));
    // The phases are sent one at a time, since tap() would leave no moment to look at the pressed
    // state.
    touch(engine::TouchPhase::began, at);
    EXPECT_EQ(background->fill().color, look.active.getFill().color);
    EXPECT_EQ(plays("select"), 1);
    EXPECT_EQ(field(), "") << "keys act at the release";
    // The finger leaves the key: the release still belongs to it.
    touch(engine::TouchPhase::moved, {at.x + 100, at.y + 100});
    touch(engine::TouchPhase::ended, {at.x + 100, at.y + 100});
    EXPECT_EQ(background->fill().color, look.getFill().color);
    EXPECT_EQ(field(), "K");
}

TEST_F(KeyboardTest, TheShadeAndTheCloseIconEndWithoutResultTapsOnTheBoxDoNothing) {
    for (const char* target : {"keyboardShade", "keyboardClose"}) {
        SCOPED_TRACE(target);
        // Both rows share one fixture, so the first row's entry must go before the size check at
        // the end.
        results.clear();
        open("zzzzzz");
        tap(centre_of(*find_named(*dialogs, "keyboardTitle")));
        const auto box = find_named(*dialogs, "keyboardBox")->world_bounds();
        tap({box.x + 5, box.y + box.h / 2});  // the margin left of the keys
        EXPECT_TRUE(keyboard);
        audio->clear_calls();
        // The shade is touched near the screen corner, away from the box drawn over it.
        const engine::Point at = std::string(target) == "keyboardShade" ? engine::Point{5, 5}
                                                                         : centre_of(*find_named(*dialogs, target));
        tap(at);
        frames(50);
        EXPECT_FALSE(keyboard);
        EXPECT_EQ(plays("button"), 1);
        ASSERT_EQ(results.size(), 1u);
        EXPECT_EQ(results[0], std::nullopt);
    }
}

}  // namespace
}  // namespace wz::app::testing
