#pragma once
// `words`: the round's word lists, in one place with a thin rule on their
// left. During play the found list (8 rows high) shows the player's words
// and follows the newest; after play the rule grows and the all-words list
// shows every accepted word of the board, a header row before each length
// and the player's words in the found colour. It only shows: which words
// the player has is the round's state, not the list's.
//
// Origin: the top of the rule; the lists start right of it.
#include <functional>
#include <string>
#include <vector>

#include "client/app/controls/classic/fade.h"
#include "client/engine/handle.h"
#include "client/engine/node.h"

namespace wz::engine {
class Rect;
class ScrollView;
}  // namespace wz::engine

namespace wz::engine {
class Engine;
}

namespace wz::app::classic {

struct ShownWord {
    std::string word;
    bool found = false;  // the player has it
};

class Words : public engine::Group {
public:
    static constexpr double kWidth = 148, kRowHeight = 20;
    static constexpr double kFoundHeight = 160, kAllHeight = 544;
    static constexpr double kWordSize = 15, kHeaderSize = 12;
    static constexpr std::int64_t kGrowMs = 1500;

    static Words& create(engine::Engine& engine, engine::Group& parent);
    explicit Words(engine::Engine& engine);
    std::string_view type_name() const override { return "words"; }

    // Called with the word of a tapped word row and its found mark (header
    // rows take no taps).
    void setWordTapListener(std::function<void(const ShownWord&)> listener);
    // A new round: the found list is emptied.
    void show();
    // A row at the end of the found list.
    void addWord(const std::string& word);
    // After play: the rule grows to the all-words list's height.
    void resize();
    // Words come grouped by length; a header row starts each length.
    void addAllWords(const std::vector<ShownWord>& words);
    void hide();

    const engine::ScrollView& found_list() const { return *found_; }
    const engine::ScrollView& all_list() const { return *all_; }
    const engine::Rect& rule() const { return *rule_; }

private:
    engine::Engine& engine_;
    engine::Group& add_row(engine::ScrollView& list);
    void add_word_row(engine::ScrollView& list, const std::string& word, bool found);
    void add_header_row(engine::ScrollView& list, std::size_t length);

    std::function<void(const ShownWord&)> on_word_tap_;
    engine::Rect* rule_;
    engine::ScrollView *found_, *all_;
    engine::Handle grow_;
    Fade rule_fade_, found_fade_, all_fade_;
};

}  // namespace wz::app::classic
