/*
 * Plays whole games through the scene as a player would: typing on the keyboard, tapping buttons
 * and closing dialogs. Results are read from the texts on screen, the counters in the settings and
 * the calls recorded by the advertising fake. A hint is paid for with a stored credit or, when
 * none is left, with a video, whose events the tests send by hand. The word is dealt at random, so
 * tests read it from the scene before guessing.
 */
#include "client/app/scenes/miniWord/game.h"

#include <nlohmann/json.hpp>
#include <gtest/gtest.h>

#include <map>

#include "client/app/controls/miniWord/board.h"
#include "client/app/controls/miniWord/statusUI.h"
#include "client/app/controls/popupYesNo.h"
#include "client/app/controls/tooltip.h"
#include "client/app/helpers/stringListManager.h"
#include "client/engine/image.h"
#include "tests/miniWord/miniword_fixture.h"

namespace wz::app::miniWord {
namespace {

using testing::MiniWordTest;
using testing::topmost;
using Texts = std::vector<std::string>;

// A guess no dealt word can be: the list has only words of Polish letters.
constexpr const char* kWrong = "QQQQQ";

class GameTest : public MiniWordTest {
protected:
    void guess(GameScene& game, const std::string& word) {
        type(game.keyboard(), word);
        // The check button shows only for a full row, so the word must have five letters. A failed
        // assertion leaves just this helper, and the test itself goes on.
        ASSERT_TRUE(game.check_button().effectively_visible());
        tapNode(game.check_button());
    }
    void SetUp() override {
        MiniWordTest::SetUp();
        // Marks the introduction as already seen, so that its tooltips do not cover the board. The
        // test of the first visit uses the base fixture for this reason.
        settings().miniWord.setValue("mini_word_welcome", true);
    }
};

TEST_F(GameTest, AGameWonWithTheThirdTry) {
    GameScene& game = enter();
    // Copied, not referenced, because the scene moves on to the next word as soon as this one is
    // solved.
    const std::string word = game.current()->word;
    guess(game, kWrong);
    guess(game, kWrong);
    guess(game, word);
    EXPECT_EQ(dialogTexts(), (Texts{word + " to poprawne słowo.", "Brawo!!!", "Nastepne słowo"}));
    // One game adds one to the attempts, one to the wins and one to the counter of the row it was
    // won on, here the third.
    for (const char* key : {"mini_word_attempts", "mini_word_wins", "mini_word_win_3"}) EXPECT_EQ(number(key), 1) << key;
    for (int i : {1, 2, 4, 5, 6}) EXPECT_EQ(number("mini_word_win_" + std::to_string(i)), 0) << i;
    // The next word is dealt at once; the solved rows stay until the dialog goes.
    EXPECT_NE(game.current()->word, word);
    EXPECT_EQ(game.board().state_at(3, 1), LetterState::inPlace);
    closeDialog();
    EXPECT_TRUE(dialogTexts().empty());
    EXPECT_EQ(game.board().row(), 1);
    EXPECT_EQ(game.board().letter_at(1, 1), "");
    // Closing the dialog clears the keyboard as well as the board; otherwise Q would still look
    // absent for the new word.
    EXPECT_EQ(game.keyboard().state_of("Q"), LetterState::unjudged);
}

TEST_F(GameTest, AGameLostAfterSixTriesNamesTheWord) {
    GameScene& game = enter();
    const std::string word = game.current()->word;
    for (int i = 0; i < 6; ++i) guess(game, kWrong);
    EXPECT_EQ(dialogTexts(), (Texts{"Poprawne słowo to " + word + ".", "Ups!!!", "Nastepne słowo"}));
    // An attempt is a whole game, not a guess: six tries count as one.
    EXPECT_EQ(number("mini_word_attempts"), 1);
    EXPECT_EQ(number("mini_word_wins"), 0);
    for (int i = 1; i <= 6; ++i) EXPECT_EQ(number("mini_word_win_" + std::to_string(i)), 0) << i;
}

// The nodes of a dump by name, wherever they stand.
void collect_named(const nlohmann::ordered_json& node, std::map<std::string, const nlohmann::ordered_json*>& out) {
    // Stores pointers into the dump, so the dump must outlive the map. If a name occurs twice, the
    // later node replaces the earlier one.
    if (node.contains("name")) out[node["name"].get<std::string>()] = &node;
    if (node.contains("children"))
        for (const auto& c : node["children"]) collect_named(c, out);
}

// The name on the tile of a cell ("cell12") or key ("key_Q") in a dump, and
// whether a mark shows on it; empty when the tile has no name.
std::pair<std::string, bool> tile_in_dump(const nlohmann::ordered_json& holder) {
    std::pair<std::string, bool> out{"", false};
    // The node must have children. On a const json, operator[] cannot add a missing key, so asking
    // for one is not allowed.
    for (const auto& c : holder["children"]) {
        if (c["type"] == "roundedRect" && c.contains("name")) out.first = c["name"];
        if (c["type"] == "letterMark") out.second = c["visible"];
    }
    return out;
}

// What a driver reads without pixels: every judged tile of the board and
// of the keyboard is named after its state, and marked unless absent.
TEST_F(GameTest, TheDumpNamesTheJudgedTilesAndKeys) {
    GameScene& game = enter();
    std::vector<std::string> word;
    for (char32_t c : utf8::decode(game.current()->word)) word.push_back(utf8::encode(c));
    // The second letter first: elsewhere unless the word starts with a double letter.
    const std::vector<std::string> guessed{word[1], "Q", word[2], "Q", "Q"};
    // Builds a guess with a known mix from an unknown word. The third letter stands in its own
    // place, the word's second letter is moved to column 1, and Q is in no word.
    guess(game, guessed[0] + "Q" + guessed[2] + "QQ");
    // The expected states come from the judging rule, because whether column 1 is elsewhere or in
    // place depends on the word dealt. A wrong guess leaves the current word as it was.
    const auto states = judge_guess(guessed, game.current()->word);
    const std::map<LetterState, std::pair<std::string, bool>> shown{
        {LetterState::inPlace, {"right", true}},
        {LetterState::elsewhere, {"elsewhere", true}},
        {LetterState::absent, {"absent", false}}};

    const nlohmann::ordered_json dump = engine->dump();
    std::map<std::string, const nlohmann::ordered_json*> named;
    for (const auto& n : dump["nodes"]) collect_named(n, named);
    for (int c = 1; c <= 5; ++c) {
        SCOPED_TRACE(c);
        // Looking up a name that is not in the dump yields a null pointer, which the next line
        // catches before it is used.
        const auto* cell = named["cell1" + std::to_string(c)];
        ASSERT_NE(cell, nullptr);
        EXPECT_EQ(tile_in_dump(*cell), shown.at(states[c - 1]));
        // The second row has not been judged, so its tiles carry neither a name nor a mark.
        EXPECT_EQ(tile_in_dump(*named["cell2" + std::to_string(c)]), (std::pair<std::string, bool>{"", false}));
    }
    EXPECT_EQ(tile_in_dump(*named["key_Q"]), (std::pair<std::string, bool>{"absent", false}));
    EXPECT_EQ(tile_in_dump(*named["key_V"]), (std::pair<std::string, bool>{"", false}));  // in no word
}

TEST_F(GameTest, TheCheckButtonStandsOnlyForAFullRow) {
    GameScene& game = enter();
    // Four letters are one short, so the hint button still has the place. The two buttons swap at
    // the fifth letter and swap back when it is erased.
    type(game.keyboard(), "ABCD");
    EXPECT_FALSE(game.check_button().effectively_visible());
    EXPECT_TRUE(game.hint_button().effectively_visible());
    type(game.keyboard(), "E");
    EXPECT_TRUE(game.check_button().effectively_visible());
    EXPECT_FALSE(game.hint_button().effectively_visible());
    tap(*game.keyboard().key_centre("back"));
    EXPECT_FALSE(game.check_button().effectively_visible());
    EXPECT_TRUE(game.hint_button().effectively_visible());
    type(game.keyboard(), "Ż");
    EXPECT_TRUE(game.check_button().effectively_visible());
    EXPECT_EQ(game.board().letter_at(1, 5), "Ż");
}

TEST_F(GameTest, TheDailyCreditOpensOneHintThatStaysFreeForItsWord) {
    GameScene& game = enter();
    EXPECT_EQ(number("mini_word_advice_count"), 1);  // the first visit's free credit
    tapNode(game.hint_button());
    EXPECT_EQ(dialogTexts(), (Texts{game.current()->hint, "Podpowiedź", "Zamknij"}));
    EXPECT_EQ(number("mini_word_advice_count"), 0);
    closeDialog();
    // The hint is already open for this word, so asking again shows it at once, with no question
    // and no credit taken, although none is left.
    tapNode(game.hint_button());
    EXPECT_EQ(dialogTexts().at(1), "Podpowiedź");
    EXPECT_EQ(number("mini_word_advice_count"), 0);
    closeDialog();

    // A new word and no credit: the question, then no video to show.
    for (int i = 0; i < 6; ++i) guess(game, kWrong);
    closeDialog();
    ads->clear_calls();
    tapNode(game.hint_button());
    EXPECT_EQ(dialogTexts("popupYesNo"),
              (Texts{"Czy chcesz zobaczyć podpowiedź w zamian za obejrzenie reklamy?", "Podpowiedź?", "Nie", "Tak"}));
    closeDialog();  // a tap on the shade answers no
    frames(100);
    EXPECT_TRUE(dialogTexts("popupYesNo").empty());
    EXPECT_TRUE(dialogTexts().empty());

    tapNode(game.hint_button());
    auto* yes = dynamic_cast<PopupYesNo*>(topmost(engine->stage(), "popupYesNo"));
    ASSERT_NE(yes, nullptr);
    // The answer is given directly to the popup instead of through its button.
    yes->answer(true);
    frames(100);
    EXPECT_EQ(dialogTexts(), (Texts{"Spróbuj ponownie za chwilę", "Reklama niedostępna", "Zamknij"}));
    EXPECT_EQ(number("mini_word_advice_count"), 0);
    // With no video ready the scene asks for one to be loaded and never tries to show it.
    EXPECT_EQ(ads->calls(), (Texts{"load rewardedVideo video-unit"}));
}

TEST_F(GameTest, NoVideoReadyGivesTheMessageAndNoHint) {
    const struct {
        const char* name;
        bool started, sdk_loaded;
        Texts calls;
    } rows[] = {
        {"the advertising layer has not started", false, true, {}},
        {"no video loaded", true, false, {"load rewardedVideo video-unit"}},
    };
    for (const auto& r : rows) {
        install_recording_ads(r.started);
        ads->set_loaded("rewardedVideo", r.sdk_loaded);
        GameScene& game = enter();
        // Entering may grant the day's free credit. It is removed so that the hint button leads to
        // the question about the video.
        settings().miniWord.setValue("mini_word_advice_count", 0.0);
        ads->clear_calls();
        tapNode(game.hint_button());
        // The cast to a reference throws if the topmost node is another type, so a wrong dialog
        // cannot pass for the question.
        dynamic_cast<PopupYesNo&>(*topmost(engine->stage(), "popupYesNo")).answer(true);
        frames(100);
        EXPECT_EQ(dialogTexts(), (Texts{"Spróbuj ponownie za chwilę", "Reklama niedostępna", "Zamknij"})) << r.name;
        EXPECT_EQ(ads->calls(), r.calls) << r.name << ": no video shown";
        EXPECT_EQ(number("mini_word_advice_count"), 0) << r.name;
        EXPECT_FALSE(game.hint_opened()) << r.name;
        // Each row needs a scene entered with its own advertising setup, so this one is left
        // first.
        leave();
    }
}

class RewardedHintTest : public GameTest {
protected:
    // Spends the free credit, then says yes to the video on the next word.
    GameScene& askForVideo() {
        // Ends with a video on screen and no credits: the free one pays for the first word's hint,
        // and six misses then bring a word whose hint is still closed.
        GameScene& game = enter();
        EXPECT_EQ(number("mini_word_advice_count"), 1);
        tapNode(game.hint_button());
        closeDialog();
        for (int i = 0; i < 6; ++i) guess(game, kWrong);
        closeDialog();
        // Set before the tap, so that the yes finds a video ready. The single recorded call is
        // then "show", with no "load" before it.
        ads->set_loaded("rewardedVideo", true);
        ads->clear_calls();
        tapNode(game.hint_button());
        dynamic_cast<PopupYesNo&>(*topmost(engine->stage(), "popupYesNo")).answer(true);
        frames(100);
        EXPECT_EQ(ads->calls(), (Texts{"show rewardedVideo"}));
        return game;
    }
};

TEST_F(RewardedHintTest, AVideoWatchedToItsEndGivesFiveCreditsAndTheHint) {
    GameScene& game = askForVideo();
    // The amount in the event is 1, yet five credits are given, so the reward does not depend on
    // that number.
    ads->emit("reward", "rewardedVideo", "{\"amount\":1}");
    // The reward and the closing are separate events. Both are sent before looking for the hint
    // dialog.
    ads->emit("closed", "rewardedVideo");
    frames(100);
    EXPECT_EQ(number("mini_word_advice_count"), 5);  // that hint is on the house
    EXPECT_EQ(dialogTexts(), (Texts{game.current()->hint, "Podpowiedź", "Zamknij"}));
    EXPECT_TRUE(game.hint_opened());
}

TEST_F(RewardedHintTest, AVideoClosedEarlyGivesNothing) {
    GameScene& game = askForVideo();
    // Closing without a reward before it is how a video cut short shows itself.
    ads->emit("closed", "rewardedVideo");
    frames(100);
    EXPECT_EQ(number("mini_word_advice_count"), 0);
    EXPECT_TRUE(dialogTexts().empty());
    EXPECT_FALSE(game.hint_opened());
}

TEST_F(RewardedHintTest, ARewardAfterTheScreenWentStillCounts) {
    askForVideo();
    // The scene is gone before the events arrive. The credits must still be stored, but no hint
    // may open, since its word is no longer on screen.
    leave();
    ads->emit("reward", "rewardedVideo");
    ads->emit("closed", "rewardedVideo");
    frames(100);
    EXPECT_EQ(number("mini_word_advice_count"), 5);
    EXPECT_TRUE(dialogTexts().empty());
}

TEST_F(GameTest, OneFreeCreditPerLocalDay) {
    enter();
    leave();
    // The clock starts at noon, so eight hours later it is still the same day and the second visit
    // adds nothing.
    clock.advance_ms(8 * 3600 * 1000);  // 20:00 the same day
    enter();
    EXPECT_EQ(number("mini_word_advice_count"), 1);
    leave();
    // Only 12 hours and 1 minute after the first visit, but past midnight. The local date decides,
    // not a span of 24 hours, and the unspent credit is kept: 1 + 1 = 2.
    clock.advance_ms(4 * 3600 * 1000 + 60 * 1000);  // 00:01 the next day
    enter();
    EXPECT_EQ(number("mini_word_advice_count"), 2);
}

TEST_F(GameTest, LeavingMidWordDealsAnotherOnTheNextVisit) {
    GameScene& first = enter();
    // Copied before leaving, because the first scene must not be read afterwards.
    const std::string word = first.current()->word;
    type(first.keyboard(), "AB");
    leave();
    GameScene& second = enter();
    EXPECT_NE(second.current()->word, word);
    EXPECT_EQ(second.board().letter_at(1, 1), "");
    const auto stored = nlohmann::json::parse(settings().miniWord.getString("mini_word_last_words").value());
    // The abandoned word was stored when it was dealt, so it stands first, followed by the new
    // one.
    EXPECT_EQ(stored, (nlohmann::json{word, second.current()->word}));
    // A game left halfway is not counted as an attempt.
    EXPECT_EQ(number("mini_word_attempts"), 0);
}

TEST_F(MiniWordTest, TheFirstVisitExplainsTheGameInThreeTooltips) {
    GameScene& game = enter();
    // The flag is set on entering, not after the last tooltip, so leaving in the middle does not
    // bring the introduction back.
    EXPECT_EQ(settings().miniWord.getBool("mini_word_welcome"), true);
    const Texts expected[] = {
        {"Odganij ukryte\nna planszy słowo\nw sześciu próbach."},
        {"Po każdej próbie gra pokaże,\nktóre litery występują w słowie,\na które nie."},
        {"Czasem możesz\ntakże skorzystać\nz podpowiedzi :)"},
    };
    const engine::Bounds board = game.board().world_bounds();
    // The first two tips point 30 above and 30 below the middle of the board, the third at the top
    // edge of the hint button.
    const double tips[] = {board.y + board.h / 2 - 30, board.y + board.h / 2 + 30,
                           game.hint_button().world_bounds().y};
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        auto* tooltip = dynamic_cast<Tooltip*>(topmost(engine->stage(), "tooltip"));
        ASSERT_NE(tooltip, nullptr);
        EXPECT_EQ(dialogTexts("tooltip"), expected[i]);
        EXPECT_DOUBLE_EQ(tooltip->tip().y, tips[i]);
        // The tooltips come one at a time, and closing one brings up the next after a few frames.
        closeDialog();
        frames(100);
    }
    EXPECT_EQ(topmost(engine->stage(), "tooltip"), nullptr);
    leave();
    enter();
    EXPECT_EQ(topmost(engine->stage(), "tooltip"), nullptr);
}

}  // namespace
}  // namespace wz::app::miniWord

