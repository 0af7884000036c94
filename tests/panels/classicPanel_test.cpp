// Private games on the Classic panel: the strip, the stored code, the code
// keyboard, and the room code that goes with the status requests.
#include <memory>
#include <string>

#include "client/app/controls/classic/statusUI.h"
#include "client/app/controls/lobby/privatePlayButton.h"
#include "client/app/controls/popupKeyboard.h"
#include "tests/panels/panel_fixture.h"

namespace wz::app::testing {
namespace {

constexpr const char* kStatus = "/api/status";

// Puts the strip under test in the panel's group and its code keyboard in the dialogs group. A
// test sets up sign-in and stored settings first, because make() resumes the panel and runs its
// first status request. The helpers that read the strip or the panel need make() to have run.
class ClassicPanelTest : public PanelTest {
protected:
    void SetUp() override {
        PanelTest::SetUp();
        // Served before any panel exists, so the first request from make() already finds an
        // answer.
        serve(kStatus, 200, {{"Players", 3}, {"Time", 100000}});
    }
    classic::StatusUI& make() {
        panel = classic::StatusUI::create(*engine, *panel_group, 288, *dialogs);
        panel->resume();
        frames(1000);  // token check, status, fade-in
        return static_cast<classic::StatusUI&>(*panel);
    }
    classic::StatusUI& ui() { return static_cast<classic::StatusUI&>(*panel); }
    lobby::PrivatePlayButton& button() {
        return *find_named<lobby::PrivatePlayButton>(*panel_group, "privatePlayButton");
    }
    // A tap at a fraction of the strip's width; the refresh it causes runs too.
    void tap_strip(double fraction) {
        const auto b = find_named(*panel_group, "privateStrip")->world_bounds();
        // Where the tap lands matters for an e-mail account: with private games on, 0.3 turns them
        // off and 0.9 opens the code keyboard; with them off, both 0.5 and 0.9 turn them on.
        tap({b.x + b.w * fraction, b.y + b.h / 2});
        frames(1000);
    }
    std::string strip_code() { return button().code_label().visible() ? *button().code_label().text() : "<off>"; }
    std::optional<std::string> stored_code() const { return settings().classic.getString("classic_private_id"); }
    bool stored_private() const { return settings().classic.getBool("classic_is_private").value_or(false); }
    std::string status_room() const {
        const std::string url = last_url(kStatus);
        const auto at = url.find("room_id=");
        // Skips the 8 characters of "room_id=" and takes the whole rest of the URL, so the
        // comparisons with a bare code hold only while room_id is the last parameter.
        return at == std::string::npos ? "<public>" : url.substr(at + 8);
    }
    engine::Node* keyboard() { return find_named(*dialogs, "popupKeyboard"); }
    // Dereferences the key it finds, so the keyboard has to be open; the tests assert keyboard()
    // before the first key.
    void key(const std::string& name) { tap(centre_of(*find_named(*dialogs, "key " + name))); }

