/*
 * Checks text editing on two levels. The TextEditor tests work on text, caret and composition
 * alone, with no engine. The TextField tests drive a field on a headless engine through taps,
 * pushed text, SDL events and direct input_ calls. Pushed text and SDL events wait in a queue, so
 * a frame has to run before their effect is checked, while the direct calls are checked at once.
 */
#include "client/engine/widgets/text_field.h"

#include <SDL.h>

#include "client/engine/widgets/text_editor.h"
#include "tests/support/headless_engine.h"

namespace wz::engine {
namespace {

// Each row starts from `start` with the caret at `caret`, applies the ops
// and expects the text and caret (in code points).
TEST(TextEditor, EditingTable) {
    // Only `insert` reads `text`; the other kinds leave it empty.
    struct Op {
        enum { insert, backspace, del, left, right, home } kind;
        const char* text = "";
    };
    struct Row {
        const char* name;
        const char* start;
        std::size_t caret;
        std::vector<Op> ops;
        // Zero sets no limit. With 4, "żó" (two letters, four bytes) takes "łć" and drops "xyz".
        std::size_t max_length;
        const char* text;
        std::size_t caret_after;
    };
    const Row rows[] = {
        {"type Polish letters", "", 0, {{Op::insert, "zażółć"}, {Op::insert, " gęślą"}}, 0, "zażółć gęślą", 12},
        {"backspace takes a whole letter", "źdźbło", 6, {{Op::backspace}, {Op::backspace}}, 0, "źdźb", 4},
        {"insert in the middle", "ŁÓDŹ", 2, {{Op::insert, "ę"}}, 0, "ŁÓęDŹ", 3},
        {"delete forward", "ąę", 0, {{Op::del}}, 0, "ę", 0},
        {"backspace at start does nothing", "ą", 0, {{Op::backspace}}, 0, "ą", 0},
        {"arrows stay inside", "ab", 1, {{Op::left}, {Op::left}, {Op::right}, {Op::right}, {Op::right}}, 0, "ab", 2},
        {"home then type", "kot", 3, {{Op::home}, {Op::insert, "ś"}}, 0, "śkot", 1},
        {"max length counts letters, not bytes", "żó", 2, {{Op::insert, "łćxyz"}}, 4, "żółć", 4},
        {"control characters dropped", "", 0, {{Op::insert, "a\nb\tc"}}, 0, "abc", 3},
        {"invalid UTF-8 dropped", "a", 1, {{Op::insert, "\xC3\x28"}}, 0, "a", 1},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        TextEditor ed;
        ed.set_text(row.start);
        // Set after the text, because the caret is a position within it.
        ed.set_caret(row.caret);
        ed.set_max_length(row.max_length);
        for (const auto& op : row.ops) {
            switch (op.kind) {
                case Op::insert: ed.insert(op.text); break;
                case Op::backspace: ed.backspace(); break;
                case Op::del: ed.delete_forward(); break;
                case Op::left: ed.move_left(); break;
                case Op::right: ed.move_right(); break;
                case Op::home: ed.home(); break;
            }
        }
        EXPECT_EQ(ed.text(), row.text);
        EXPECT_EQ(ed.caret(), row.caret_after);
    }
}

TEST(TextEditor, CompositionShowsAtTheCaretUntilCommitted) {
    TextEditor ed;
    ed.set_text("kt");
    ed.set_caret(1);
    // The composed letter sits at caret 1, between "k" and "t", and the second argument puts the
    // caret after it: 1 + 1 = 2 in the displayed text. The stored text stays "kt".
    ed.set_composition("ó", 1);
    EXPECT_EQ(ed.text(), "kt");
    EXPECT_EQ(ed.display(), "kót");
    EXPECT_EQ(ed.display_caret(), 2u);
    EXPECT_FALSE(ed.backspace());  // the input method owns Backspace while composing
    // The mask covers the composed letter too, one sign for each of the three letters.
    EXPECT_EQ(ed.display("*"), "***");
    // Committing replaces the composition; if it stayed, the letter would show twice.
    ed.insert("ó");
    EXPECT_EQ(ed.text(), "kót");
    EXPECT_EQ(ed.composition(), "");
    EXPECT_EQ(ed.caret(), 2u);
}

// Holds one empty field placed so that a tap at (100, 120) lands on it.
struct TextFieldTest : wz::testing::HeadlessEngineTest {
    TextField* field = nullptr;
    void SetUp() override {
        // The base creates the engine, which stage() below needs.
        HeadlessEngineTest::SetUp();
        TextFieldStyle style;
        style.font = WZ_TEST_FONT;
        field = &stage().add<TextField>(*engine, 200, 40, style);
        field->set_position(60, 100);
        field->set_placeholder("Hasło");
    }
};

TEST_F(TextFieldTest, TapFocusesAndTypedTextArrives) {
    std::vector<std::string> changes;
    field->on_change([&](const std::string& t) { changes.push_back(t); });
    // Text that arrives without focus is dropped, not saved up: after the tap the value holds only
    // the second push.
    engine->push_text("nie");
    frames(20);
    EXPECT_EQ(field->value(), "");  // not focused yet
    EXPECT_TRUE(field->placeholder_visible());

    tap(100, 120);
    ASSERT_TRUE(field->focused());
    EXPECT_TRUE(engine->has_text_input_focus());
    engine->push_text("Gżegżółka");
    frames(20);
    EXPECT_EQ(field->value(), "Gżegżółka");
    EXPECT_FALSE(field->placeholder_visible());
    field->input_key("backspace");
    EXPECT_EQ(field->value(), "Gżegżółk");
    // One call per edit, each with the whole text; the unfocused push caused none.
    EXPECT_EQ(changes, (std::vector<std::string>{"Gżegżółka", "Gżegżółk"}));

    std::string submitted;
    field->on_submit([&](const std::string& t) { submitted = t; });
    field->input_key("return");
    EXPECT_EQ(submitted, "Gżegżółk");

    field->blur();
    EXPECT_FALSE(engine->has_text_input_focus());
    engine->push_text("x");
    frames(20);
    EXPECT_EQ(field->value(), "Gżegżółk");
}

TEST_F(TextFieldTest, PasswordIsMaskedButKeptAsTyped) {
    field->set_secure(true);
    field->focus();
    engine->push_text("żółw1");
    frames(20);
    EXPECT_EQ(field->value(), "żółw1");
    // One bullet per letter: "żółw1" has five letters but eight bytes.
    EXPECT_EQ(field->shown_text(), "\u2022\u2022\u2022\u2022\u2022");
    // Nothing in the display tree carries the password itself.
    const std::string dumped = engine->dump().dump();
    EXPECT_EQ(dumped.find("żółw1"), std::string::npos) << dumped;
}

TEST_F(TextFieldTest, CompositionAndLongTextKeepTheCaretInside) {
    field->focus();
    // Goes straight to the field rather than through the engine's queue, so no frame is needed
    // before the checks.
    field->input_text("ab");
    field->input_composition("ś", 1);
    EXPECT_EQ(field->shown_text(), "abś");
    EXPECT_EQ(field->value(), "ab");
    EXPECT_FALSE(field->placeholder_visible());
    field->input_text("ś");
    EXPECT_EQ(field->value(), "abś");

    // Adds forty letters to the three already there, leaving the caret after the last.
    for (int i = 0; i < 10; ++i) field->input_text("Żółć");
    const Bounds frame = field->world_bounds();
    // The caret is the last child of the clipping group.
    const auto& clip = static_cast<const Group&>(field->child(1));
    // This relies on the order of the field's children, and the cast above is unchecked: if the
    // order changes, both indexes must change with it.
    const Bounds caret = clip.child(clip.size() - 1).world_bounds();
    EXPECT_GE(caret.x, frame.x);
    EXPECT_LE(caret.right(), frame.right());
    EXPECT_TRUE(caret.x > frame.x + frame.w / 2);  // at the end of the text, not the start
}

// What a desktop input method sends while a letter is being composed, and
// the editing keys, reach the focused field from SDL's queue.
TEST_F(TextFieldTest, InputMethodCompositionAndEditingKeysFromSdl) {
    tap(100, 120);
    engine->push_text("kt");
    frames(20);
    SDL_Event key{};
    key.type = SDL_KEYDOWN;
    // Moves the caret from 2 to 1, so the composition that follows lands between "k" and "t".
    key.key.keysym.sym = SDLK_LEFT;
    SDL_PushEvent(&key);
    SDL_Event edit{};
    edit.type = SDL_TEXTEDITING;
    SDL_strlcpy(edit.edit.text, "ó", sizeof edit.edit.text);
    // Places the caret after the single composed letter.
    edit.edit.start = 1;
    SDL_PushEvent(&edit);
    frames(20);
    EXPECT_EQ(field->shown_text(), "kót");
    EXPECT_EQ(field->value(), "kt");
    engine->push_text("ó");
    frames(20);
    EXPECT_EQ(field->value(), "kót");
    // SDL copies an event when it is pushed, so `key` can be used again; its type is still
    // SDL_KEYDOWN. The caret stands after "kó", so Delete takes the "t".
    key.key.keysym.sym = SDLK_DELETE;
    SDL_PushEvent(&key);
    frames(20);
    EXPECT_EQ(field->value(), "kó");
}

// The engine sends text to one field at a time, so focusing the second must blur the first, and
// only the field that holds the input may give it up.
TEST_F(TextFieldTest, SecondFieldTakesTheInputOver) {
    TextFieldStyle style;
    style.font = WZ_TEST_FONT;
    auto& other = stage().add<TextField>(*engine, 200, 40, style);
    other.set_position(60, 200);
    tap(100, 120);
    tap(100, 220);
    EXPECT_FALSE(field->focused());
    EXPECT_TRUE(other.focused());
    engine->push_text("ą");
    frames(20);
    EXPECT_EQ(field->value(), "");
    EXPECT_EQ(other.value(), "ą");
    field->blur();  // not focused: must not take the input from the other one
    EXPECT_TRUE(engine->has_text_input_focus());

    // Removing the focused field has to release the text input without a blur() call.
    stage().remove(other);
    frames(20);
    EXPECT_FALSE(engine->has_text_input_focus());
}

}  // namespace
}  // namespace wz::engine
