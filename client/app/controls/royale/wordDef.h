#pragma once
// `wordDef`: a tapped word and its meaning during the answers stage, the
// meaning wrapped at 145 points below the word, so at the round screen's
// x 163 it ends on the 12-point right margin. Invisible until shown.
//
// Origin: the top left of the word.
#include <string>

#include "client/app/controls/classic/fade.h"
#include "client/engine/node.h"

namespace wz::engine {
class Text;
}

namespace wz::engine {
class Engine;
}

namespace wz::app::royale {

class WordDef : public engine::Group {
public:
    static constexpr double kFontSize = 15, kGap = 5, kWrap = 145;
    static constexpr std::int64_t kInMs = 200, kOutMs = 100;

    static WordDef& create(engine::Engine& engine, engine::Group& parent);
    explicit WordDef(engine::Engine& engine);
    std::string_view type_name() const override { return "wordDef"; }

    void show(const std::string& word, const std::string& meaning);
    void hide();

    const engine::Text& word_text() const { return *word_; }
    const engine::Text& meaning_text() const { return *meaning_; }

private:
    engine::Engine& engine_;
    engine::Text *word_, *meaning_;
    classic::Fade fade_;
};

}  // namespace wz::app::royale
