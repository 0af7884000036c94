#pragma once
// `miniFour/game`, "Cztery litery": four letters on a pad, a clock that every
// correct four-letter word restarts and that shrinks as the game goes on,
// one second chance per game for a rewarded video, and the best score.
//
// Boards come from "miniFour/boards.txt" without repeating the key words of
// the recent-words list; the list is stored at every board dealt. When every
// key word is recent (a small file), any board but the current one is dealt,
// so dealing always ends.
#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "client/app/scenes/miniFour/boards.h"
#include "client/app/scenes/sceneIds.h"
#include "client/engine/lifetime.h"
#include "client/engine/scene.h"
#include "client/engine/scene_manager.h"

namespace wz::engine {
class Image;
}

namespace wz::app {
class StringListManager;
}

namespace wz::app::miniFour {

class BestScore;
class Letters;
class Timer;
class Word;
struct LetterEvent;

class GameScene : public engine::Scene {
public:
    enum class State { welcome, playing, asking, watching, ended, no_boards };

    // An empty path reads the app's own "miniFour/boards.txt".
    explicit GameScene(std::filesystem::path boardsFile = {});
    ~GameScene() override;

    void create(const engine::SceneParams& params) override;
    void show(engine::Phase phase, const engine::SceneParams& params) override;
    void destroy() override;
    bool on_back_button() override;

    State state() const { return state_; }
    int second_chances() const { return chances_; }
    const Board* board() const;
    Letters& pad() const { return *pad_; }
    Timer& clock() const { return *clock_; }
    Word& word() const { return *word_; }
    BestScore& best() const { return *best_; }
    const engine::Image& replay_button() const { return *replay_; }

private:
    void build();
    void show_welcome();
    void deal();
    void on_letter(const LetterEvent& event);
    void onTimeout();
    void ask_second_chance();
    void end_game();
    void replay();

    std::filesystem::path boards_file_;
    std::vector<Board> boards_;
    std::optional<std::size_t> current_;
    std::string entry_;
    int chances_ = 1;
    State state_ = State::welcome;
    std::unique_ptr<StringListManager> recent_;
    Letters* pad_ = nullptr;
    Timer* clock_ = nullptr;
    Word* word_ = nullptr;
    BestScore* best_ = nullptr;
    engine::Image* replay_ = nullptr;
    // The reward callback outlives the scene inside the ad helper; it watches this.
    engine::Lifetime lifetime_;
};

void register_game(engine::SceneManager& scenes);

}  // namespace wz::app::miniFour
