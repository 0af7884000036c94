/*
 * Runs one visit to the word game, from building the screen to the popup after each game. create()
 * lays out the board, keyboard and buttons, reads the word list and deals. Keys then go to
 * onKey(), which swaps the hint button for the check button when a row is full; on_check() has the
 * board judge the row and calls finish() once the game is decided. Hints go through on_hint(),
 * which takes a credit or offers a video. current_ holds the word being guessed and is empty when
 * none could be dealt.
 */
#include "client/app/scenes/miniWord/game.h"

#include "client/app/controls/background.h"
#include "client/app/controls/miniWord/board.h"
#include "client/app/controls/miniWord/keyboard.h"
#include "client/app/controls/popup.h"
#include "client/app/controls/popupYesNo.h"
#include "client/app/controls/tooltip.h"
#include "client/app/helpers/adMobHelper.h"
#include "client/app/helpers/analytics.h"
#include "client/app/helpers/android.h"
#include "client/app/helpers/idleTimer.h"
#include "client/app/helpers/navigation.h"
#include "client/app/helpers/screen.h"
#include "client/app/helpers/settings.h"
#include "client/app/helpers/skin.h"
#include "client/app/helpers/sounds.h"
#include "client/app/helpers/stringListManager.h"
#include "client/app/scenes/miniWord/deal.h"
#include "client/app/scenes/miniWord/hintCredits.h"
#include "client/engine/console.h"
#include "client/engine/image.h"
#include "client/engine/screen_layout.h"
#include "client/engine/shapes.h"
#include "client/engine/text.h"

