/*
 * Runs the four-letter game: deals a board, collects letters from the pad and scores words against
 * the clock. create() builds the controls, reads the boards, then reports that there are none,
 * shows the welcome or deals. After that callbacks drive it: pad events reach on_letter(), the
 * clock reaches onTimeout(), and these lead back to deal() or on to end_game(). state_ records the
 * stage and lets replay() and the video callbacks ignore calls that come at the wrong time.
 */
#include "client/app/scenes/miniFour/game.h"

#include "client/app/controls/background.h"
#include "client/app/controls/miniFour/bestScore.h"
#include "client/app/controls/miniFour/letters.h"
#include "client/app/controls/miniFour/timer.h"
#include "client/app/controls/miniFour/word.h"
#include "client/app/controls/popup.h"
#include "client/app/controls/popupYesNo.h"
#include "client/app/controls/tooltip.h"
#include "client/app/helpers/adMobHelper.h"
#include "client/app/helpers/analytics.h"
#include "client/app/helpers/navigation.h"
#include "client/app/helpers/random.h"
#include "client/app/helpers/screen.h"
#include "client/app/helpers/settings.h"
#include "client/app/helpers/skin.h"
#include "client/app/helpers/sounds.h"
#include "client/app/helpers/stringListManager.h"
#include "client/engine/console.h"
#include "client/engine/image.h"
#include "client/engine/screen_layout.h"
#include "common/utf8.h"

