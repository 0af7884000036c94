// The settings screen over the lobby: what the switches play, vibrate and
// store, the swatches' colours and shapes, the bold switch per skin, the
// skin change, leaving, and the fit on every device and skin.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "client/app/controls/skinSwatch.h"
#include "client/app/controls/switch.h"
#include "client/app/helpers/convertcolor.h"
#include "client/app/helpers/resources.h"
#include "client/app/scenes/settings.h"
#include "client/engine/shapes.h"
#include "client/engine/text.h"
#include "client/platform/file_preferences.h"
#include "tests/lobby/lobby_fixture.h"
#include "tests/support/temp_dir.h"

namespace wz::app::testing {
namespace {

using platform::Haptic;
using platform::HapticKind;
using platform::HapticStyle;

// The one light impact that both a button tap and the vibration switch's sample are expected to
// give.
constexpr Haptic kLight{HapticKind::Impact, HapticStyle::Light};
// The tests that loop over this list rebuild the screen for each skin, and FixtureResources links
// each name to its JSON file, so a name added here needs a file of that name in the skins folder.
const char* const kShippedSkins[] = {"default", "default2", "royale", "dark",
                                     "pastel",  "classic",  "halloween25", "halloween25a"};

class SettingsScreen : public LobbyTest {
protected:
    // The lobby, then the settings screen over it, built from the store.
    void open(const std::string& device = "phone-small") {
        // The order matters: the settings scene has to be registered before it can be entered, and
        // the lobby comes first because settings opens on top of it and the lobby is what starts
        // the music. The recorders are cleared last, so a test counts only the sounds and
        // vibrations that follow its own taps.
        makeEngine(device);
        register_settings(engine->scenes());
        engine->scenes().go_to(kLobbyScene);
        frames(50);
        engine->scenes().go_to(kSettingsScene);
        frames(600);
        audio->clear_calls();
        haptics->clear();
    }
    // For tables: the next row starts without an engine.
    void close_engine() {
        engine.reset();
        reset_screen();
    }
    engine::Node& named(std::string_view name) {
        auto* n = find_named(view(), name);
        // A missing node is recorded as a failure but does not stop the test, and the whole view
        // stands in for it because a reference has to refer to something. Later failures in the
        // same test may just follow from this one.
        if (!n) ADD_FAILURE() << "no node " << name;
        return n ? *n : view();
    }
    // The cast is unchecked, so the name has to belong to a Switch. Tests that expect the switch
    // to be absent use find_named with the type instead and get a null pointer.
    Switch& toggle(std::string_view name) { return static_cast<Switch&>(named(name)); }
    void tapNamed(std::string_view name) {
        tapNode(named(name));
        // Lets the tap be handled and its effects settle before the caller checks them.
        frames(200);
    }
    int calls(const std::string& prefix) const {
        int n = 0;
        // Matches the start of the recorded text, so the caller chooses how exact to be: "fade_out
        // 1" would count fades of any length on channel 1, while "fade_out 1 500" also asks for
        // the duration.
        for (const auto& c : audio->calls()) n += c.starts_with(prefix);
        return n;
    }
    // The bounds of a swatch piece, relative to its swatch.
    engine::Bounds piece(std::string_view swatch, std::string_view colour) {
        // The swatch's own origin in world coordinates. Only the position is made relative to it;
        // width and height are passed on as they are, so they are sizes on the screen.
        const auto whole = named(swatch).world_transform().apply({0, 0});
        auto* p = find_named(named(swatch), colour);
        if (!p) {
            ADD_FAILURE() << swatch << " has no " << colour;
            return {};
        }
        const auto b = p->world_bounds();
        return {b.x - whole.x, b.y - whole.y, b.w, b.h};
    }
    // Whether a piece of the swatch is under this point of it.
    bool takes_taps_at(std::string_view swatch, engine::Point local) {
        auto& group = static_cast<engine::Group&>(named(swatch));
        // The children are asked in world coordinates, so the local point goes through the group's
        // transform first. Only direct children are asked, which is enough for the colour pieces
        // that make up a swatch.
        const auto at = group.world_transform().apply(local);
        for (const auto& c : group.children())
            if (c->contains(at)) return true;
        return false;
    }
};

TEST_F(SettingsScreen, SwatchesShowTheirSkinsColoursInOrder) {
    struct Row {
        const char* skin;
        const char* colours[3];
    };
    const Row rows[] = {{"default", {"#743b83", "#00BCD4", "#CDDC39"}},
                        {"classic", {"#250931", "#00BCD4", "#CDDC39"}},
                        {"pastel", {"#685091", "#9AC011", "#3e1f5e"}},
                        {"dark", {"#181818", "#5199ba", "#e0be8c"}}};
    open();
    // Walks along the row: the first swatch starts at the inset, and each next one a swatch width
    // plus a gap further. The rows above therefore have to stay in the order the screen shows
    // them, or the position check fails before the colours are compared.
    double left = SettingsScene::kRowInset;
    for (const Row& row : rows) {
        SCOPED_TRACE(row.skin);
        const std::string swatch = std::string("swatch-") + row.skin;
        const auto origin = named(swatch).world_transform().apply({0, 0});
        EXPECT_DOUBLE_EQ(origin.x, left);
        left += SkinSwatch::kSize + SettingsScene::kSwatchGap;
        for (int i = 0; i < 3; ++i) {
            auto* p = find_named<engine::Shape>(named(swatch), "colour" + std::to_string(i + 1));
            ASSERT_NE(p, nullptr) << i;
            const auto expected = convertcolor::hex(row.colours[i]);
            EXPECT_EQ(p->fill().color.r, expected.r) << i;
            EXPECT_EQ(p->fill().color.g, expected.g) << i;
            EXPECT_EQ(p->fill().color.b, expected.b) << i;
        }
    }
    EXPECT_EQ(find_named(view(), "swatch-default2"), nullptr) << "the shop's skins have no swatch";
}

// Skin files of the test's own beside the shipped ones, under a resources
// folder that lends everything else from the checkout. A base class, so
// it is in place before the app's services read the folder.
class FixtureResources {
protected:
    FixtureResources() : previous_(resources_dir()) {
        namespace fs = std::filesystem;
        // Everything but "skins" is linked as a whole. That folder has to be a real one with a
        // link per file: were it a link too, the files written by write_skin would end up in the
        // checkout.
        for (const auto& entry : fs::directory_iterator(previous_))
            if (entry.path().filename() != "skins") fs::create_directory_symlink(entry.path(), dir_.path() / entry.path().filename());
        fs::create_directories(dir_.path() / "skins");
        for (const char* name : kShippedSkins) fs::create_symlink(skin_file(previous_, name), skin_file(dir_.path(), name));
        // Comes last, so the app is pointed at the folder only once it is complete.
        set_resources_dir(dir_.path());
    }
    // The body runs before the members are destroyed, so the app is back on the real resources by
    // the time the temporary folder goes away.
    ~FixtureResources() { set_resources_dir(previous_); }

