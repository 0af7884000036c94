#include "client/engine/widgets/text_field.h"

#include <algorithm>

#include <SDL.h>

#include "client/engine/engine.h"
#include "common/utf8.h"

namespace wz::engine {
namespace {

// This has to be a single code point: refresh() uses the editor's caret position as an index into
// the masked string.
constexpr const char* kMask = "\u2022";
constexpr double kCaretWidth = 1.5;

// The field that holds the engine's text input, so focusing another one (or
// destroying this one) hands it over cleanly.
NodeRef<TextField>& focused_field() {
    static NodeRef<TextField> field;
    return field;
}

// The engine hands over committed text, Backspace and Return. The input
// method's composition and the editing keys come straight from SDL: an event
// watch runs as SDL queues them, on the event thread, before the engine's own
// pump sees them.
int watch_sdl_events(void*, SDL_Event* ev) {
    // The watch stays installed after a field loses focus, so it has to cope with there being
    // none.
    TextField* field = focused_field().get();
    if (!field) return 1;
    if (ev->type == SDL_TEXTEDITING) {
        // A negative start would turn into a huge number in the unsigned cast, so it is raised to
        // 0 first.
        field->input_composition(ev->edit.text, static_cast<std::size_t>(std::max(0, ev->edit.start)));
    } else if (ev->type == SDL_KEYDOWN) {
        switch (ev->key.keysym.sym) {
            case SDLK_DELETE: field->input_key("delete"); break;
            case SDLK_LEFT: field->input_key("left"); break;
            case SDLK_RIGHT: field->input_key("right"); break;
            case SDLK_HOME: field->input_key("home"); break;
            case SDLK_END: field->input_key("end"); break;
            default: break;
        }
    }
    // SDL ignores what an event watch returns; the event stays in the queue either way.
    return 1;
}

// SDL forgets its watches when it shuts down, so this is renewed at every
// focus; deleting first keeps it from being added twice.
void watch_sdl_input() {
    SDL_DelEventWatch(watch_sdl_events, nullptr);
    SDL_AddEventWatch(watch_sdl_events, nullptr);
}

// Measures with a temporary text node in the field's own font and size, so the widths match what
// the label draws.
double text_width(const std::string& utf8, const TextFieldStyle& style) {
    if (utf8.empty()) return 0;
    Text probe(utf8, style.font, style.size);
    return probe.width();
}

}  // namespace

TextField::TextField(Engine& engine, double width, double height, TextFieldStyle style)
    : engine_(engine), width_(width), height_(height), style_(std::move(style)) {
    set_anchor(0, 0);
    frame_ = &add<RoundedRect>(width, height, style_.radius);
    frame_->set_anchor(0, 0);
    frame_->set_fill(style_.background);
    frame_->set_stroke(1, style_.border);
    frame_->on_tap([this](TapEvent&) {
        focus();
        return true;
    });

    // Long text scrolls inside the padding so the caret stays in view.
    clip_ = &add<Group>();
    clip_->set_clip(Bounds{style_.padding, 0, std::max(0.0, width - 2 * style_.padding), height});
    placeholder_label_ = &clip_->add<Text>("", style_.font, style_.size);
    placeholder_label_->set_align(TextAlign::left).set_color(style_.placeholder);
    placeholder_label_->set_anchor(0, 0.5).set_position(style_.padding, height / 2);
    placeholder_label_->set_name("placeholder");
    label_ = &clip_->add<Text>("", style_.font, style_.size);
    label_->set_align(TextAlign::left).set_color(style_.text);
    label_->set_anchor(0, 0.5).set_position(style_.padding, height / 2);
    label_->set_name("value");
    underline_ = &clip_->add<Rect>(0, 1);
    underline_->set_anchor(0, 0);
    underline_->set_fill(style_.text);
    underline_->set_visible(false);
    caret_ = &clip_->add<Rect>(kCaretWidth, style_.size * 1.2);
    caret_->set_anchor(0, 0.5);
    caret_->set_fill(style_.text);
    caret_->set_visible(false);
    refresh();
}

TextField::~TextField() {
    if (focused_ && focused_field().refers_to(*this)) {
        focused_field() = {};
        engine_.clear_text_input();
    }
}

void TextField::set_value(const std::string& utf8) {
    // Setting the value from code redraws the field but doesn't call on_change_, so a change
    // callback may correct the value without calling itself again.
    editor_.set_text(utf8);
    refresh();
}

void TextField::set_placeholder(std::string text) {
    placeholder_ = std::move(text);
    refresh();
}

void TextField::set_secure(bool secure) {
    secure_ = secure;
    refresh();
}

void TextField::focus() {
    if (focused_) return;
    if (TextField* other = focused_field().get(); other && other != this) other->lose_focus();
    focused_ = true;
    focused_field() = NodeRef<TextField>(this);
    TextInputHandlers handlers;
    NodeRef<TextField> self(this);
    handlers.on_text = [self](const std::string& t) {
        if (TextField* f = self.get()) f->input_text(t);
    };
    handlers.on_key = [self](const std::string& k) {
        if (TextField* f = self.get()) f->input_key(k);
    };
    engine_.focus_text_input(*this, std::move(handlers));
    watch_sdl_input();
    refresh();
    if (on_focus_) on_focus_(true);
}

void TextField::blur() {
    if (!focused_) return;
    focused_field() = {};
    engine_.clear_text_input();
    lose_focus();
}

// Leaves the registration and the engine alone, which is the caller's part: blur() has cleared
// them by now, and focus() is about to replace them.
void TextField::lose_focus() {
    focused_ = false;
    // An unfinished composition is discarded, not committed, so leaving the field never changes
    // its value.
    editor_.set_composition("", 0);
    refresh();
    if (on_focus_) on_focus_(false);
}

void TextField::input_text(const std::string& utf8) {
    // The editor returns false when nothing could be added, for instance at the length limit, and
    // then on_change_ stays quiet.
    if (editor_.insert(utf8)) {
        changed();
    } else {
        refresh();  // a commit that added nothing still ends the composition
    }
}

// Both sources of keys meet here. Only a deletion that removed something counts as an edit; caret
// moves, unknown names and refused deletions just redraw.
void TextField::input_key(const std::string& key) {
    bool edited = false;
    if (key == "backspace") {
        edited = editor_.backspace();
    } else if (key == "delete") {
        edited = editor_.delete_forward();
    } else if (key == "left") {
        editor_.move_left();
    } else if (key == "right") {
        editor_.move_right();
    } else if (key == "home") {
        editor_.home();
    } else if (key == "end") {
        editor_.end();
    } else if (key == "return") {
        if (on_submit_) on_submit_(editor_.text());
        // Return leaves the text and the focus as they are, and nothing here is touched after the
        // callback.
        return;
    }
    if (edited) {
        changed();
    } else {
        refresh();
    }
}

void TextField::input_composition(const std::string& utf8, std::size_t cursor) {
    editor_.set_composition(utf8, cursor);
    refresh();
}

// An empty mask tells display() to show the text as it is.
std::string TextField::shown_text() const { return editor_.display(secure_ ? kMask : ""); }

bool TextField::placeholder_visible() const {
    // The composition counts as content, so the placeholder disappears with the first composed
    // letter and not only at the commit.
    return editor_.text().empty() && editor_.composition().empty() && !placeholder_.empty();
}

void TextField::changed() {
    // Redrawn before the callback, which may itself set a new value.
    refresh();
    if (on_change_) on_change_(editor_.text());
}

void TextField::refresh() {
    const std::string shown = shown_text();
    label_->set_text(shown);
    placeholder_label_->set_text(placeholder_);
    placeholder_label_->set_visible(placeholder_visible());

    const std::size_t caret_at = editor_.display_caret();
    const std::string before = utf8::substring(shown, 0, caret_at);
    // Measured on the shown string, so in a secure field the caret lines up with the mask
    // characters and not with the hidden letters.
    const double caret_x = text_width(before, style_);
    const double inner = std::max(0.0, width_ - 2 * style_.padding - kCaretWidth);
    // Shift the line left just enough to keep the caret inside the field.
    const double shift = caret_x > inner ? caret_x - inner : 0;
    label_->set_x(style_.padding - shift);
    caret_->set_position(style_.padding - shift + caret_x, height_ / 2);
    caret_->set_visible(focused_);

    // The part still being composed is underlined until the input method commits it.
    const std::string& composing = editor_.composition();
    underline_->set_visible(!composing.empty());
    if (!composing.empty()) {
        // The composition is shown at the committed caret, so it starts there: with the caret at 2
        // and three composed code points, the line runs from the width of the first 2 to the width
        // of the first 5.
        const std::size_t start = editor_.caret();
        const double x0 = text_width(utf8::substring(shown, 0, start), style_);
        const double x1 = text_width(utf8::substring(shown, 0, start + utf8::length(composing)), style_);
        underline_->set_size(x1 - x0, 1);
        // The same shift as for the label keeps the line under its letters when long text has
        // scrolled.
        underline_->set_position(style_.padding - shift + x0, height_ / 2 + style_.size * 0.6);
    }
}

}  // namespace wz::engine