namespace wz::app::miniFour {
namespace {

constexpr const char* kBestKey = "mini_four_score_normal";
constexpr const char* kWelcomeKey = "mini_four_welcome";
constexpr double kClockGap = 20, kWordGap = 40, kPadGap = 40, kLogoHeight = 40, kReplaySize = 64;
// Adds up the pieces that build() stacks, so a control or gap changed there must change here too.
// The clock counts as two radii because it is placed by its centre.
constexpr double kColumnHeight = BestScore::kHeight + kClockGap + 2 * Timer::kRadius + kWordGap + Word::kSlotSize +
                                 kPadGap + Letters::kHeight;

std::int64_t stored_best() {
    return static_cast<std::int64_t>(settings().miniFour.getNumber(kBestKey).value_or(0));
}

}  // namespace

GameScene::GameScene(std::filesystem::path boardsFile)
    : boards_file_(boardsFile.empty() ? std::filesystem::path(skin().resource_path("miniFour/boards.txt"))
                                      : std::move(boardsFile)) {}
GameScene::~GameScene() = default;

const Board* GameScene::board() const { return current_ ? &boards_[*current_] : nullptr; }

void GameScene::create(const engine::SceneParams&) {
    build();
    recent_ = std::make_unique<StringListManager>("miniFour");
    // A failed read leaves boards_ empty, so it ends in the same popup as a file with no usable
    // line.
    auto read = read_boards(boards_file_);
    if (read.ok())
        boards_ = std::move(read.value());
    else
        engine::console_line("File error: " + read.error().message);
    adMobHelper().loadRewardedVideo();
    count_daily_play(settings());

    if (boards_.empty()) {
        state_ = State::no_boards;
        pad_->lock();
        Popup::create(engine(), view(), "Cztery litery", "Nie udało się wczytać plansz gry.", "Zamknij",
                      [&e = engine()] { return_to_lobby(e); });
    } else if (!settings().miniFour.getBool(kWelcomeKey).value_or(false)) {
        // Stored before the tooltips open, so a welcome left halfway does not come back on the
        // next visit.
        settings().miniFour.setValue(kWelcomeKey, true);
        show_welcome();
    } else {
        deal();
    }
}

void GameScene::build() {
    auto& background = view().add<Background>();
    // A swipe that leaves the pad still ends where the finger lifts.
    background.on_touch([this](engine::TouchEvent& e) {
        if (e.phase == engine::TouchPhase::ended || e.phase == engine::TouchPhase::cancelled) pad_->touchEnded();
        return false;
    });

    double top = (engine::kContentHeight - kColumnHeight) / 2;
    if (is_tall_layout()) {
        add_header_logo(view());
        top += kLogoHeight;
    }
    best_ = &BestScore::create(view(), top, stored_best());
    const double clock_y = top + BestScore::kHeight + kClockGap + Timer::kRadius;
    clock_ = &Timer::create(engine(), view(), engine::kContentWidth / 2, clock_y, [this] { onTimeout(); });
    const double word_top = clock_y + Timer::kRadius + kWordGap;
    word_ = &Word::create(engine(), view(), word_top);
    pad_ = &Letters::create(engine(), view(), word_top + Word::kSlotSize + kPadGap,
                            [this](const LetterEvent& e) { on_letter(e); });

    const auto c = pad_->centre();
    replay_ = &view().add<engine::Image>(
        skin().resource_path("img/replay_48dp_FFFFFF_FILL0_wght700_GRAD0_opsz48.png"), kReplaySize, kReplaySize);
    replay_->set_position(c.x, c.y).set_visible(false).set_name("replay");
    replay_->on_tap([this](engine::TapEvent&) {
        replay();
        return true;
    });

    add_close_button(view(), [&e = engine()] { return_to_lobby(e); });
}

void GameScene::show(engine::Phase phase, const engine::SceneParams&) {
    if (phase == engine::Phase::did) analytics().logScene("Mini Four");
}

void GameScene::destroy() {
    // clock_ is null if create() never ran. Ending lifetime_ makes the watches held by the video
    // callbacks expire, so they no longer touch this scene.
    if (clock_) clock_->destroy();
    lifetime_.end();
}

bool GameScene::on_back_button() {
    close_to_lobby(engine());
    return true;
}

void GameScene::show_welcome() {
    const auto pad = pad_->centre();
    const auto word = word_->centre();
    const engine::Point clock{clock_->x(), clock_->y()};
    engine::Group& v = view();
    // Each tooltip opens the next from its callback and the last one deals, so the clock does not
    // start before the hints are through.
    Tooltip::create(
        engine(), v, pad.x, pad.y, "Układaj czteroliterowe słowa\nz dostępnych liter.", [this, &v, clock, word] {
            Tooltip::create(engine(), v, clock.x, clock.y, "Każde słowo resetuje\nupływający czas.", [this, &v, word] {
                Tooltip::create(engine(), v, word.x, word.y, "Zaczynamy?", [this] { deal(); });
            });
        });
}

// Starts a round on a new board. It leaves the result, the word slots and the pad lock alone, so
// callers that need those changed do it themselves.
void GameScene::deal() {
    if (boards_.empty()) return;
    // Drawing among the boards the list would accept is the same as drawing
    // until it accepts one, without looping forever when it accepts none.
    std::vector<std::size_t> fresh;
    for (std::size_t i = 0; i < boards_.size(); ++i)
        if (!recent_->list().contains(boards_[i].key())) fresh.push_back(i);
    std::size_t pick;
    if (!fresh.empty()) {
        pick = fresh[random_int(0, static_cast<int>(fresh.size()) - 1)];
    } else if (current_ && boards_.size() > 1) {
        // Steps on from the current board by 1 to size - 1, which cannot land on it again. With 5
        // boards and current 3, a draw of 0 to 3 gives 4, 5, 6 or 7, and modulo 5 that is 4, 0, 1
        // or 2.
        pick = (*current_ + 1 + random_int(0, static_cast<int>(boards_.size()) - 2)) % boards_.size();
    } else {
        pick = random_int(0, static_cast<int>(boards_.size()) - 1);
    }
    // Stored at once, so the boards of a visit are remembered even when the app is killed.
    recent_->addUniqueString(boards_[pick].key(), /*save=*/true);
    current_ = pick;
    entry_.clear();
    pad_->setWord(boards_[pick].key());
    clock_->start();
    state_ = State::playing;
}

void GameScene::on_letter(const LetterEvent& event) {
    if (event.phase == "began") {
        entry_ = event.letter;
        word_->showLetter(0, event.letter);
    } else if (event.phase == "changed") {
        // The slot is the number of characters entered so far, so it is worked out before the
        // letter is appended: after "KO" the next goes to slot 2. Counting bytes would fail for
        // letters such as Ł, which takes two.
        word_->showLetter(static_cast<int>(utf8::length(entry_)), event.letter);
        entry_ += event.letter;
    } else if (event.phase == "ended") {
        // Judged before entry_ is cleared; board() is null until the first deal.
        const bool good = board() && utf8::length(entry_) == 4 && board()->accepts(entry_);
        entry_.clear();
        word_->hideLetters();
        if (!good) {
            sounds().playGfx("wrong");
            return;
        }
        sounds().playGfx("good");
        // The result goes up before offer() reads it, and deal() then restarts the clock for the
        // next word.
        clock_->incrementResult();
        best_->offer(clock_->getResult());
        deal();
    }
}

void GameScene::onTimeout() {
    sounds().playGfxExtra("timeout");
    // chances_ starts at 1 and drops to 0 when a video is shown, so the next timeout ends the
    // game.
    if (chances_ > 0)
        ask_second_chance();
    else
        end_game();
}

void GameScene::ask_second_chance() {
    state_ = State::asking;
    pad_->lock();
    PopupYesNo::create(
        engine(), view(), "Druga szansa?", "Czy chcesz kontunuować grę w zamian za obejrzenie reklamy?", "Tak", "Nie",
        false, [this](bool yes) {
            if (!yes) return end_game();
            if (!adMobHelper().isLoadedRewardedVideo()) {
                Popup::create(engine(), view(), "Reklama niedostępna", "Spróbuj ponownie za chwilę", "Zamknij");
                adMobHelper().loadRewardedVideo();
                return end_game();
            }
            --chances_;
            state_ = State::watching;
            // Both only for the video of this scene's running second chance.
            auto watching = [this, owner = lifetime_.watch()]() -> GameScene* {
                // The watch is tested first, so state_ is not read from a scene that has gone. A
                // reward deals and sets playing, so a close that follows it gets null and does not
                // end the resumed game.
                return !owner.expired() && state_ == State::watching ? this : nullptr;
            };
            adMobHelper().showRewardedVideo(
                [watching] {
                    if (GameScene* game = watching()) {
                        // deal() clears entry_ but not the slots. The result is left as it is, so
                        // the game goes on with its score.
                        game->word_->hideLetters();
                        game->deal();
                    }
                },
                // Closing the video gives the chance up, as a "Nie" would.
                [watching] {
                    if (GameScene* game = watching()) game->end_game();
                });
            pad_->unlock();
        });
}

void GameScene::end_game() {
    state_ = State::ended;
    pad_->lock();
    if (const Board* b = board()) {
        const auto letters = utf8::decode(b->key());
        for (std::size_t i = 0; i < letters.size(); ++i) word_->showLetter(static_cast<int>(i), utf8::encode(letters[i]));
    }
    replay_->set_visible(true);
    const std::int64_t score = clock_->getResult();
    // Only a higher score is written: 12 against a stored 12 changes nothing.
    if (score > stored_best()) settings().miniFour.setValue(kBestKey, static_cast<double>(score));
}

void GameScene::replay() {
    // A tap counts only after end_game(). The steps below undo what it did and give back the
    // second chance before dealing.
    if (state_ != State::ended) return;
    sounds().playGfx("button");
    clock_->resetResult();
    word_->hideLetters();
    replay_->set_visible(false);
    pad_->unlock();
    chances_ = 1;
    adMobHelper().loadRewardedVideo();
    deal();
}

void register_game(engine::SceneManager& scenes) {
    scenes.register_scene(kGameScene, [] { return std::make_unique<GameScene>(); });
}

}  // namespace wz::app::miniFour
