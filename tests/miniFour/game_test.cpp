// The Mini Four screen: judging swipes, the second chance once per game and
// the ways it can fail, the end of a game and the best score, the recent
// boards across a kill, replay, the first-visit tooltips, small and
// unreadable boards files.
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <nlohmann/json.hpp>

#include "client/app/controls/miniFour/bestScore.h"
#include "client/app/controls/miniFour/timer.h"
#include "client/app/controls/miniFour/word.h"
#include "client/app/helpers/stringListManager.h"
#include "client/engine/image.h"
#include "client/engine/text.h"
#include "client/platform/fakes/memory_credential_store.h"
#include "client/platform/file_preferences.h"
#include "tests/miniFour/game_fixture.h"

namespace wz::app::miniFour {
namespace {

using State = GameScene::State;

// Adds time and sound helpers to the shared fixture. runOut reads the limit of the board running
// now and advances the manual clock by all of it plus 200 ms, however much of the time was already
// used.
class MiniFourGame : public testing::GameTest {
protected:
    // Lets the running board's time run out.
    void runOut() { frames(static_cast<double>(game()->clock().currentTimeLimit) + 200); }
    // Looks for a logged play call by its channel and its file name. The space after the number
    // keeps channel 4 from matching 40.
    bool playedOnChannel(int channel, const std::string& effect) const {
        for (const auto& c : audio->calls())
            if (c.starts_with("play " + std::to_string(channel) + " ") && c.find("/audio/" + effect + ".wav") != std::string::npos)
                return true;
        return false;
    }
};

TEST_F(MiniFourGame, SwipesAreJudgedWhenTheyEnd) {
    GameScene& g = open();
    ASSERT_EQ(g.state(), State::playing);
    const std::string key = g.board()->key();
    // Copied now, because g.clock() is live and the checks below compare its start time with this
    // one.
    const std::int64_t started = g.clock().startTime;
    audio->clear_calls();

    ASSERT_TRUE(swipe(utf8::substring(key, 0, 3)));
    EXPECT_EQ(plays("wrong"), 1) << "three tiles";
    // Four letters that are no answer of the board.
    std::string other = key;
    // Steps through the arrangements of the key's letters until the board refuses one: KOTA gives
    // KTAO at the first step. Using the key's own letters means the pad has a tile for each, so
    // the swipe can be made. Permuting bytes works only while each letter is one byte.
    do std::next_permutation(other.begin(), other.end());  // the test boards are ASCII
    while (g.board()->accepts(other));
    ASSERT_TRUE(swipe(other));
    EXPECT_EQ(plays("wrong"), 2) << other;
    // Gives the rejected letters time to fade; shownWord counts a letter only above 0.99 alpha.
    frames(250);
    EXPECT_EQ(shownWord(), "");
    EXPECT_EQ(g.board()->key(), key) << "the board stays";
    EXPECT_EQ(g.clock().startTime, started) << "and so does the running clock";
    EXPECT_TRUE(g.clock().running());
    EXPECT_EQ(g.clock().getResult(), 0);

    // An answer other than the key word scores the same.
    ASSERT_TRUE(swipe(g.board()->words.at(1)));
    // Index 0 is the key word, and each board in kBoards lists at least one more answer, so at(1)
    // exists whichever board was dealt.
    EXPECT_EQ(plays("good"), 1);
    EXPECT_EQ(g.clock().getResult(), 1);
    EXPECT_EQ(g.best().shown(), 1) << "the crown climbs with a record game";
    EXPECT_NE(g.board()->key(), key) << "the next board";
    EXPECT_GT(g.clock().startTime, started) << "with its own time";
    EXPECT_TRUE(g.clock().running());
}

TEST_F(MiniFourGame, SecondChanceOnceAGameRestartsTheClockWithoutScoring) {
    GameScene& g = open();
    audio->clear_calls();
    runOut();
    EXPECT_TRUE(playedOnChannel(4, "timeout"));
    ASSERT_EQ(g.state(), State::asking);
    EXPECT_TRUE(g.pad().locked());
    ASSERT_NE(find("popupYesNo"), nullptr);
    EXPECT_EQ(*find("popupTitle")->text(), "Druga szansa?");

    tapNamed("popupYes");
    EXPECT_EQ(g.state(), State::watching);
    EXPECT_FALSE(g.pad().locked()) << "unlocked at once";
    // The chance is spent as soon as the offer is accepted, before the video has earned anything.
    EXPECT_EQ(g.second_chances(), 0);
    const std::string before = g.board()->key();
    frames(5100);  // the whole video
    tapAdClose();
    frames(50);
    ASSERT_EQ(g.state(), State::playing);
    EXPECT_NE(g.board()->key(), before) << "a new board";
    EXPECT_EQ(g.clock().getResult(), 0);
    EXPECT_TRUE(g.clock().running());
    // A fresh game starts at 14000 ms, as the replay test shows, so the restart after the video
    // takes 1000 ms off although no word was scored.
    EXPECT_EQ(g.clock().currentTimeLimit, 13000) << "restarted at 0 words: one more step down";

    // Clears the first timeout from the log, so the check below can only be met by the second one.
    audio->clear_calls();
    runOut();
    EXPECT_TRUE(playedOnChannel(4, "timeout"));
    EXPECT_EQ(find("popupYesNo"), nullptr) << "no second offer in the same game";
    EXPECT_EQ(g.state(), State::ended);
}

// The video's callbacks stay with the ad helper; a scene left and freed
// meanwhile is not touched when the video ends.
TEST_F(MiniFourGame, AVideoEndingAfterTheSceneIsGoneTouchesNothing) {
    open();
    runOut();
    tapNamed("popupYes");
    ASSERT_EQ(game()->state(), State::watching);
    // The game is left first and removed after, while its video is still running in the engine's
    // overlay.
    engine->scenes().go_to("lobby");
    frames(50);
    engine->scenes().remove(kGameScene);
    ASSERT_EQ(game(), nullptr);
    frames(5100);
    // The close button is looked up in the overlay, not in the game's view, so it can be tapped
    // with the scene gone.
    tapAdClose();
    frames(50);
    EXPECT_EQ(engine->scenes().current_id(), "lobby");
}

TEST_F(MiniFourGame, ASecondChanceWithoutAWatchedVideoEndsTheGame) {
    const struct {
        const char* name;
        HouseAdsOptions ads;
        bool closeVideo;  // a video plays and the player closes it early
        bool unavailable;
    } rows[] = {
        {"the advertising layer has not started", {.init_ms = 100'000'000}, false, true},
        {"no video loaded", {.load_ms = 100'000'000}, false, true},
        {"the video closed before its reward", {}, true, false},
    };
    for (const auto& r : rows) {
        settings().miniFour.setValue("mini_four_score_normal", 0.0);
        // Must come before open(), which installs default adverts only if the test has installed
        // none.
        installAds(r.ads);
        GameScene& g = open();
        scoreWord();
        // Read after scoring, because the word brought a new board, and that board's key is the
        // solution shown at the end.
        const std::string key = g.board()->key();
        runOut();
        tapNamed("popupYes");
        if (r.closeVideo) {
            // One second is well short of the 5100 ms the other tests allow for a whole video, so
            // the reward is not reached.
            frames(1000);
            tapAdClose();
        }
        frames(200);
        engine::Node* message = find("popup");
        EXPECT_EQ(message != nullptr, r.unavailable) << r.name;
        if (message) {
            EXPECT_EQ(*find("popupTitle")->text(), "Reklama niedostępna") << r.name;
        }
        EXPECT_EQ(g.state(), State::ended) << r.name;
        EXPECT_TRUE(g.pad().locked()) << r.name;
        EXPECT_FALSE(g.clock().running()) << r.name;
        EXPECT_EQ(shownWord(), key) << r.name << ": the solution";
        EXPECT_TRUE(g.replay_button().visible()) << r.name;
        // The stored best was set to 0 for this row, so 1 is the word scored before the time ran
        // out: the failed second chance does not cost it.
        EXPECT_EQ(stored_best(), 1) << r.name;
    }
}

TEST_F(MiniFourGame, AGameThatEndsShowsTheSolutionAndStoresABetterScore) {
    struct Row {
        const char* name;
        double stored;
        int words;
        double expected;
    };
    const Row rows[] = {
        {"12 beats 10", 10, 12, 12},
        {"12 does not beat 15", 15, 12, 15},
    };
    for (const auto& r : rows) {
        // Set before the scene opens, so each row plays against its own record and not the one the
        // previous row left.
        settings().miniFour.setValue("mini_four_score_normal", r.stored);
        GameScene& g = open();
        // kBoards has eight boards, so twelve words also take the game through boards it has
        // already dealt.
        for (int i = 0; i < r.words; ++i) scoreWord();
        ASSERT_EQ(g.clock().getResult(), r.words) << r.name;
        const std::string key = g.board()->key();
        runOut();
        tapNamed("popupNo");
        frames(200);
        EXPECT_EQ(g.state(), State::ended) << r.name;
        EXPECT_TRUE(g.pad().locked()) << r.name;
        EXPECT_EQ(shownWord(), key) << r.name << ": the solution";
        EXPECT_TRUE(g.replay_button().visible()) << r.name;
        EXPECT_EQ(stored_best(), r.expected) << r.name;
    }
}

TEST_F(MiniFourGame, LeavingMidGameKeepsTheStoredBestAndRemembersTheBoards) {
    settings().miniFour.setValue("mini_four_score_normal", 1.0);
    GameScene& g = open();
    // Holds the first board and the one after each of three words, four keys in dealing order; the
    // stored list must match in order too.
    std::vector<std::string> dealt{g.board()->key()};
    for (int i = 0; i < 3; ++i) {
        scoreWord();
        dealt.push_back(g.board()->key());
    }
    EXPECT_EQ(g.best().shown(), 3);
    engine->push_back_key(engine::KeyPhase::down);
    engine->push_back_key(engine::KeyPhase::up);
    frames(600);
    EXPECT_EQ(current(), "lobby");
    EXPECT_EQ(game(), nullptr) << "removed, so the next visit starts afresh";
    // The crown already showed 3, but leaving is not the end of a game, so the stored 1 stays.
    EXPECT_EQ(stored_best(), 1);
    const auto stored = nlohmann::json::parse(settings().miniFour.getString("mini_four_last_words").value());
    EXPECT_EQ(stored.get<std::vector<std::string>>(), dealt);
}

// The app killed mid-game: the boards it dealt are in the preferences file.
TEST_F(MiniFourGame, BoardsDealtBeforeAKillAreRemembered) {
    // The process id keeps test runs going on at the same time out of each other's directory.
    const auto dir = std::filesystem::path(::testing::TempDir()) / ("minifour-kill-" + std::to_string(::getpid()));
    std::filesystem::remove_all(dir);
    auto reopen = [this, dir] {
        auto prefs = platform::FilePreferences::open(dir);
        ASSERT_TRUE(prefs.ok()) << prefs.error().message;
        reopen_settings(std::move(prefs.value()));
    };
    // Done before the fork, so the child inherits settings backed by the file. The welcome flag is
    // set again because SetUp wrote it to the store this one replaces.
    reopen();
    settings().miniFour.setValue("mini_four_welcome", true);

    int out[2];
    ASSERT_EQ(::pipe(out), 0);
    const pid_t pid = ::fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
        // The child plays three boards and waits for the kill; it never returns into the test runner.
        ::close(out[0]);
        GameScene& g = open();
        std::string dealt = g.board()->key();
        for (int i = 0; i < 2; ++i) {
            scoreWord();
            dealt += "," + g.board()->key();
        }
        dealt += "\n";
        // Sent only after the last board is dealt, so the parent cannot kill the child too early.
        // The newline marks the message as complete.
        [[maybe_unused]] const auto written = ::write(out[1], dealt.data(), dealt.size());
        for (;;) ::pause();
    }
    ::close(out[1]);
    // Reads until the newline, as a pipe may deliver the text in pieces. The parent has closed its
    // own write end, so if the child dies early the read returns 0 and the loop ends instead of
    // hanging.
    std::string dealt;
    char buf[256];
    for (ssize_t n; dealt.find('\n') == std::string::npos && (n = ::read(out[0], buf, sizeof buf)) > 0;)
        dealt.append(buf, static_cast<std::size_t>(n));
    ::close(out[0]);
    ::kill(pid, SIGKILL);
    int status = 0;
    ::waitpid(pid, &status, 0);
    // Proves the child was still waiting when killed and had not exited by itself, which could
    // have run an orderly shutdown.
    EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL);
    ASSERT_FALSE(dealt.empty()) << "the child died before it dealt";
    dealt.pop_back();