    // The shipped default skin with `patch` merged in (null deletes).
    void write_skin(const std::string& name, const nlohmann::json& patch) const {
        // Reads from the checkout, not from the linked folder, so each call starts from the
        // unchanged default skin and patches do not add up.
        auto doc = nlohmann::json::parse(std::ifstream(skin_file(previous_, "default")));
        doc.merge_patch(patch);
        // The name must not be one of the shipped skins: those are links here, and writing through
        // one would change the file in the checkout. The unnamed stream closes at the end of the
        // statement, so the skin can be loaded right after.
        std::ofstream(skin_file(dir_.path(), name)) << doc.dump();
    }

private:
    static std::filesystem::path skin_file(const std::filesystem::path& dir, const std::string& name) {
        return dir / "skins" / (name + ".json");
    }
    std::filesystem::path previous_;
    const wz::test::TempDir dir_{"wz-settings"};
};

// Bases are built in the order listed and destroyed in reverse. FixtureResources has to stay
// first, so that its folder is set before SettingsScreen is built and lasts until that is gone.
class SettingsOnFixtureSkins : protected FixtureResources, public SettingsScreen {};

TEST_F(SettingsOnFixtureSkins, SwatchesAreCirclesUnlessTheSkinSaysSquare) {
    struct Row {
        const char* name;
        nlohmann::json settings;
        bool circle;
    };
    // Under the merge rules a null removes the key it is given for. The first row so drops the
    // whole "settings" element, and the swatches fall back to circles; the last drops only
    // "circle" inside an existing "buttonSkin", and that counts as square.
    const Row rows[] = {{"no-element", nullptr, true},
                        {"circle-true", {{"buttonSkin", {{"circle", true}}}}, true},
                        {"circle-false", {{"buttonSkin", {{"circle", false}}}}, false},
                        {"circle-missing", {{"buttonSkin", {{"circle", nullptr}}}}, false}};
    // Relative to the swatch, each colour laid over the one before: the
    // whole, the bottom half, the bottom-right quarter, of the square or of
    // the circle the mask leaves (its disc is 242 of 250 pixels, at 0.248:
    // 60 points across).
    const engine::Bounds square[] = {{0, 0, 62, 62}, {0, 31, 62, 31}, {31, 31, 31, 31}};
    const engine::Bounds circle[] = {{1, 1, 60, 60}, {1, 31, 60, 30}, {31, 31, 30, 30}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        write_skin(row.name, {{"settings", row.settings}});
        settings().setValue("global_skin", std::string(row.name));
        // The skin has to be loaded before open(), since the screen takes its shapes from it while
        // being built.
        skin().load(row.name);
        ASSERT_EQ(skin().name(), row.name);
        open();
        for (const char* swatch : {"swatch-default", "swatch-dark"})
            for (int i = 0; i < 3; ++i) {
                const auto got = piece(swatch, "colour" + std::to_string(i + 1));
                const auto want = row.circle ? circle[i] : square[i];
                // The tolerance covers the mask's odd size: 242 * 0.248 = 60.016 points, not 60,
                // so the circle starts at (62 - 60.016) / 2 = 0.992 instead of 1. Both differences
                // stay under 0.02.
                EXPECT_NEAR(got.x, want.x, 0.02) << swatch << " " << i;
                EXPECT_NEAR(got.y, want.y, 0.02) << swatch << " " << i;
                EXPECT_NEAR(got.w, want.w, 0.02) << swatch << " " << i;
                EXPECT_NEAR(got.h, want.h, 0.02) << swatch << " " << i;
            }
        EXPECT_TRUE(takes_taps_at("swatch-pastel", {31, 31}));
        // The point (2, 2) is about 41 from the centre at (31, 31), well outside a radius of 30
        // but inside the 62-point square. The centre is tapped as well, so a swatch that takes no
        // taps at all cannot pass as a circle.
        EXPECT_EQ(takes_taps_at("swatch-pastel", {2, 2}), !row.circle) << "a circle's corner is outside it";
        close_engine();
    }
}

TEST_F(SettingsScreen, BoldSwitchOnlyWhereTheSkinHasABoldFont) {
    for (const char* name : kShippedSkins) {
        SCOPED_TRACE(name);
        const bool has_bold = std::string(name) != "classic";
        // Stored as true even for the skin without a bold font, so the check at the end of the
        // loop can show that opening the screen without the switch leaves the player's choice
        // alone.
        settings().setValue("global_bold", true);
        skin().load(name);
        open();
        auto* bold = find_named<Switch>(view(), "switch-bold");
        ASSERT_EQ(bold != nullptr, has_bold);
        EXPECT_EQ(find_text(view(), "Pogrubienie") != nullptr, has_bold);
        const auto panel = named("lookPanel").world_bounds();
        // The panel stacks with 12 points around each item: 12, the swatches, 12, and then, only
        // with a bold font, the switch and another 12. Without the switch the panel must shrink
        // rather than leave a gap.
        const double swatches_bottom = panel.y + 12 + SkinSwatch::kSize;
        if (bold) {
            EXPECT_TRUE(bold->getValue()) << "starts from the stored setting";
            EXPECT_DOUBLE_EQ(bold->world_bounds().y, swatches_bottom + 12);
            EXPECT_DOUBLE_EQ(panel.y + panel.h, bold->world_bounds().y + Switch::kHeight + 12);
        } else {
            EXPECT_DOUBLE_EQ(panel.y + panel.h, swatches_bottom + 12) << "the panel holds only the swatches";
        }
        EXPECT_EQ(settings().getBool("global_bold"), true);
        close_engine();
    }
}

TEST_F(SettingsScreen, BoldChangesAreStoredAtOnce) {
    open();
    ASSERT_FALSE(toggle("switch-bold").getValue());
    tapNamed("switch-bold");
    EXPECT_EQ(settings().getBool("global_bold"), true);
    tapNamed("switch-bold");
    EXPECT_EQ(settings().getBool("global_bold"), false);
    // Neither change plays a sample of its own, unlike the sounds switch, so two taps make exactly
    // two sounds.
    EXPECT_EQ(plays("button"), 2) << "only the switch's own taps";
}

TEST_F(SettingsScreen, MusicSwitchStopsAndStartsTheTrack) {
    open();
    ASSERT_TRUE(toggle("switch-music").getValue());
    ASSERT_TRUE(audio->channel(1).playing);
    tapNamed("switch-music");
    EXPECT_EQ(calls("fade_out 1 1000"), 1);
    EXPECT_EQ(settings().getBool("global_music"), false);
    EXPECT_FALSE(sounds().getMusic());
    // Switching off starts a fade instead of cutting the track. The recorder completes fades only
    // when told to, so the channel can be expected silent only after this call.
    audio->finish_fades();
    EXPECT_FALSE(audio->channel(1).playing);

    audio->clear_calls();
    tapNamed("switch-music");
    EXPECT_EQ(settings().getBool("global_music"), true);
    // The track comes back on the channel it had before, since the lobby below is still the same
    // one; a skin change moves it to another channel.
    EXPECT_TRUE(audio->channel(1).playing);
    EXPECT_EQ(audio->channel(1).fade_in_ms, 1000);
    EXPECT_EQ(audio->channel(1).loops, -1);
}

TEST_F(SettingsScreen, SoundsSwitchIsHeardOnceEitherWay) {
    open();
    ASSERT_TRUE(toggle("switch-gfx").getValue());
    tapNamed("switch-gfx");
    // The tap sounds before the switch changes the setting. Going off, it is still heard and
    // nothing follows; going on, it is muted and the sample played after the change is the one
    // sound. A count of 2 or 0 would mean that this order broke.
    EXPECT_EQ(plays("button"), 1) << "the switch's tap, while sounds were still on";
    EXPECT_EQ(settings().getBool("global_gfx"), false);
    EXPECT_FALSE(sounds().getGfx());

    audio->clear_calls();
    tapNamed("switch-gfx");
    EXPECT_EQ(plays("button"), 1) << "the sample, and no tap before it";
    EXPECT_EQ(settings().getBool("global_gfx"), true);
}

TEST_F(SettingsScreen, VibrationSwitchGivesTheButtonPatternAsASample) {
    open();
    ASSERT_FALSE(toggle("switch-vibrate").getValue());
    tapNamed("switch-vibrate");
    // Mirrors the sounds switch: the tap comes while vibration is still off, so the single pulse
    // is the sample given after the change. When switched off below, the single pulse is the tap
    // itself and no sample follows. Comparing whole lists also rules out a second pulse.
    EXPECT_EQ(haptics->vibrations(), std::vector<Haptic>{kLight});
    EXPECT_EQ(settings().getBool("global_vibrate"), true);
    EXPECT_EQ(plays("button"), 1) << "the switch's tap";

    haptics->clear();
    tapNamed("switch-vibrate");
    EXPECT_EQ(haptics->vibrations(), std::vector<Haptic>{kLight}) << "the tap, while vibration was still on";
    EXPECT_EQ(settings().getBool("global_vibrate"), false);
}

TEST_F(SettingsScreen, ChoicesSurviveARestart) {
    const wz::test::TempDir data{"wz-settings-prefs"};
    // Opens a new store on the same folder, as a restarted app would, so what the second screen
    // shows must have been read back from disk. An ASSERT inside a lambda leaves only the lambda,
    // so the test itself would carry on after a failure here.
    auto reopen = [&] {
        auto prefs = platform::FilePreferences::open(data.path());
        ASSERT_TRUE(prefs.ok()) << prefs.error().message;
        reopen_settings(std::move(prefs.value()));
    };
    reopen();
    open();
    // Each tap moves a switch away from its default: music and sounds start on, vibration and bold
    // start off. A choice that was not saved would come back as the default and fail its check
    // below.
    for (const char* name : {"switch-music", "switch-gfx", "switch-vibrate", "switch-bold"}) tapNamed(name);
    close_engine();

    reopen();
    open();
    EXPECT_FALSE(toggle("switch-music").getValue());
    EXPECT_FALSE(toggle("switch-gfx").getValue());
    EXPECT_TRUE(toggle("switch-vibrate").getValue());
    EXPECT_TRUE(toggle("switch-bold").getValue());
    EXPECT_FALSE(audio->channel(1).playing) << "the music stays off";
}

TEST_F(SettingsScreen, SwatchChangesTheSkinAndReturnsToANewLobby) {
    struct Row {
        const char* swatch;
        const char* skin;
    };
    // The current skin's own swatch still reloads it.
    for (const Row row : {Row{"swatch-dark", "dark"}, Row{"swatch-default", "default"}}) {
        SCOPED_TRACE(row.skin);
        skin().load("default");
        open();
        // Kept only to compare addresses. It must not be followed after the tap, because the scene
        // it points to is replaced.
        const auto* old_lobby = engine->scenes().find(kLobbyScene);
        // Fixes the starting channel, so that the fade on channel 1 and the new track on channel 2
        // below can be told apart as the old and the new lobby's music.
        ASSERT_EQ(sounds().music_channel(), 1);
        tapNamed(row.swatch);
        frames(600);
        EXPECT_EQ(current(), kLobbyScene);
        EXPECT_EQ(engine->scenes().find(kSettingsScene), nullptr);
        EXPECT_NE(engine->scenes().find(kLobbyScene), old_lobby) << "the lobby is built anew";
        EXPECT_EQ(skin().name(), row.skin);
        EXPECT_EQ(settings().getString("global_skin"), row.skin);
        const auto& background = *find_named<engine::Shape>(view(), "background");
        EXPECT_EQ(background.fill().color.r, skin().default_.background.getFill().color.r);
        EXPECT_EQ(background.fill().color.b, skin().default_.background.getFill().color.b);
        EXPECT_EQ(plays("button"), 1);
        // The two tracks overlap on separate channels: the old one fades out over 500 while the
        // new one fades in over 1000. Sharing one channel would cut the old track off.
        EXPECT_EQ(calls("fade_out 1 500"), 1) << "the old track fades out on its channel";
        EXPECT_EQ(sounds().music_channel(), 2);
        EXPECT_TRUE(audio->channel(2).playing);
        EXPECT_EQ(audio->channel(2).fade_in_ms, 1000);
        close_engine();
        reopen_settings();
    }
}

TEST_F(SettingsScreen, BackKeyAndCloseButtonLeaveForTheLobby) {
    for (bool back : {true, false}) {
        SCOPED_TRACE(back ? "back key" : "close button");
        open();
        if (back) {
            // A full press is sent, down and then up, as a device would deliver it.
            engine->push_back_key(engine::KeyPhase::down);
            engine->push_back_key(engine::KeyPhase::up);
        } else {
            tapNode(named("close"));
        }
        frames(600);
        EXPECT_EQ(current(), kLobbyScene);
        EXPECT_EQ(engine->scenes().find(kSettingsScene), nullptr);
        EXPECT_EQ(plays("button"), 1);
        // The back key closes only this screen; it must not be passed on and end the app.
        EXPECT_FALSE(device_system.exit_code().has_value());
        close_engine();
    }
}

// Labels stop short of their switches, and everything stays on the screen
// and clear of the close button, with every skin's fonts on every device.
TEST_F(SettingsScreen, EverythingFitsOnEveryDeviceAndSkin) {
    const char* labels[] = {"Muzyka", "Dźwięki", "Wibracje", "Pogrubienie"};
    // Three devices and eight skins make 24 layouts, each built from scratch because the skin and
    // the screen limits are read when the screen opens.
    for (const char* device : {"phone-small", "phone-notch", "android-tall"})
        for (const char* name : kShippedSkins) {
            SCOPED_TRACE(std::string(device) + " " + name);
            skin().load(name);
            open(device);
            const ScreenLimits& limits = screen();
            const auto sound = named("soundPanel").world_bounds();
            const auto look = named("lookPanel").world_bounds();
            EXPECT_LE(look.y + look.h, limits.maxY);
            EXPECT_GT(named("lookTitle").world_bounds().y, sound.y + sound.h);
            EXPECT_GT(look.y, named("lookTitle").world_bounds().y);
            const auto close = named("close").world_bounds();
            // From here the order down the screen is fixed: the safe area, the close button, the
            // sound panel, the look title and the look panel, which must end above the lower
            // limit.
            EXPECT_LE(close.y + close.h, sound.y);
            EXPECT_LE(close.x + close.w, engine::kContentWidth);
            EXPECT_GE(close.y, limits.safeTop);
            for (const char* label : labels) {
                auto* text = find_text(view(), label);
                // The bold label is absent for a skin without a bold font, so a missing label is
                // passed over here; its presence is checked in the bold switch test.
                if (!text) continue;
                const auto t = text->world_bounds();
                EXPECT_GE(t.x, sound.x) << label;
                // The music switch's left edge serves as the limit for all labels, the one in the
                // look panel included.
                EXPECT_LT(t.x + t.w, named("switch-music").world_bounds().x) << label;
                // A label that was scaled down to fit would pass the checks on its edges, so the
                // size is checked as well.
                EXPECT_EQ(static_cast<engine::Text*>(text)->size(), SettingsScene::kLabelSize) << label;
            }
            for (const char* name2 : {"switch-music", "switch-gfx", "switch-vibrate", "swatch-dark"}) {
                const auto b = named(name2).world_bounds();
                // "swatch-dark" is the last swatch in the row, so if its right edge is inside the
                // look panel the ones before it are too. The three switches are measured against
                // the sound panel.
                const auto& panel = std::string(name2).starts_with("swatch") ? look : sound;
                EXPECT_GE(b.y, panel.y) << name2;
                EXPECT_LE(b.x + b.w, panel.x + panel.w) << name2;
                EXPECT_LE(b.y + b.h, panel.y + panel.h) << name2;
            }
            close_engine();
        }
}

}  // namespace
}  // namespace wz::app::testing
