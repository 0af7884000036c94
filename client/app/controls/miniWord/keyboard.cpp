/*
 * Lays out three rows of keys and turns each touch into a letter or "back" for the listener. The
 * constructor describes the keys as plain data, and add_row copies them into keys_ and gives them
 * their nodes. A touch repaints the key on press and acts on release, where the switch key only
 * flips the layer and the others send their value. The polish_ flag is shared by all letter keys:
 * it picks which of a key's two letters, and which of its two judged states, is shown.
 */
#include "client/app/controls/miniWord/keyboard.h"

#include "client/app/appServices.h"
#include "client/app/controls/miniFour/tileLook.h"
#include "client/app/controls/miniWord/letterMark.h"
#include "client/app/helpers/sounds.h"
#include "client/engine/engine.h"
#include "client/engine/image.h"
#include "client/engine/screen_layout.h"
#include "client/engine/shapes.h"
#include "client/engine/text.h"

namespace wz::app::miniWord {
namespace {

constexpr const char* kBackIcon = "img/backspace_FILL0_wght700_GRAD0_opsz48.png";

}  // namespace

Keyboard& Keyboard::create(engine::Engine& engine, engine::Group& parent, double y) {
    auto& keyboard = parent.add<Keyboard>(engine);
    keyboard.set_position(0, y);
    return keyboard;
}

Keyboard::Keyboard(engine::Engine& engine) : engine_(engine) {
    set_name("keyboard");
    // "E/Ę": a key with both letters; "R": a Latin letter only.
    auto lettersOf = [](std::initializer_list<std::string_view> faces) {
        std::vector<Key> row;
        for (std::string_view letters : faces) {
            Key& k = row.emplace_back();
            // "E/Ę" gives latin E and polish Ę. Without a slash the whole text becomes latin and
            // polish stays empty, which marks a key with one face.
            const auto slash = letters.find('/');
            k.latin = letters.substr(0, slash);
            if (slash != std::string_view::npos) k.polish = letters.substr(slash + 1);
        }
        return row;
    };
    std::vector<Key> third = lettersOf({"Z/Ż", "X/Ź", "C/Ć", "V", "B", "N/Ń", "M"});
    Key toggle, erase;
    toggle.kind = Kind::toggle;
    // For the two special keys latin is only a name, used by find and in the node's name, not a
    // text to show.
    toggle.latin = "switch";
    erase.kind = Kind::erase;
    erase.latin = "back";
    third.insert(third.begin(), toggle);
    third.push_back(erase);
    add_row(lettersOf({"Q", "W", "E/Ę", "R", "T", "Y", "U", "I", "O/Ó", "P"}), 0);
    add_row(lettersOf({"A/Ą", "S/Ś", "D", "F", "G", "H", "J", "K", "L/Ł"}), kKeyHeight + kRowGap);
    add_row(third, 2 * (kKeyHeight + kRowGap));
}

void Keyboard::add_row(const std::vector<Key>& row, double top) {
    const auto& style = skin().wordGame.keyboard.key;
    const std::string letter_font = miniFour::letter_font(style);
    const double gap = kPitch - kKeyWidth;
    // Starts one gap below zero to cancel the gap the loop adds after the last key. The top row is
    // 10 * 31 - 3 = 307 wide and so starts at 6.5 on a 320-point screen; the bottom row, with two
    // wide keys, is 304 wide and starts at 8.
    double width = -gap;
    for (const Key& k : row) width += (k.kind == Kind::letter ? kKeyWidth : kWideKeyWidth) + gap;
    double left = (engine::kContentWidth - width) / 2;
    for (const Key& layout : row) {
        const double w = layout.kind == Kind::letter ? kKeyWidth : kWideKeyWidth;
        // This reference is good only until the next emplace_back, which may move the keys to new
        // memory.
        Key& k = keys_.emplace_back(layout);
        k.group = &add<engine::Group>();
        // The group sits at the key's centre, which lets key_centre simply transform the point (0,
        // 0).
        k.group->set_position(left + w / 2, top + kKeyHeight / 2).set_name("key_" + k.latin);
        k.shape = &k.group->add<engine::RoundedRect>(w, kKeyHeight, style.getRadius());
        if (k.kind == Kind::erase) {
            auto& icon = k.group->add<engine::Image>(skin().resource_path(kBackIcon), kBackIconSize, kBackIconSize);
            icon.set_tint(style.getTextColor()).set_name("backIcon");
        } else {
            const bool is_letter = k.kind == Kind::letter;
            k.label = &k.group->add<engine::Text>(is_letter ? k.latin : "PL",
                                                  is_letter ? letter_font : style.getFont(), kLabelSize);
            if (is_letter) k.mark = &k.group->add<LetterMark>(w, kKeyHeight, style.getRadius(), kMarkSize);
        }
        const std::size_t index = keys_.size() - 1;
        // The handler keeps an index, not a pointer to the key, because keys_ still grows after
        // this and may be reallocated.
        k.shape->on_touch([this, index](engine::TouchEvent& e) { return onTouch(e, index); });
        paint(k, false);
        left += w + gap;
    }
}

bool Keyboard::onTouch(engine::TouchEvent& event, std::size_t index) {
    Key& key = keys_.at(index);
    engine::Engine& e = engine_;
    switch (event.phase) {
        case engine::TouchPhase::began:
            sounds().playSelectGfx();
            e.touches().set_focus(key.shape);
            paint(key, true);
            return true;
        case engine::TouchPhase::moved:
            return true;
        case engine::TouchPhase::ended:
        case engine::TouchPhase::cancelled:
            // The key gets its normal look and gives up the focus before act runs, so the listener
            // is called with the touch already finished.
            paint(key, false);
            e.touches().set_focus(nullptr);
            act(key);
            return true;
    }
    return false;
}

void Keyboard::act(Key& key) {
    if (key.kind == Kind::toggle) {
        show_polish(!polish_);
        return;
    }
    // Copied before the layer is switched off, as face depends on polish_: with the layer on, the
    // E/Ę key sends Ę and the R key still sends R. "back" also ends the layer.
    const std::string sent = key.kind == Kind::erase ? std::string("back") : key.face(polish_);
    // One key only: the faces go back before the listener can change anything.
    if (polish_) show_polish(false);
    if (listener_) listener_(sent);
}

void Keyboard::show_polish(bool on) {
    // Set before the loop, because paint reads it to choose the state that goes with the new face.
    polish_ = on;
    for (Key& k : keys_) {
        // The switch names the layer that the next press leads to, not the one on show.
        if (k.kind == Kind::toggle) k.label->set_text(on ? "EN" : "PL");
        if (k.kind != Kind::letter) continue;
        k.label->set_text(k.face(polish_));
        paint(k, false);
    }
}

const std::string& Keyboard::Key::face(bool polish_layer) const {
    return polish_layer && !polish.empty() ? polish : latin;
}

LetterState Keyboard::Key::face_state(bool polish_layer) const {
    return polish_layer && !polish.empty() ? polish_state : latin_state;
}

void Keyboard::paint(Key& key, bool pressed) {
    const auto& style = skin().wordGame.keyboard.key;
    // The switch and delete keys have no judged state, so they keep the unjudged look and an empty
    // shape name.
    const LetterState state = key.kind == Kind::letter ? key.face_state(polish_) : LetterState::unjudged;
    // Pressed, the key shows the active look alone; its name still tells its state.
    const LetterLook look =
        pressed ? LetterLook{style.active.getFill(), style.active.getTextColor()} : look_of(state, style);
    key.shape->set_fill(look.fill);
    key.shape->set_name(std::string(state_name(state)));
    // The delete key has an icon instead of a label, and only letter keys have a mark.
    if (key.label) key.label->set_color(look.text);
    if (key.mark) key.mark->show(look.mark, look.text);
}

void Keyboard::setStatus(const std::string& letter, LetterState state) {
    // Keeps the best news about a letter that occurs in several places: after inPlace, a later
    // elsewhere changes nothing. Passing unjudged has no effect; only reset takes a state back.
    auto update = [state](LetterState& held) {
        if (state == LetterState::absent || state == LetterState::inPlace ||
            (state == LetterState::elsewhere && held != LetterState::inPlace))
            held = state;
    };
    for (Key& k : keys_) {
        if (k.kind != Kind::letter) continue;
        if (k.latin == letter) update(k.latin_state);
        // The two letters of a key are judged apart, so a result for E leaves Ę as it was. The
        // hidden letter's state is stored too and appears when the layer changes.
        if (!k.polish.empty() && k.polish == letter) update(k.polish_state);
        paint(k, false);
    }
}

void Keyboard::reset() {
    for (Key& k : keys_) {
        k.latin_state = k.polish_state = LetterState::unjudged;
        if (k.kind == Kind::letter) paint(k, false);
    }
}

// Matches the Latin name only, so "switch" and "back" are found but a Polish letter such as Ę
// gives null.
const Keyboard::Key* Keyboard::find(const std::string& name) const {
    for (const Key& k : keys_)
        if (k.latin == name) return &k;
    return nullptr;
}

std::optional<LetterState> Keyboard::state_of(const std::string& letter) const {
    for (const Key& k : keys_) {
        // Skips the special keys, whose names would otherwise be taken for letters.
        if (k.kind != Kind::letter) continue;
        if (k.latin == letter) return k.latin_state;
        if (!k.polish.empty() && k.polish == letter) return k.polish_state;
    }
    return std::nullopt;
}

std::optional<engine::Point> Keyboard::key_centre(const std::string& name) const {
    const Key* k = find(name);
    if (!k) return std::nullopt;
    return k->group->world_transform().apply({0, 0});
}

std::optional<std::string> Keyboard::face_of(const std::string& latin) const {
    const Key* k = find(latin);
    if (!k || k->kind != Kind::letter) return std::nullopt;
    return k->face(polish_);
}

const engine::RoundedRect* Keyboard::key_shape(const std::string& name) const {
    const Key* k = find(name);
    return k ? k->shape : nullptr;
}

// Null both for an unknown name and for a key without a mark.
const LetterMark* Keyboard::key_mark(const std::string& name) const {
    const Key* k = find(name);
    return k ? k->mark : nullptr;
}

}  // namespace wz::app::miniWord