    // Opens the file afresh: the child's changes were made in its own memory, so the parent can
    // see them only through the disk.
    reopen();
    const StringListManager recent("miniFour");
    std::string stored;
    for (const auto& key : recent.list().getItems()) stored += (stored.empty() ? "" : ",") + key;
    EXPECT_EQ(stored, dealt);
    std::filesystem::remove_all(dir);
}

TEST_F(MiniFourGame, ReplayStartsAFreshGame) {
    GameScene& g = open();
    scoreWord();
    scoreWord();
    runOut();
    tapNamed("popupNo");
    audio->clear_calls();
    // The accessor returns a const reference, while tapNode needs a node it can change.
    tapNode(const_cast<engine::Image&>(g.replay_button()));
    frames(250);
    EXPECT_EQ(plays("button"), 1);
    EXPECT_EQ(g.state(), State::playing);
    EXPECT_EQ(g.clock().getResult(), 0);
    EXPECT_EQ(*g.clock().score().text(), "0");
    // Back to the starting limit; the steps taken down by the last game's boards do not carry
    // over.
    EXPECT_EQ(g.clock().currentTimeLimit, 14000);
    EXPECT_EQ(g.second_chances(), 1);
    EXPECT_FALSE(g.pad().locked());
    EXPECT_FALSE(g.replay_button().visible());
    EXPECT_EQ(shownWord(), "");
    EXPECT_EQ(g.best().shown(), 2) << "the crown keeps the best";
    EXPECT_EQ(stored_best(), 2);
}

