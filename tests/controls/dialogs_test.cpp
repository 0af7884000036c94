// Message and question dialogs and the tooltip: any tap closes them, only
// yes answers true, they block what is below, grow with the message, and
// leave no "dialog open" state behind when their scene goes.
#include <gtest/gtest.h>

#include <optional>

#include "client/app/controls/popup.h"
#include "client/app/controls/popupYesNo.h"
#include "client/app/controls/tooltip.h"
#include "client/engine/scene.h"
#include "client/engine/shapes.h"
#include "tests/support/app_harness.h"

namespace wz::app {
namespace {

using DialogsTest = testing::AppHarness;

struct Spot {
    const char* name;
    double x, y;
};

// Looks at direct children only and returns the first match. A miss records a failure but doesn't
// stop the test: the empty bounds that come back just make the following comparisons fail too.
engine::Bounds named_bounds(engine::Group& g, const std::string& name) {
    for (const auto& c : g.children())
        if (c->name() == name) return c->world_bounds();
    ADD_FAILURE() << "no child named " << name;
    return {};
}

TEST_F(DialogsTest, MessageDialogClosesOnAnyTap) {
    // The y of the first two spots is only a placeholder: it depends on the height of the box, so
    // the loop fills it in once the dialog exists.
    const Spot spots[] = {{"button", 160, 0}, {"box", 160, 0}, {"shade", 10, 10}, {"below the box", 160, 550}};
    for (std::size_t i = 0; i < std::size(spots); ++i) {
        audio->clear_calls();
        int closed = 0;
        auto& popup = Popup::create(*engine, root(), "Tytuł", "Wiadomość", "OK", [&] { ++closed; });
        EXPECT_EQ(plays("popup"), 1);
        EXPECT_EQ(open_dialogs(), 1);
        // The reference can't be used once the popup is destroyed, so a NodeRef is kept: it turns
        // false when the node has gone.
        engine::NodeRef<Popup> ref(popup);
        const auto box = popup.box();
        Spot s = spots[i];
        if (i == 0) s.y = box.bottom() - 20;
        if (i == 1) s.y = box.y + 20;
        tap(s.x, s.y);
        // The callback, the sound and the open count are checked straight after the tap, with no
        // frame in between. Only the removal of the node is given frames to happen.
        EXPECT_EQ(closed, 1) << s.name;
        EXPECT_EQ(plays("button"), 1) << s.name;
        EXPECT_EQ(open_dialogs(), 0) << s.name;
        frames(20);
        EXPECT_FALSE(ref) << s.name << ": removed";
    }
}

TEST_F(DialogsTest, MessageDialogWithoutCallbackJustGoes) {
    auto& popup = Popup::create(*engine, root(), "Tytuł", "Wiadomość", "OK");
    engine::NodeRef<Popup> ref(popup);
    // 284 is half of 568, so this is the middle of the screen, where the centred box lies.
    tap(160, 284);
    frames(20);
    EXPECT_FALSE(ref);
    EXPECT_TRUE(errors.empty());
}

TEST_F(DialogsTest, QuestionAnswersTrueOnlyForYes) {
    struct Row {
        const char* name;
        // The yes button is tapped in both styles, to show that the style changes its look and not
        // its answer.
        bool yes_styled;
        std::optional<bool> answer;
    } rows[] = {{"yes", false, true}, {"yes, warning style", true, true}, {"no", false, false},
                {"header", false, false}, {"message", false, false}, {"shade", true, false}};
    for (const auto& r : rows) {
        audio->clear_calls();
        // A list rather than a single flag, so a callback that runs twice, or not at all, shows up
        // as a size other than one.
        std::vector<bool> answers;
        auto& q = PopupYesNo::create(*engine, root(), "Pytanie", "Na pewno?", "TAK", "NIE", r.yes_styled,
                                     [&](bool v) { answers.push_back(v); });
        const auto box = q.box();
        const std::string what = r.name;
        // Starts on the header, 20 below the top of the box, and the other rows move away from
        // there. "yes" is matched as a prefix because two rows begin with it.
        double x = 160, y = box.y + 20;
        if (what.starts_with("yes")) x = box.right() - 30, y = box.bottom() - 20;
        if (what == "no") x = box.x + 30, y = box.bottom() - 20;
        if (what == "message") y = q.message_bounds().centre().y;
        if (what == "shade") x = 5, y = 5;
        tap(x, y);
        // Has to stop the test on failure, since the next line reads the first element.
        ASSERT_EQ(answers.size(), 1u) << r.name;
        EXPECT_EQ(answers[0], *r.answer) << r.name;
        EXPECT_EQ(plays("button"), 1) << r.name;
        EXPECT_EQ(open_dialogs(), 0) << r.name;
        frames(20);
    }
}

TEST_F(DialogsTest, QuestionButtonsTakeTheirStyles) {
    const auto& popup = skin().default_.popup;
    // If the skin gave both buttons the same fill, the check of the styled yes button below could
    // not tell a right choice from a wrong one.
    ASSERT_NE(popup.button1.getFill().color, popup.button2.getFill().color);
    for (bool styled : {false, true}) {
        auto& q = PopupYesNo::create(*engine, root(), "Pytanie", "Na pewno?", "TAK", "NIE", styled);
        // The buttons are found by child order: yes is last and no comes just before it. A child
        // added after them would break this lookup; a cast to the wrong type gives null and stops
        // at the assertion.
        auto* yes = dynamic_cast<engine::Group*>(&q.child(q.size() - 1));
        auto* no = dynamic_cast<engine::Group*>(&q.child(q.size() - 2));
        ASSERT_TRUE(yes && no);
        EXPECT_EQ(yes->name(), "popupYes");
        // The background shape must be the button's first child. A cast of a reference throws when
        // the type doesn't match, so another order ends the test with an exception.
        const auto& yes_fill = dynamic_cast<engine::Shape&>(yes->child(0)).fill();
        const auto& no_fill = dynamic_cast<engine::Shape&>(no->child(0)).fill();
        EXPECT_EQ(yes_fill.color, (styled ? popup.button2 : popup.button1).getFill().color);
        EXPECT_EQ(no_fill.color, popup.button3.getFill().color);
        EXPECT_LT(no->world_bounds().x, yes->world_bounds().x) << "no on the left";
        q.answer(false);
    }
}

TEST_F(DialogsTest, BoxGrowsWithTheMessageAndStaysCentred) {
    auto& one = Popup::create(*engine, root(), "Tytuł", "Krótko.", "OK");
    auto& many = Popup::create(*engine, root(), "Tytuł",
                               "Pierwsza linia wiadomości, która się nie mieści.\nDruga linia.\nTrzecia linia.", "OK");
    // The long message has two line breaks and a first line too wide for the box, so it takes at
    // least four lines against one. Asking for more than double leaves room for differences in
    // font metrics.
    EXPECT_GT(many.message_bounds().h, 2 * one.message_bounds().h);
    for (Popup* p : {&one, &many}) {
        const auto box = p->box(), text = p->message_bounds();
        EXPECT_DOUBLE_EQ(box.w, 272);
        // The box is centred across: 320 - 272 leaves 48, which is 24 on each side.
        EXPECT_DOUBLE_EQ(box.x, 24);
        // The top is rounded up to a whole number, which can push the centre down by less than 1.
        // A box 201 high would start at 183.5, so it is placed at 184 and its centre falls at
        // 284.5.
        EXPECT_NEAR(box.centre().y, 284, 1) << "centred, rounded up";
        EXPECT_DOUBLE_EQ(box.y, std::ceil(box.y));
        // The parts stack without slack: 68 down to the text, the text, a gap of 36 and a button
        // of 56. The box is therefore 160 higher than its text, so a text of 40 gives a box of
        // 200.
        EXPECT_DOUBLE_EQ(text.y, box.y + 56 + 12);
        const auto button = named_bounds(*p, "popupButton");
        EXPECT_DOUBLE_EQ(button.y, text.bottom() + 36);
        EXPECT_DOUBLE_EQ(button.bottom(), box.bottom());
        EXPECT_DOUBLE_EQ(button.h, 56);
    }
    EXPECT_GT(many.box().h, one.box().h);
}

TEST_F(DialogsTest, NothingBelowADialogSeesTouches) {
    int below = 0;
    // Covers the whole 320 by 568 area and is added before the popup, so it lies directly under
    // it. Both handlers count into the same number, so one stray event of either kind fails the
    // test.
    auto& under = root().add<engine::Rect>(320, 568);
    under.set_anchor(0, 0);
    under.on_touch([&](engine::TouchEvent&) { return ++below, true; });
    under.on_tap([&](engine::TapEvent&) { return ++below, true; });
    Popup::create(*engine, root(), "Tytuł", "Wiadomość", "OK");
    drag(20, 200, 400);
    // The release is sent separately after the drag, so the end of the gesture is checked for
    // leaking through as well.
    touch(engine::TouchPhase::ended, 200, 400);
    EXPECT_EQ(below, 0);
    EXPECT_EQ(open_dialogs(), 1) << "a drag is no tap";
}

TEST_F(DialogsTest, ADialogGoneWithItsSceneLeavesNoOpenState) {
    struct Screen : engine::Scene {};
    engine->scenes().register_scene("probe", [] { return std::make_unique<Screen>(); });
    engine->scenes().register_scene("other", [] { return std::make_unique<Screen>(); });
    ASSERT_TRUE(engine->scenes().go_to("probe"));
    bool called = false;
    // The dialogs go into the scene's view and not into root(), because they have to be destroyed
    // along with the scene.
    auto& view = engine->scenes().current()->view();
    Popup::create(*engine, view, "Tytuł", "Wiadomość", "OK", [&] { called = true; });
    PopupYesNo::create(*engine, view, "Pytanie", "Na pewno?", "TAK", "NIE", false, [&](bool) { called = true; });
    Tooltip::create(*engine, view, 160, 300, "Wskazówka", [&] { called = true; });
    // A tooltip counts as an open dialog just as the two popups do.
    EXPECT_EQ(open_dialogs(), 3);
    engine->scenes().go_to("other");
    // The scene is removed only after another one has taken its place. The frames that follow give
    // anything the dialogs left scheduled a chance to run; it must neither call back nor log an
    // error.
    engine->scenes().remove("probe");
    frames(50);
    EXPECT_EQ(open_dialogs(), 0);
    EXPECT_FALSE(called) << "no callback when the scene takes them away";
    EXPECT_TRUE(errors.empty());
}

TEST_F(DialogsTest, TooltipPointerTouchesThePoint) {
    // Where the pointer's 30 wide base sits along the body. The middle three cases are told by its
    // centre, the two end cases by its edge being flush with the body's end.
    enum Pointer { centre, thirty_from_left, thirty_from_right, at_left_end, at_right_end };
    struct Row {
        const char* name;
        double x;
        Pointer pointer;
    } rows[] = {{"middle", 160, centre},
                {"40 from the left", 40, thirty_from_left},
                {"50 from the right", 270, thirty_from_right},
                {"20 from the left: the body stays on screen", 20, at_left_end},
                {"10 from the right: the body stays on screen", 310, at_right_end}};
    for (const auto& r : rows) {
        auto& tip = Tooltip::create(*engine, root(), r.x, 300, "Dotknij litery\ni przeciągnij");
        const auto body = tip.body();
        EXPECT_DOUBLE_EQ(tip.tip().x, r.x) << r.name;
        // The pointer takes the last 20 above the point, so the body ends at 280.
        EXPECT_DOUBLE_EQ(body.bottom() + 20, 300) << r.name << ": the bubble lies above the point";
        EXPECT_GE(body.x, 5) << r.name;
        EXPECT_LE(body.right(), 308) << r.name << ": the close mark must fit too";
        EXPECT_GE(tip.pointer_base_from_left(), 0) << r.name;
        EXPECT_LE(tip.pointer_base_from_left() + 30, body.w) << r.name;
        switch (r.pointer) {
            case centre: EXPECT_DOUBLE_EQ(tip.pointer_centre_from_left(), body.w / 2) << r.name; break;
            case thirty_from_left: EXPECT_DOUBLE_EQ(tip.pointer_centre_from_left(), 30) << r.name; break;
            case thirty_from_right: EXPECT_DOUBLE_EQ(tip.pointer_centre_from_left(), body.w - 30) << r.name; break;
            case at_left_end: EXPECT_DOUBLE_EQ(tip.pointer_base_from_left(), 0) << r.name; break;
            // For x = 310 the tip lies beyond the body, which may reach 308 at most. The base can
            // only go as far as the right end, and the pointer leans outwards from there.
            case at_right_end: EXPECT_DOUBLE_EQ(tip.pointer_base_from_left() + 30, body.w) << r.name; break;
        }
        // The checks above use the figures the tooltip reports; this one measures the shape that
        // is really drawn, which must include the pointer.
        const auto drawn = named_bounds(tip, "tooltipBubble");
        EXPECT_NEAR(drawn.bottom(), 300, 1e-9) << r.name << ": the outline ends at the tip";
        tip.close();
    }
}

TEST_F(DialogsTest, TooltipFadesInAndItsCallbackRunsAfterItIsGone) {
    int opened_second = 0;
    Tooltip* second = nullptr;
    auto& first = Tooltip::create(*engine, root(), 160, 300, "Pierwsza", [&] {
        // The first one is off the tree already: the next is alone on screen.
        int tooltips = 0;
        for (const auto& c : root().children())
            if (c->type_name() == "tooltip") ++tooltips;
        EXPECT_EQ(tooltips, 0);
        // The count is already back to zero when the callback runs, so a callback may open the
        // next dialog without the two overlapping.
        EXPECT_EQ(open_dialogs(), 0);
        second = &Tooltip::create(*engine, root(), 160, 200, "Druga");
        ++opened_second;
    });
    EXPECT_DOUBLE_EQ(first.alpha(), 0);
    // Long enough for the fade to have begun and too short for it to end; the second tooltip gets
    // 600 further down, by which time it must be fully opaque.
    frames(250);
    EXPECT_GT(first.alpha(), 0);
    EXPECT_LT(first.alpha(), 1);
    tap(10, 10);  // taps close it mid-fade as well
    // No frames run after the tap: the first tooltip is taken off and its callback called within
    // the tap itself.
    EXPECT_EQ(opened_second, 1);
    EXPECT_EQ(plays("button"), 1);
    frames(600);
    ASSERT_NE(second, nullptr);
    EXPECT_DOUBLE_EQ(second->alpha(), 1);
    EXPECT_EQ(open_dialogs(), 1);
    tap(300, 500);
    EXPECT_EQ(open_dialogs(), 0);
}

}  // namespace
}  // namespace wz::app
