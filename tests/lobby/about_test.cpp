// The help screen: the rules of the lobby's mode, the swipe to "O NAS",
// its links, and closing to the lobby.
#include <gtest/gtest.h>

#include "client/app/controls/aboutPanel.h"
#include "client/app/controls/classic/about.h"
#include "client/app/controls/helpPanel.h"
#include "client/app/controls/miniFour/about.h"
#include "client/app/controls/miniWord/about.h"
#include "client/app/controls/royale/about.h"
#include "client/app/controls/tabs1.h"
#include "tests/lobby/lobby_fixture.h"

namespace wz::app::testing {
namespace {

// Opens the help screen from a running lobby and checks its text, layout, links and ways out.
// openAbout() starts the lobby, stores the mode and then goes to the about scene, which picks its
// paragraphs from that stored mode. The accessors look nodes up by name in the live scene, so they
// need an open about screen and their references end with it. Tests that open the screen
// repeatedly drop the engine and reset the screen between passes.
class AboutTest : public LobbyTest {
protected:
    void openAbout(const std::string& mode, const std::string& device = "phone-small") {
        start(device);
        settings().setValue("global_game_mode", mode);
        engine->scenes().go_to(kAboutScene);
        frames(50);
        // Clears the sounds of getting here, so a later count of button plays covers the test's
        // own taps and keys.
        audio->clear_calls();
    }
    AboutScene& about() { return static_cast<AboutScene&>(*engine->scenes().find(kAboutScene)); }
    // Views are numbered from 1: view 1 holds the help and view 2 the about-us panel. The lookup
    // is dereferenced unchecked, so a renamed panel crashes here instead of failing an
    // expectation.
    HelpPanel& help() { return *static_cast<HelpPanel*>(find_node(about().tabs().view(1), "helpPanel")); }
    std::vector<std::string> paragraphs() {
        std::vector<std::string> out;
        // Paragraphs come out in child order, which the comparison with the mode's own list relies
        // on.
        for (const auto& c : help().children())
            if (c->name() == "paragraph") out.push_back(*c->text());
        return out;
    }
};

TEST_F(AboutTest, HelpFollowsTheLobbysMode) {
    struct Row {
        const char* mode;
        const std::vector<std::string>* texts;
    };
    // The table points at the lists that the About classes hand out, so expected and shown text
    // cannot drift apart. privateClassic shares the rules of classic.
    const Row rows[] = {{"classic", &classic::About::paragraphs()},
                        {"privateClassic", &classic::About::paragraphs()},
                        {"royale", &royale::About::paragraphs()},
                        {"miniWord", &miniWord::About::paragraphs()},
                        {"miniFour", &miniFour::About::paragraphs()}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.mode);
        // The about screen reads the store directly; the lobby would rewrite
        // "privateClassic", so it is set after the lobby is up.
        openAbout(row.mode);
        EXPECT_EQ(paragraphs(), *row.texts);
        EXPECT_EQ(about().tabs().getCurrentId(), "howto");
        // The next pass builds a new engine through openAbout(), so the old one goes first.
        engine.reset();
        reset_screen();
    }
    // The loop would also pass if a list and the screen were both empty; the sizes rule that out,
    // and the last check makes sure that the mode makes a difference.
    EXPECT_EQ(classic::About::paragraphs().size(), 3u);
    EXPECT_EQ(royale::About::paragraphs().size(), 3u);
    EXPECT_EQ(miniWord::About::paragraphs().size(), 2u);
    EXPECT_EQ(miniFour::About::paragraphs().size(), 2u);
    EXPECT_NE(classic::About::paragraphs(), royale::About::paragraphs());
}

TEST_F(AboutTest, HelpPanelFitsItsParagraphs) {
    openAbout("classic");
    double bottom = 0;
    for (const auto& c : help().children())
        if (c->name() == "paragraph") {
            const auto* t = static_cast<const engine::Text*>(c.get());
            EXPECT_LE(t->width(), HelpPanel::kTextWidth);
            // Overwritten on each pass, so it ends as the lower edge of the last paragraph, which
            // sets the panel's height. Without paragraphs it would stay 0.
            bottom = t->y() + t->height();
        }
    EXPECT_DOUBLE_EQ(help().height(), bottom + HelpPanel::kInset);
}

TEST_F(AboutTest, SwipeOnTheBackgroundTurnsToAboutUs) {
    openAbout("royale");
    // A drag of 51 points to the left in all, and the frames after it let the tabs finish their
    // slide.
    touch(engine::TouchPhase::began, 250, 400);
    touch(engine::TouchPhase::moved, 200, 400);
    touch(engine::TouchPhase::ended, 199, 400);
    frames(600);
    EXPECT_EQ(about().tabs().getCurrentId(), "obout");
}

TEST_F(AboutTest, LinksOpenTheirPages) {
    openAbout("royale");
    about().tabs().touch_label(2);
    frames(600);
    auto& panel = *find_node(about().tabs().view(2), "aboutPanel");
    struct Row {
        const char* node;
        const char* url;
    };
    const Row rows[] = {{"dictionary", "https://dictionary.test/"}, {"licence", "https://licence.test/"},
                        {"img/tiktok-logo.png", "https://tiktok.test/"},
                        {"img/instagram-logo.png", "https://instagram.test/"},
                        {"img/facebook-logo.png", "https://facebook.test/"},
                        {"img/x-logo.png", "https://x.test/"}, {"img/discord-logo.png", "https://discord.test/"}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.node);
        engine::Node* node = nullptr;
        // Looks at direct children only. The logos are found by their image path and the text
        // links by a plain name.
        for (const auto& c : static_cast<engine::Group&>(panel).children())
            if (c->name() == row.node) node = c.get();
        // ASSERT, not EXPECT: the node is dereferenced just below.
        ASSERT_NE(node, nullptr);
        // Cleared for each link, so the count of 1 below belongs to this tap and not to the rows
        // before it.
        audio->clear_calls();
        const engine::Point at = node->world_bounds().centre();
        tap(at.x, at.y);
        EXPECT_EQ(device_system.opened_urls().back(), row.url);
        EXPECT_EQ(plays("button"), 1);
    }
    // The licence link shows its own address as its text, so the label must follow the installed
    // links as well as the tap does.
    const auto& licence = *find_node(panel, "text", "licence");
    EXPECT_EQ(*licence.text(), "https://licence.test/");
}

