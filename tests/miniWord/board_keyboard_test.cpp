/*
 * Runs the board and the on-screen keyboard side by side, without the game scene around them.
 * Checking a row judges its letters and reports each one to a listener, which records it and
 * passes the state to the keyboard, so the keys follow the board. Nothing flows the other way
 * here: tapped keys are only recorded, and the tests fill the board through setText. States are
 * read both from the model and from what the tiles show, their names, marks and colours.
 */
#include "client/app/controls/miniWord/board.h"
#include "client/app/controls/miniWord/keyboard.h"

#include <gtest/gtest.h>

#include "client/app/controls/miniWord/letterMark.h"
#include "client/engine/shapes.h"
#include "tests/miniWord/miniword_fixture.h"

namespace wz::app::miniWord {
namespace {

using S = LetterState;
using testing::MiniWordTest;

// What a tile's mark shows: # a filled corner, o a ring, . nothing.
char mark_char(const LetterMark& mark) {
    // Visibility is taken with that of the parents, so a mark inside a hidden holder also counts
    // as nothing.
    if (!mark.effectively_visible()) return '.';
    for (const auto& c : mark.children()) {
        if (!c->visible()) continue;
        if (c->type_name() == "polygon") return '#';
        if (c->type_name() == "circle") return 'o';
    }
    // A visible mark with no known shape gives a character that no expectation contains, so the
    // test fails instead of taking it for an empty tile.
    return '?';
}

// Splits by code point, not by byte, so Ż stays one letter and a five-letter word fills exactly
// five cells.
std::vector<std::string> letters(const std::string& word) {
    std::vector<std::string> out;
    for (char32_t c : utf8::decode(word)) out.push_back(utf8::encode(c));
    return out;
}

class BoardTest : public MiniWordTest {
protected:
    void SetUp() override {
        MiniWordTest::SetUp();
        auto& view = engine->scenes().current()->view();
        board = &Board::create(view, 160, 12);
        keyboard = &Keyboard::create(*engine, view, 418);
        board->setCheckListener([this](const std::string& letter, int position, S state) {
            // A report reads letter, column, state number: "L1:2" is an L in column 1 that stands
            // elsewhere in the word. The numbers are 0 for absent, 1 for in place and 2 for
            // elsewhere.
            reports.push_back(letter + std::to_string(position) + ":" + std::to_string(static_cast<int>(state)));
            keyboard->setStatus(letter, state);
        });
        keyboard->setKeyEventListener([this](const std::string& key) { keys.push_back(key); });
    }
    // Only types the letters. The row is judged when the test calls check().
    void fill(const std::string& guess) {
        for (const auto& l : letters(guess)) board->setText(l);
    }
    Board* board = nullptr;
    Keyboard* keyboard = nullptr;
    std::vector<std::string> reports, keys;
};

// Each letter judged on its own, and what a judged tile then shows beside
// its colour: its state as its name and its mark (# a filled corner, o a
// ring, . none).
TEST_F(BoardTest, EachLetterIsJudgedOnItsOwnAndShowsItsStateAsAShape) {
    struct Row {
        const char* name;
        const char* word;
        const char* guess;
        std::array<S, 5> expected;
        const char* names;
        const char* marks;
    };
    // Letters of the word are not used up by a match. For BALON the guess LALKA has its first L
    // marked elsewhere although the word's only L is already matched in column 3, and AAAAA
    // against LAMPA marks all five.
    const Row rows[] = {
        {"a letter matched elsewhere still counts", "BALON", "LALKA",
         {S::elsewhere, S::inPlace, S::inPlace, S::absent, S::elsewhere}, "elsewhere right right absent elsewhere",
         "o##.o"},
        {"solved", "KOTEK", "KOTEK", {S::inPlace, S::inPlace, S::inPlace, S::inPlace, S::inPlace},
         "right right right right right", "#####"},
        {"a repeated letter of the word once in the guess", "KOTEK", "KASZA",
         {S::inPlace, S::absent, S::absent, S::absent, S::absent}, "right absent absent absent absent", "#...."},
        {"a guess letter repeated, once in place", "LAMPA", "AAAAA",
         {S::elsewhere, S::inPlace, S::elsewhere, S::elsewhere, S::inPlace},
         "elsewhere right elsewhere elsewhere right", "o#oo#"},
        {"Polish letters are one character each", "ŻABKA", "ZABKĄ",
         {S::absent, S::inPlace, S::inPlace, S::inPlace, S::absent}, "absent right right right absent", ".###."},
        {"Ó and O are different letters", "ÓSMAK", "OSMÓK",
         {S::absent, S::inPlace, S::inPlace, S::elsewhere, S::inPlace}, "absent right right elsewhere right",
         ".##o#"},
        {"Polish letters out of place", "GĄSKA", "ĄGSAK",
         {S::elsewhere, S::elsewhere, S::inPlace, S::elsewhere, S::elsewhere},
         "elsewhere elsewhere right elsewhere elsewhere", "oo#oo"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        // The guess goes in as separate letters and the word as one string. The rule is tested
        // here on its own, and below through the board.
        EXPECT_EQ(judge_guess(letters(row.guess), row.word), row.expected);
        // Starting over puts each case on the first row, which is why the cells are read from row
        // 1.
        board->reset();
        fill(row.guess);
        board->check(row.word);
        std::string names, marks;
        for (int c = 1; c <= 5; ++c) {
            names += (c > 1 ? " " : "") + board->cell_shape(1, c).name();
            marks += mark_char(board->cell_mark(1, c));
        }
        EXPECT_EQ(names, row.names);
        EXPECT_EQ(marks, row.marks);
    }
    // The next row is not judged yet: no name, no mark.
    EXPECT_EQ(board->cell_shape(2, 1).name(), "");
    EXPECT_EQ(mark_char(board->cell_mark(2, 1)), '.');
}

TEST_F(BoardTest, TypingAndErasingStopAtTheRowsEnds) {
    // Erasing in an empty row leaves the cursor in column 1.
    EXPECT_EQ(board->back(), 1);
    // setText returns the cursor's new column. After the fifth letter that is 6, one past the last
    // cell, meaning the row is full.
    for (int c = 2; c <= 6; ++c) EXPECT_EQ(board->setText("A"), c);
    // A sixth letter is ignored: the cursor stays at 6 and column 5 keeps its A.
    EXPECT_EQ(board->setText("B"), 6);
    EXPECT_EQ(board->letter_at(1, 5), "A");
    // From 6 the cursor steps back onto column 5 and clears it, so that cell is the selected one
    // in the colour checks below.
    EXPECT_EQ(board->back(), 5);
    EXPECT_EQ(board->letter_at(1, 5), "");
    // The cursor cell shows the selected look, the others their own.
    EXPECT_EQ(board->cell_shape(1, 5).fill().color, skin().wordGame.boardItem.selected.getFill().color);
    EXPECT_EQ(board->cell_shape(1, 4).fill().color, skin().wordGame.boardItem.getFill().color);
}

TEST_F(BoardTest, ChecksReportEveryLetterAndTheKeysFollow) {
    fill("LALKA");
    // 0 means that the word is not found and tries remain.
    EXPECT_EQ(board->check("BALON"), 0);
    EXPECT_EQ(reports, (std::vector<std::string>{"L1:2", "A2:1", "L3:1", "K4:0", "A5:2"}));
    EXPECT_EQ(board->state_at(1, 5), S::elsewhere);
    // The check itself moves the cursor to the start of the next row.
    EXPECT_EQ(board->row(), 2);
    EXPECT_EQ(board->cursor(), 1);
    // A later 2 does not undo a 1; a later 1 does replace a 2.
    EXPECT_EQ(keyboard->state_of("L"), S::inPlace);
    EXPECT_EQ(keyboard->state_of("A"), S::inPlace);
    EXPECT_EQ(keyboard->state_of("K"), S::absent);
    keyboard->setStatus("O", S::elsewhere);
    keyboard->setStatus("O", S::inPlace);
    EXPECT_EQ(keyboard->state_of("O"), S::inPlace);
    EXPECT_EQ(keyboard->key_shape("K")->fill().color, skin().wordGame.boardItem.wrong.getFill().color);
    // Ó keeps its own state and does not take over that of O.
    EXPECT_EQ(keyboard->state_of("Ó"), S::unjudged);
    // The keys show their states as the cells do.
    std::string names, marks;
    for (const char* key : {"L", "A", "K", "O", "B"}) {
        names += keyboard->key_shape(key)->name() + " ";
        marks += mark_char(*keyboard->key_mark(key));
    }
    // B was never guessed, so its name is empty and only its separator is left, which makes the
    // two spaces at the end.
    EXPECT_EQ(names, "right right absent right  ");
    EXPECT_EQ(marks, "##.#.");
    // A key without a letter has no mark at all, so callers must expect null here.
    EXPECT_EQ(keyboard->key_mark("back"), nullptr);
}

TEST_F(BoardTest, SixTries) {
    for (int r = 1; r <= 5; ++r) {
        fill("QQQQQ");
        EXPECT_EQ(board->check("BALON"), 0);
    }
    fill("BALON");
    // A win returns the number of the row it was made on, here the sixth.
    EXPECT_EQ(board->check("BALON"), 6);

    board->reset();
    keyboard->reset();
    EXPECT_EQ(board->row(), 1);
    EXPECT_EQ(board->letter_at(6, 1), "");
    EXPECT_EQ(board->state_at(6, 1), S::unjudged);
    EXPECT_EQ(keyboard->state_of("B"), S::unjudged);
    for (int r = 1; r <= 6; ++r) {
        fill("QQQQQ");
        // The sixth miss returns -1, which tells a lost game from one that goes on (0) and from a
        // win (1 to 6).
        EXPECT_EQ(board->check("BALON"), r < 6 ? 0 : -1);
    }
    // There is no seventh row to move to, so the row stays at 6.
    EXPECT_EQ(board->row(), 6);
    EXPECT_EQ(board->setText("A"), 6);  // stays on the judged sixth row
}

TEST_F(BoardTest, ThePolishLayerLastsForOneKey) {
    tap(*keyboard->key_centre("switch"));
    EXPECT_TRUE(keyboard->polish_shown());
    EXPECT_EQ(keyboard->face_of("Z"), "Ż");
    // Q has no Polish letter and keeps its face on both layers.
    EXPECT_EQ(keyboard->face_of("Q"), "Q");
    // The same key is tapped twice. The first tap types Ż and drops the layer, so the second types
    // a plain Z.
    tap(*keyboard->key_centre("Z"));
    tap(*keyboard->key_centre("Z"));
    tap(*keyboard->key_centre("back"));
    // The switch key is not reported; it only changes the faces.
    EXPECT_EQ(keys, (std::vector<std::string>{"Ż", "Z", "back"}));
    EXPECT_FALSE(keyboard->polish_shown());
    // Switching back without a letter.
    tap(*keyboard->key_centre("switch"));
    tap(*keyboard->key_centre("switch"));
    EXPECT_EQ(keyboard->face_of("Z"), "Z");
    EXPECT_EQ(keys.size(), 3u);
}

TEST_F(BoardTest, AKeyLooksLikeTheStateOfTheLetterOnItsFace) {
    // Both letters belong to the same key, X on the Latin layer and Ź on the Polish one. The state
    // is kept per letter, so the key has to be redrawn whenever its face changes.
    keyboard->setStatus("Ź", S::inPlace);
    keyboard->setStatus("X", S::absent);
    const auto& item = skin().wordGame.boardItem;
    EXPECT_EQ(keyboard->key_shape("X")->fill().color, item.wrong.getFill().color);
    EXPECT_EQ(keyboard->key_shape("X")->name(), "absent");
    tap(*keyboard->key_centre("switch"));
    EXPECT_EQ(keyboard->key_shape("X")->fill().color, item.good.getFill().color);
    EXPECT_EQ(keyboard->key_shape("X")->name(), "right");
    EXPECT_EQ(mark_char(*keyboard->key_mark("X")), '#');
    // Pressed: the active look until the finger lifts, wherever it lifts.
    const engine::Point x = *keyboard->key_centre("X");
    // The touches are pushed one at a time because the test has to look at the key while the
    // finger is still down.
    engine->push_touch(engine::TouchPhase::began, x.x, x.y);
    frames(engine::Engine::kFrameMs);
    EXPECT_EQ(keyboard->key_shape("X")->fill().color, skin().wordGame.keyboard.key.active.getFill().color);
    EXPECT_EQ(mark_char(*keyboard->key_mark("X")), '.') << "the active look alone while pressed";
    engine->push_touch(engine::TouchPhase::moved, 10, 10);
    // The finger lifts far from the key, and the letter is still typed. Typing it also ends the
    // Polish layer, so the key shows X and its absent state again.
    engine->push_touch(engine::TouchPhase::ended, 10, 10);
    frames(engine::Engine::kFrameMs);
    EXPECT_EQ(keys, (std::vector<std::string>{"Ź"}));
    EXPECT_EQ(keyboard->key_shape("X")->fill().color, item.wrong.getFill().color);  // back to Latin: X
    EXPECT_EQ(keyboard->key_shape("X")->name(), "absent");
    EXPECT_EQ(mark_char(*keyboard->key_mark("X")), '.');
}

TEST_F(BoardTest, TheKeyboardFitsTheNarrowestScreen) {
    const engine::Bounds b = keyboard->world_bounds();
    EXPECT_GE(b.x, 0);
    EXPECT_LE(b.x + b.w, engine->screen().width);
    // Q and W are neighbours, so their centres lie exactly one pitch apart.
    EXPECT_DOUBLE_EQ(keyboard->key_centre("W")->x - keyboard->key_centre("Q")->x, Keyboard::kPitch);
}

}  // namespace
}  // namespace wz::app::miniWord