namespace wz::app::miniWord {
namespace {

TEST_F(MiniWordTest, TheLobbyPanelShowsTheWinsAndOpensTheGame) {
    auto& view = engine->scenes().current()->view();
    auto& group = view.add<engine::Group>();
    auto panel = StatusUI::create(*engine, group, 288, view);
    // Written after the panel was built, so the 7 can appear only if resume() reads the counter
    // again.
    settings().miniWord.setValue("mini_word_wins", 7.0);
    panel->resume();
    // The texts are collected once the fade-in has run its full time.
    frames(StatusUI::kFadeInMs);
    EXPECT_EQ(testing::visible_texts(group), (Texts{"Znalezione słowa:", "7", "GRAJ"}));
    auto* play = testing::topmost(group, "playButton");
    ASSERT_NE(play, nullptr);
    EXPECT_DOUBLE_EQ(play->world_bounds().w, 288 - StatusUI::kButtonInset);
    tapNode(*play);
    frames(100);
    EXPECT_EQ(engine->scenes().current_id(), kGameScene);
    panel->destroy();
    frames(100);
    // After destroy() and some frames the group holds nothing from the panel, even though the
    // button has already opened the game.
    EXPECT_EQ(group.size(), 0u);
}

}  // namespace
}  // namespace wz::app::miniWord
