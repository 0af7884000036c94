#pragma once
// `miniWord/game`: "Znajdź słowo". A hidden five-letter word from the word
// list is guessed in six tries; each try colours its letters on the board
// and the keyboard. Hints cost a credit (one free a day, five for a
// rewarded video). Won and finished games are counted in the `miniWord`
// settings section.
//
// The scene is built afresh on every visit, so every visit deals a new word;
// a word left unfinished is not a game but stays among the recent words.
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "client/app/scenes/miniWord/wordList.h"
#include "client/app/scenes/sceneIds.h"
#include "client/engine/scene.h"
#include "client/engine/scene_manager.h"

namespace wz::engine {
class Image;
}  // namespace wz::engine

namespace wz::app {
class StringListManager;
}

namespace wz::app::miniWord {

class Board;
class Keyboard;

inline constexpr const char* kWordListFile = "miniWord/words.txt";

class GameScene : public engine::Scene {
public:
    static constexpr double kBoardTop = 12, kBottomMargin = 12, kButtonAboveKeyboard = 34;
    static constexpr double kButtonHeight = 44, kButtonPadding = 24, kButtonTextSize = 20, kHintIconSize = 40;
    static constexpr double kTooltipOffset = 30;

    GameScene();
    ~GameScene() override;

    void create(const engine::SceneParams& params) override;
    void show(engine::Phase phase, const engine::SceneParams& params) override;
    void hide(engine::Phase phase) override;
    bool on_back_button() override;

    // What the player is guessing; nothing when the word list gave no word.
    const std::optional<WordEntry>& current() const { return current_; }
    bool hint_opened() const { return hintOpened_; }
    Board& board() const { return *board_; }
    Keyboard& keyboard() const { return *keyboard_; }
    const engine::Group& check_button() const { return *check_; }
    const engine::Image& hint_button() const { return *hint_; }

private:
    void build_buttons(engine::Group& content, double centre_y);
    void deal();
    void onKey(const std::string& key);
    void on_check();
    void finish(int result);
    void on_hint();
    void offer_video();
    void open_hint();
    void show_row_full(bool full);
    void show_welcome();
    void show_no_words(const std::string& reason);

    std::vector<WordEntry> words_;
    std::optional<WordEntry> current_;
    bool hintOpened_ = false;
    std::unique_ptr<StringListManager> recent_;
    Board* board_ = nullptr;
    Keyboard* keyboard_ = nullptr;
    engine::Group* check_ = nullptr;
    engine::Image* hint_ = nullptr;
};

void register_game(engine::SceneManager& scenes);

}  // namespace wz::app::miniWord