TEST_F(MiniFourGame, FirstVisitPlaysNothingUntilTheThirdTooltipCloses) {
    // SetUp marks the welcome as seen for the other tests; this one takes that back.
    settings().miniFour.setValue("mini_four_welcome", false);
    GameScene& g = open();
    EXPECT_EQ(settings().miniFour.getBool("mini_four_welcome"), true) << "set at once";
    const char* texts[] = {"Układaj czteroliterowe słowa\nz dostępnych liter.", "Każde słowo resetuje\nupływający czas.",
                           "Zaczynamy?"};
    for (const char* text : texts) {
        ASSERT_NE(find("tooltipText"), nullptr) << text;
        EXPECT_EQ(*find("tooltipText")->text(), text);
        EXPECT_EQ(g.board(), nullptr);
        EXPECT_FALSE(g.clock().running());
        // The same tap is made three times. Each closes one tooltip without reaching the pad, and
        // the third lets the first board be dealt.
        tap(160, 450);  // on the pad, under the tooltip
        frames(20);
    }
    EXPECT_EQ(find("tooltipText"), nullptr);
    ASSERT_NE(g.board(), nullptr);
    EXPECT_TRUE(g.clock().running());
}

TEST_F(MiniFourGame, SmallBoardsFilesNeverLoop) {
    struct Row {
        const char* name;
        std::string file, recent;
    };
    // With one board the game has to deal it again. With three that all count as recent it still
    // has to pick one, but not the one just played.
    const Row rows[] = {
        {"one board", "KOTA,TAKO\n", ""},
        {"three boards, all recent", "KOTA,TAKO\nLATO\nMAPA\n", R"(["KOTA","LATO","MAPA"])"},
    };
    for (const auto& r : rows) {
        writeBoards(r.file);
        settings().miniFour.setValue("mini_four_last_words", r.recent);
        GameScene& g = open();
        std::string last = g.board()->key();
        // Six deals are more than either file has boards, so the choice is also made after every
        // board has been used.
        for (int i = 0; i < 6; ++i) {
            scoreWord();
            ASSERT_EQ(g.state(), State::playing) << r.name;
            if (r.recent.empty())
                EXPECT_EQ(g.board()->key(), "KOTA") << r.name;
            else
                EXPECT_NE(g.board()->key(), last) << r.name << ": not the board just played";
            last = g.board()->key();
        }
    }
}

TEST_F(MiniFourGame, UnreadableBoardsFileLeadsBackToTheLobby) {
    // SetUp has written the file, so it is removed before open() builds the scene that reads it.
    std::filesystem::remove(boards_file);
    GameScene& g = open();
    EXPECT_EQ(g.state(), State::no_boards);
    EXPECT_NE(std::find_if(console.begin(), console.end(),
                           [&](const std::string& l) { return l.starts_with("File error: " + boards_file.string()); }),
              console.end());
    ASSERT_NE(find("popup"), nullptr);
    // A tap on the title is enough to dismiss the message, and dismissing it is what leads to the
    // lobby; the 600 ms cover the change of scene.
    tapNamed("popupTitle");
    frames(600);
    EXPECT_EQ(current(), "lobby");
}

}  // namespace
}  // namespace wz::app::miniFour