namespace wz::app::miniWord {
namespace {

constexpr const char* kHintIcon = "img/emoji_objects_48dp_FFFFFF_FILL0_wght400_GRAD0_opsz48.png";
constexpr const char* kNextWord = "Nastepne słowo";

// World bounds include the shift that content gets on tall screens, so the tooltips, created in
// view(), point at the right spot.
engine::Point centreOf(const engine::Node& node) {
    const engine::Bounds b = node.world_bounds();
    return {b.x + b.w / 2, b.y + b.h / 2};
}

}  // namespace

GameScene::GameScene() = default;
GameScene::~GameScene() = default;

void GameScene::create(const engine::SceneParams&) {
    recent_ = std::make_unique<StringListManager>("miniWord");
    view().add<Background>();
    const ScreenLimits& limits = screen();
    const bool tall = is_tall_layout(limits);
    auto& content = view().add<engine::Group>();
    content.set_name("content");
    // Moves the content to the bottom of the safe area. If that area starts at 0 and is 100 higher
    // than kContentHeight, y is 100, less the bottom delta.
    if (tall) content.set_y(limits.safeTop + limits.safeHeight - engine::kContentHeight - getBottomSafeDelta(engine()));

    board_ = &Board::create(content, engine::kContentWidth / 2, kBoardTop);
    // keyboard_ is still null here, but the listener reads the member when a row is checked, after
    // it has been set.
    board_->setCheckListener([this](const std::string& letter, int, LetterState state) {
        keyboard_->setStatus(letter, state);
    });
    const double keyboard_top = engine::kContentHeight - kBottomMargin - Keyboard::kHeight;
    keyboard_ = &Keyboard::create(engine(), content, keyboard_top);
    keyboard_->setKeyEventListener([this](const std::string& key) { onKey(key); });
    build_buttons(content, keyboard_top - kButtonAboveKeyboard);

    if (tall) add_header_logo(view());
    auto& close = add_close_button(view(), [&e = engine()] { return_to_lobby(e); });
    if (!tall) close.set_y(content.y() + keyboard_top - kButtonAboveKeyboard);

    auto list = readWordList(skin().resource_path(kWordListFile));
    if (list.ok()) {
        words_ = std::move(list.value());
    } else {
        engine::console_line("File error: " + list.error().message);
    }
    deal();
    if (!current_) show_no_words(list.ok() ? "Lista słów jest pusta." : "Nie udało się wczytać listy słów.");
    else if (!settings().miniWord.getBool("mini_word_welcome").value_or(false)) show_welcome();
    count_daily_play(settings());
}

// Both buttons share one centre, and show_row_full() shows one of them at a time.
void GameScene::build_buttons(engine::Group& content, double centre_y) {
    const auto& style = skin().wordGame.button;
    check_ = &content.add<engine::Group>();
    check_->set_name("checkButton").set_position(engine::kContentWidth / 2, centre_y);
    auto& label = check_->add<engine::Text>("Sprawdź", style.getFont(), kButtonTextSize);
    label.set_color(style.getTextColor());
    // Sized from the label, so the label has to be made first and then brought in front of this
    // rectangle, which is added after it.
    auto& back = check_->add<engine::RoundedRect>(label.width() + kButtonPadding, kButtonHeight, style.getRadius());
    back.set_fill(style.getFill());
    check_->to_front(label);
    check_->set_visible(false);
    check_->on_tap([this](engine::TapEvent&) {
        on_check();
        return true;
    });

    hint_ = &content.add<engine::Image>(skin().resource_path(kHintIcon), kHintIconSize, kHintIconSize);
    hint_->set_position(engine::kContentWidth / 2, centre_y).set_name("hintButton");
    if (auto tint = skin().default_.icons.close.getColor()) hint_->set_tint(*tint);
    hint_->on_tap([this](engine::TapEvent&) {
        on_hint();
        return true;
    });
}

void GameScene::show(engine::Phase phase, const engine::SceneParams&) {
    if (phase != engine::Phase::did) return;
    HintCredits(settings().miniWord).grant_daily(settings().now());
    keep_awake(true);
    analytics().logScene("Mini Word");
}

void GameScene::hide(engine::Phase phase) {
    if (phase == engine::Phase::did) keep_awake(false);
}

bool GameScene::on_back_button() {
    close_to_lobby(engine());
    return true;
}

// Replaces current_ at once and clears hintOpened_, so the new word's hint has to be paid for
// again.
void GameScene::deal() {
    hintOpened_ = false;
    adMobHelper().loadRewardedVideo();
    current_ = deal_word(words_, *recent_);
}

void GameScene::onKey(const std::string& key) {
    if (key == "back")
        board_->back();
    else
        board_->setText(key);
    // The cursor stands past the last letter when the row is full: with five letters, 6 brings up
    // the check button while 5 leaves the hint.
    show_row_full(board_->cursor() > kWordLength);
}

void GameScene::show_row_full(bool full) {
    check_->set_visible(full);
    hint_->set_visible(!full);
}

void GameScene::on_check() {
    if (!check_->visible() || !current_) return;
    sounds().playGfx("button");
    show_row_full(false);
    // 0 means the game goes on, a positive result is a win and a negative one a loss.
    const int result = board_->check(current_->word);
    if (result != 0) finish(result);
}

void GameScene::finish(int result) {
    auto& stats = settings().miniWord;
    stats.incValue("mini_word_attempts");
    // Copied because deal() below replaces current_, while the popup still has to name the old
    // word.
    const std::string word = current_->word;
    const bool won = result > 0;
    if (won) {
        stats.incValue("mini_word_wins");
        // Wins are also counted by result: 3 raises mini_word_win_3.
        stats.incValue("mini_word_win_" + std::to_string(result));
    }
    deal();
    Popup::create(engine(), view(), won ? "Brawo!!!" : "Ups!!!",
                  won ? word + " to poprawne słowo." : "Poprawne słowo to " + word + ".", kNextWord, [this] {
                      // The board is cleared only from the popup's callback, so the finished rows
                      // stay in place until then.
                      board_->reset();
                      keyboard_->reset();
                      show_row_full(false);
                  });
}

void GameScene::on_hint() {
    if (!current_) return;
    sounds().playGfx("button");
    // The flag is tested first, so reading the hint of the same word again takes no further
    // credit.
    if (hintOpened_ || HintCredits(settings().miniWord).spend()) {
        open_hint();
        return;
    }
    PopupYesNo::create(engine(), view(), "Podpowiedź?",
                       "Czy chcesz zobaczyć podpowiedź w zamian za obejrzenie reklamy?", "Tak", "Nie", false,
                       [this](bool yes) {
                           if (yes) offer_video();
                       });
}

void GameScene::offer_video() {
    auto& ads = adMobHelper();
    if (!ads.isLoadedRewardedVideo()) {
        Popup::create(engine(), view(), "Reklama niedostępna", "Spróbuj ponownie za chwilę", "Zamknij");
        ads.loadRewardedVideo();
        return;
    }
    // The reward may come after the player has left: the credits still count.
    ads.showRewardedVideo([this, alive = engine::NodeRef<engine::Group>(view())] {
        // Uses settings() and not the scene, whereas open_hint() needs the scene and so depends on
        // alive. Opening takes no credit: from 0 credits, a video worth 5 leaves 5 and still shows
        // the hint.
        HintCredits(settings().miniWord).add_for_video();
        if (alive) open_hint();
    });
}

void GameScene::open_hint() {
    // current_ must hold a word here; on_hint() checks that before either path.
    hintOpened_ = true;
    Popup::create(engine(), view(), "Podpowiedź", current_->hint, "Zamknij");
}

void GameScene::show_welcome() {
    settings().miniWord.setValue("mini_word_welcome", true);
    const engine::Point board = centreOf(*board_);
    const engine::Point hint = centreOf(*hint_);
    // Built from the last tooltip to the first, since each is handed to the one before as its
    // callback. The positions are copied, as the callbacks run later.
    auto third = [this, hint] {
        Tooltip::create(engine(), view(), hint.x, hint.y - kHintIconSize / 2,
                        "Czasem możesz\ntakże skorzystać\nz podpowiedzi :)");
    };
    auto second = [this, board, third] {
        Tooltip::create(engine(), view(), board.x, board.y + kTooltipOffset,
                        "Po każdej próbie gra pokaże,\nktóre litery występują w słowie,\na które nie.", third);
    };
    Tooltip::create(engine(), view(), board.x, board.y - kTooltipOffset,
                    "Odganij ukryte\nna planszy słowo\nw sześciu próbach.", second);
}

void GameScene::show_no_words(const std::string& reason) {
    Popup::create(engine(), view(), "Znajdź słowo", reason + " Gra nie może wylosować słowa.", "Zamknij",
                  [&e = engine()] { return_to_lobby(e); });
}

void register_game(engine::SceneManager& scenes) {
    scenes.register_scene(kGameScene, [] { return std::make_unique<GameScene>(); });
}

}  // namespace wz::app::miniWord