TEST_F(AboutTest, BackKeyAndCloseButtonCloseToTheLobby) {
    for (bool back : {true, false}) {
        SCOPED_TRACE(back ? "back key" : "close button");
        openAbout("miniWord");
        if (back) {
            // The back key is tried from the second tab: it has to close the whole screen, not
            // step back to the first tab.
            about().tabs().touch_label(2);
            frames(600);
            audio->clear_calls();
            // A full key press is a down and an up, and together they must give one close and one
            // sound.
            engine->push_back_key(engine::KeyPhase::down);
            engine->push_back_key(engine::KeyPhase::up);
        } else {
            const engine::Point at = find_node(view(), "image", "close")->world_bounds().centre();
            tap(at.x, at.y);
        }
        frames(600);
        EXPECT_EQ(current(), kLobbyScene);
        // The scene is removed, not just hidden, so opening the help again builds it from the mode
        // stored by then.
        EXPECT_EQ(engine->scenes().find(kAboutScene), nullptr);
        EXPECT_EQ(plays("button"), 1);
        // The back key was used up by the about screen and did not go on to quit the app.
        EXPECT_FALSE(device_system.exit_code().has_value());
        engine.reset();
        reset_screen();
    }
}

TEST_F(AboutTest, TallLayoutShowsTheHeaderBand) {
    openAbout("classic", "phone-notch");
    EXPECT_NE(find_node(view(), "image", "logo"), nullptr);
    const auto& content = *find_node(view(), "group", "content");
    // The content starts below the device's safe area plus a fixed offset, which leaves room for
    // the band with the logo.
    EXPECT_DOUBLE_EQ(content.y(), screen().safeTop + kTallContentTop);
}

}  // namespace
}  // namespace wz::app::testing
