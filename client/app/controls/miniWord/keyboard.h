#pragma once
// `keyboard`: the three-row Latin keyboard of the Mini Word screen, with a
// switch key that turns the keys with a Polish letter to it for one key
// press, and a delete key. Each letter key keeps a judged state for each of
// its two letters and looks like the state of the letter on its face.
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "client/app/controls/miniWord/letterLook.h"
#include "client/engine/geometry.h"
#include "client/engine/node.h"

namespace wz::engine {
class RoundedRect;
class Text;
struct TouchEvent;
}  // namespace wz::engine

namespace wz::engine {
class Engine;
}

namespace wz::app::miniWord {

class LetterMark;

class Keyboard : public engine::Group {
public:
    static constexpr double kKeyWidth = 28, kKeyHeight = 44, kPitch = 31, kWideKeyWidth = 42, kRowGap = 3;
    static constexpr double kLabelSize = 20, kBackIconSize = 30, kMarkSize = 9;
    static constexpr double kHeight = 3 * kKeyHeight + 2 * kRowGap;
    // The released letter key's face (upper case) or "back".
    using KeyListener = std::function<void(const std::string& key)>;

    // Adds the keyboard to `parent` with its top at y, across the 320-point width.
    static Keyboard& create(engine::Engine& engine, engine::Group& parent, double y);
    explicit Keyboard(engine::Engine& engine);
    std::string_view type_name() const override { return "miniWordKeyboard"; }

    void setKeyEventListener(KeyListener listener) { listener_ = std::move(listener); }
    // State 0 or 1 replaces a letter's state; 2 replaces it unless it is 1.
    void setStatus(const std::string& letter, LetterState state);
    // Every letter back to unjudged; the faces stay as they are.
    void reset();

    // The state of a letter, Latin or Polish (nothing for a letter no key has).
    std::optional<LetterState> state_of(const std::string& letter) const;
    // Whether the Polish letters are on the faces (the switch shows "EN").
    bool polish_shown() const { return polish_; }
    // Centre of the key named by its Latin letter, "switch" or "back", in
    // root coordinates; nothing for another name.
    std::optional<engine::Point> key_centre(const std::string& name) const;
    // What the key named by its Latin letter shows now.
    std::optional<std::string> face_of(const std::string& latin) const;
    // The key's tile, named after the judged state of the letter on its face.
    const engine::RoundedRect* key_shape(const std::string& name) const;
    // Nothing for the switch and delete keys.
    const LetterMark* key_mark(const std::string& name) const;

private:
    engine::Engine& engine_;
    enum class Kind { letter, toggle, erase };
    struct Key {
        Kind kind = Kind::letter;
        std::string latin, polish;  // polish empty for keys without one
        LetterState latin_state = LetterState::unjudged, polish_state = LetterState::unjudged;
        engine::Group* group = nullptr;
        engine::RoundedRect* shape = nullptr;
        engine::Text* label = nullptr;
        LetterMark* mark = nullptr;  // letter keys only
        // The letter on the face, and its state, while the Polish layer is on or off.
        const std::string& face(bool polish_layer) const;
        LetterState face_state(bool polish_layer) const;
    };

    void add_row(const std::vector<Key>& keys, double top);
    bool onTouch(engine::TouchEvent& event, std::size_t index);
    void act(Key& key);
    void show_polish(bool on);
    void paint(Key& key, bool pressed);
    const Key* find(const std::string& name) const;

    std::vector<Key> keys_;
    bool polish_ = false;
    KeyListener listener_;
};

}  // namespace wz::app::miniWord