    std::unique_ptr<lobby::StatusPanel> panel;
};

TEST_F(ClassicPanelTest, PrivateGamesOffAndOnAgainBringBackTheSameCode) {
    signInByEmail();
    make();
    EXPECT_EQ(status_room(), "<public>");
    EXPECT_TRUE(button().off_label().visible());
    EXPECT_FALSE(stored_code()) << "a brand-new installation has no code yet";

    audio->clear_calls();
    tap_strip(0.5);
    EXPECT_EQ(plays("button"), 1);
    EXPECT_TRUE(stored_private());
    ASSERT_TRUE(stored_code());
    const std::string code = *stored_code();
    ASSERT_EQ(code.size(), 6u);
    std::string upper = code;
    // The cast to unsigned char is needed because toupper is undefined for negative values other
    // than EOF.
    for (char& c : upper) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    EXPECT_EQ(strip_code(), upper);
    EXPECT_EQ(ui().room_code(), code);
    EXPECT_EQ(status_room(), code) << "the refresh asks for the room's round";
    EXPECT_GT(ui().endMoment(), 0);

    tap_strip(0.3);
    EXPECT_FALSE(stored_private());
    // Switching off clears the panel's room code but keeps the stored one, which the next tap
    // brings back instead of drawing a new code.
    EXPECT_EQ(stored_code(), code);
    EXPECT_EQ(ui().room_code(), std::nullopt);
    EXPECT_TRUE(button().off_label().visible());
    EXPECT_EQ(status_room(), "<public>");

    tap_strip(0.9);
    EXPECT_TRUE(stored_private());
    EXPECT_EQ(ui().room_code(), code);
    EXPECT_EQ(strip_code(), upper);
}

TEST_F(ClassicPanelTest, AStoredPrivateGameIsShownAtOnce) {
    signInByEmail();
    // Both settings are written before make(), so the code must come from storage and the status
    // request must name the room without a tap.
    settings().classic.setValue("classic_is_private", true);
    settings().classic.setValue("classic_private_id", "k9x2aa");
    make();
    EXPECT_EQ(strip_code(), "K9X2AA");
    EXPECT_EQ(status_room(), "k9x2aa");
    // The 196-point strip of the lobby is too narrow for both at full size.
    const auto caption = button().on_label().world_bounds(), code = button().code_label().world_bounds();
    const auto strip = find_named(*panel_group, "privateStrip")->world_bounds();
    EXPECT_LT(caption.right(), code.x) << "the caption and the code overlap";
    EXPECT_GE(caption.x, strip.x);
    EXPECT_LE(code.right(), strip.right());
}

TEST_F(ClassicPanelTest, ADeviceAccountOnTheStripGoesToLoginAndNothingIsStored) {
    make();
    tap_strip(0.5);
    EXPECT_EQ(current(), "login");
    EXPECT_FALSE(stored_private());
    EXPECT_FALSE(stored_code());
    EXPECT_EQ(strip_code(), "<off>");
}

TEST_F(ClassicPanelTest, ATypedCodeIsStoredInLowerCaseAndShownInUpperCase) {
    signInByEmail();
    settings().classic.setValue("classic_is_private", true);
    settings().classic.setValue("classic_private_id", "zzzzzz");
    make();
    audio->clear_calls();
    tap_strip(0.9);
    ASSERT_NE(keyboard(), nullptr);
    EXPECT_EQ(plays("button"), 0) << "the code part of the strip plays nothing";
    // One delete for each character of the stored zzzzzz, then six new keys. After confirm the
    // settings, the panel and the request hold ab12cd, and only the strip shows AB12CD.
    for (int i = 0; i < 6; ++i) key("delete");
    for (const char* c : {"A", "B", "1", "2", "C", "D"}) key(c);
    key("confirm");
    frames(1000);
    EXPECT_EQ(keyboard(), nullptr);
    EXPECT_EQ(stored_code(), "ab12cd");
    EXPECT_EQ(strip_code(), "AB12CD");
    EXPECT_EQ(ui().room_code(), "ab12cd");
    EXPECT_EQ(status_room(), "ab12cd");
}

TEST_F(ClassicPanelTest, DismissingTheKeyboardChangesNothing) {
    signInByEmail();
    settings().classic.setValue("classic_is_private", true);
    settings().classic.setValue("classic_private_id", "zzzzzz");
    make();
    tap_strip(0.9);
    ASSERT_NE(keyboard(), nullptr);
    // Edits the code first, so that the dismissal has a change to throw away.
    key("delete");
    key("Q");
    // Counted after the edits and just before the tap that dismisses the keyboard, so a refresh
    // caused by the dismissal would show as one more request.
    const int requests = sent(kStatus);
    tap({5, 5});
    frames(1000);
    EXPECT_EQ(keyboard(), nullptr);
    EXPECT_EQ(stored_code(), "zzzzzz");
    EXPECT_EQ(strip_code(), "ZZZZZZ");
    EXPECT_EQ(ui().room_code(), "zzzzzz");
    EXPECT_EQ(sent(kStatus), requests) << "no refresh";
}

}  // namespace
}  // namespace wz::app::testing
