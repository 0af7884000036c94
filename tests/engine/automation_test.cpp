/*
 * Feeds scripts to Automation, one command per line, and checks the "ok N" lines on standard
 * output, the messages on standard error, the exit code and the effect on a small scene with one
 * button. SetUp starts an engine and enters that scene. A test that needs another device, a script
 * file or clean counters calls prepare again, which replaces both engine and scene. Scripts given
 * as text go through run(), which captures both streams, while the last two tests bring theirs in
 * by standard input and by file. Dumps are written to a temporary directory, read back as JSON and
 * searched by node name.
 */
#include <gtest/gtest.h>

#include <SDL.h>
#include <SDL_image.h>

#include <filesystem>
#include <fstream>

#include <unistd.h>

#include <nlohmann/json.hpp>

#include "client/engine/automation.h"
#include "client/engine/shapes.h"
#include "client/engine/text.h"
#include "tests/engine/engine_fixture.h"
#include "tests/support/temp_dir.h"

namespace wz::engine::testing {
namespace {

// A scene with a button: a rounded box in a moved, scaled group with a label.
class ButtonScene : public Scene {
public:
    // The box is centred on the panel's origin, so after the scaling by 2 it covers x 100 to 220
    // and y 280 to 320. The label above it has no handlers, so a tap on its text reaches the box.
    void create(const SceneParams&) override {
        auto& panel = view().add<Group>();
        panel.set_name("panel").set_position(160, 300).set_scale(2);
        auto& box = panel.add<RoundedRect>(60, 20, 6);
        box.set_name("button");
        box.on_tap([this](TapEvent&) { ++taps; return true; });
        box.on_touch([this](TouchEvent& e) { phases.push_back(std::string(phase_name(e.phase))); return true; });
        panel.add<Text>("GRAJ", WZ_TEST_FONT, 10).set_name("label");
        auto& hidden = view().add<Text>("GRAJ", WZ_TEST_FONT, 10);
        hidden.set_visible(false);  // a hidden twin on top must not be the one tapped
    }
    int taps = 0;
    // Collects the phases of all touches on the box in order, across commands, so a test has to
    // skip those of earlier commands.
    std::vector<std::string> phases;
};

class AutomationTest : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        prepare("phone-small");
    }
    void TearDown() override {
        EngineTest::TearDown();
    }
    // The scene is registered again on each call because the registry belongs to the engine, which
    // start replaces. Pointers to the earlier scene must not be used afterwards.
    void prepare(const std::string& device, std::string script = {}) {
        start(device, std::move(script));
        engine->scenes().register_scene("menu", [this] {
            auto s = std::make_unique<ButtonScene>();
            // The plain pointer is taken before ownership passes to the engine. It is valid only
            // as long as the engine keeps this scene.
            scene = s.get();
            return s;
        });
        engine->scenes().go_to("menu");
    }
    struct Outcome {
        int code;
        std::string out, err;
    };
    // Captures both streams around the run alone, so the output holds nothing but what the script
    // produced. The script runs on the current engine, whose clock and scene carry over from one
    // call to the next.
    Outcome run(const std::string& script) {
        Automation a(*engine, ScriptSource::from_text(script));
        ::testing::internal::CaptureStdout();
        ::testing::internal::CaptureStderr();
        int code = a.run();
        std::string out = ::testing::internal::GetCapturedStdout();
        std::string err = ::testing::internal::GetCapturedStderr();
        return {code, out, err};
    }
    std::string path(const std::string& name) { return (dir / name).string(); }

    // Must be declared before dir, which is initialised from it.
    const wz::test::TempDir tmp{"wz-engine-script"};
    const std::filesystem::path dir = tmp.path();
    ButtonScene* scene = nullptr;
};

// Searches depth first and returns the first node of that name, or null. The pointer leads into
// the parsed document, so that has to outlive it.
const nlohmann::json* find_named(const nlohmann::json& nodes, const std::string& name) {
    for (const auto& n : nodes) {
        if (n.value("name", "") == name) return &n;
        if (n.contains("children")) {
            if (auto* hit = find_named(n["children"], name)) return hit;
        }
    }
    return nullptr;
}

TEST_F(AutomationTest, DumpGivesSceneScreenAndNodeBoundsAfterTransforms) {
    prepare("phone-notch");
    auto r = run("wait 100\ndump " + path("tree.json") + "\n");
    ASSERT_EQ(r.code, 0) << r.err;
    EXPECT_EQ(r.out, "ok 1\nok 2\n");

    std::ifstream in(path("tree.json"));
    auto j = nlohmann::json::parse(in);
    EXPECT_EQ(j["scene"], "menu");
    EXPECT_EQ(j["screen"]["width"], 320);
    // The screen is 692.52 high at a width of 320, which is 124.52 more than 568. Half of that,
    // 62.26, lies above the content and half below it.
    EXPECT_EQ(j["screen"]["top"], -62.26);
    EXPECT_EQ(j["screen"]["bottom"], 630.26);
    EXPECT_EQ(j["screen"]["insets"]["top"], 38.56);
    const nlohmann::json* button = find_named(j["nodes"], "button");
    ASSERT_NE(button, nullptr);
    EXPECT_EQ((*button)["type"], "roundedRect");
    // 60 x 20 centred in a group at (160, 300) scaled 2x.
    EXPECT_EQ((*button)["x"], 100);
    EXPECT_EQ((*button)["y"], 280);
    EXPECT_EQ((*button)["w"], 120);
    EXPECT_EQ((*button)["h"], 40);
    EXPECT_EQ((*button)["alpha"], 1);
    EXPECT_EQ((*button)["visible"], true);
    const nlohmann::json* label = find_named(j["nodes"], "label");
    ASSERT_NE(label, nullptr);
    EXPECT_EQ((*label)["text"], "GRAJ");
    // The scene's own view is part of the dump, as a group that bears the scene's name.
    EXPECT_EQ(find_named(j["nodes"], "menu")->at("type"), "group");
}

// A list scrolled by 60 points in a 100-point viewport at y 100 (a scroll
// view's clipping group and its moved content), inside a frame that clips
// everything below y 150: only what shows inside both clips is visible.
TEST_F(AutomationTest, DumpCountsClippingAncestorsInVisibility) {
    auto& frame = scene->view().add<Group>();
    frame.set_clip(Bounds{0, 0, 320, 150});
    auto& list = frame.add<Group>();
    list.set_position(60, 100);
    // The clip is given in the list's own coordinates, so it covers y 100 to 200 on screen.
    // Together with the frame's clip only 100 to 150 remains.
    list.set_clip(Bounds{0, 0, 200, 100});
    auto& content = list.add<Group>();
    // Row i lands at y 100 - 60 + 40 * i: row 0 at 40, row 3 at 160.
    content.set_position(0, -60);
    for (int i = 0; i < 5; ++i)
        content.add<Rect>(200, 40).set_anchor(0, 0).set_position(0, 40 * i).set_name("row" + std::to_string(i));
    // Ends up at y 100 - 60 + 70 = 110, inside both clips; the next marker ends up at 50, above
    // the list.
    content.add<Group>().set_name("markerInside").set_position(10, 70);
    content.add<Group>().set_name("markerAbove").set_position(10, 10);

    auto r = run("dump " + path("list.json") + "\n");
    ASSERT_EQ(r.code, 0) << r.err;
    std::ifstream in(path("list.json"));
    auto j = nlohmann::json::parse(in);
    struct Row {
        const char* name;
        bool visible;
    } rows[] = {
        {"row0", false},         // 40..80: above the viewport
        {"row1", true},          // 80..120: its lower half shows
        {"row2", true},          // 120..160: cut by the frame, not gone
        {"row3", false},         // 160..200: inside the viewport, below the frame's clip
        {"row4", false},         // 200..240: only touches the viewport's edge
        {"markerInside", true},  // an empty group: a point inside both clips
        {"markerAbove", false},
    };
    for (const Row& row : rows) {
        const nlohmann::json* node = find_named(j["nodes"], row.name);
        ASSERT_NE(node, nullptr) << row.name;
        EXPECT_EQ((*node)["visible"], row.visible) << row.name;
    }
    EXPECT_EQ(find_named(j["nodes"], "row3")->at("y"), 160) << "bounds stay the node's own";
}

TEST_F(AutomationTest, InputCommandsReachTheTree) {
    auto r = run("tap 160 300\n"
                 "tap-text GRAJ\n"
                 "# a comment\n"
                 "\n"
                 "drag 150 300 170 300 100\n"
                 "touch began 160 300\n"
                 "touch ended 160 300\n"
                 "quit\n"
                 "tap 160 300\n");
    ASSERT_EQ(r.code, 0) << r.err;
    EXPECT_EQ(r.out, "ok 1\nok 2\nok 3\nok 4\nok 5\nok 6\nok 7\nok 8\n") << "stops at quit";
    // The three are the tap, the tap on the text, and the press and release sent as two touch
    // commands. The drag moves 20 and doesn't count.
    EXPECT_EQ(scene->taps, 3);
    // The drag: a press, one move per frame over 100 ms (six frames), a release.
    std::vector<std::string> drag(scene->phases.begin() + 4, scene->phases.begin() + 4 + 8);
    EXPECT_EQ(drag, (std::vector<std::string>{"began", "moved", "moved", "moved", "moved", "moved", "moved",
                                              "ended"}));
    EXPECT_TRUE(engine->quitting());
}

TEST_F(AutomationTest, WaitStepsTheManualClockInFrames) {
    // Only the difference is checked, so frames drawn while the scene was being set up don't
    // matter.
    std::uint64_t frames = engine->frame_count();
    auto r = run("wait 1000\nwait 50\n");
    ASSERT_EQ(r.code, 0) << r.err;
    EXPECT_EQ(engine->now_ms(), 1050);
    // At 60 frames a second, 1000 ms are 60 frames and 50 ms are 3.
    EXPECT_EQ(engine->frame_count() - frames, 63u);
}

TEST_F(AutomationTest, TypeGoesToTheFocusedTextField) {
    std::string typed;
    auto& field = scene->view().add<Rect>(10, 10);
    // With no field focused there is nowhere for the text to go, and that counts as an error in
    // the script.
    EXPECT_EQ(run("type abc\n").code, Automation::kBadScript);
    engine->focus_text_input(field, {.on_text = [&](const std::string& t) { typed += t; }, .on_key = {}});
    auto r = run("type Zażółć gęślą\n");
    ASSERT_EQ(r.code, 0) << r.err;
    // Everything after the command's space is text, including further spaces and letters of more
    // than one byte.
    EXPECT_EQ(typed, "Zażółć gęślą");
}

TEST_F(AutomationTest, ABadLineStopsTheRunWithItsNumberAndExitCode2) {
    struct Row {
        const char* script;
        const char* message;  // part of the expected "script:N: ..." line
    };
    const Row rows[] = {
        {"jump 1 2\n", "script:1: unknown command 'jump'"},
        {"wait 10\ntap 1\n", "script:2: tap takes X Y"},
        {"tap x 2\n", "script:1: tap: 'x' is not a number"},
        {"wait -5\n", "script:1: wait: a duration cannot be negative"},
        {"touch pressed 1 1\n", "script:1: touch: unknown phase 'pressed'"},
        {"key home\n", "script:1: key: the only key is 'back'"},
        {"tap-text NIEMA\n", "script:1: tap-text: no visible node shows the text 'NIEMA'"},
        {"dump /nonexistent-dir/x.json\n", "script:1: dump: cannot write '/nonexistent-dir/x.json'"},
        {"drag 1 2 3 4\n", "script:1: drag takes X1 Y1 X2 Y2 MS"},
    };
    for (const Row& row : rows) {
        // A fresh engine for each row, so that a script stopped halfway can't affect the next one.
        prepare("phone-small");
        auto r = run(row.script);
        EXPECT_EQ(r.code, Automation::kBadScript) << row.script;
        // Only part of the output is compared. In the row with two lines the first is carried out
        // and the error bears the number of the second.
        EXPECT_NE(r.err.find(row.message), std::string::npos) << row.script << " gave: " << r.err;
    }
}

TEST_F(AutomationTest, LinesFromStandardInputAreCarriedOutAsTheyCome) {
    // Standard input becomes a pipe that a driver writes to.
    int fds[2];
    ASSERT_EQ(::pipe(fds), 0);
    // Keeps the real standard input, which is put back at the end for the tests that follow.
    int saved = ::dup(0);
    // Once the original descriptor is closed below, descriptor 0 is the only read end of the pipe.
    ASSERT_EQ(::dup2(fds[0], 0), 0);
    ::close(fds[0]);
    auto source = ScriptSource::open("-");
    ASSERT_TRUE(source.ok());
    std::string lines = "tap 160 300\ndump " + path("stdin.json") + "\n";
    // Written in full before anything reads. That works because two short lines fit in the pipe's
    // buffer; a text larger than the buffer would block here for good.
    ASSERT_EQ(::write(fds[1], lines.data(), lines.size()), static_cast<ssize_t>(lines.size()));
    ::close(fds[1]);  // the driver is done: the run ends after these lines

    Automation a(*engine, std::move(source.value()));
    ::testing::internal::CaptureStdout();
    EXPECT_EQ(a.run(), 0);
    EXPECT_EQ(::testing::internal::GetCapturedStdout(), "ok 1\nok 2\n");
    EXPECT_EQ(scene->taps, 1);
    EXPECT_TRUE(std::filesystem::exists(path("stdin.json")));
    ::dup2(saved, 0);
    ::close(saved);
}

TEST_F(AutomationTest, EngineRunTakesTheScriptFileAndReturnsItsExitCode) {
    std::string shot = path("screen.png");
    // The stream is a temporary, so the file is flushed and closed at the end of the statement,
    // before the engine opens it.
    std::ofstream(path("good.txt")) << "wait 20\nshot " << shot << "\n";
    std::ofstream(path("bad.txt")) << "wait 20\nfly\n";

    prepare("phone-small", path("good.txt"));
    ::testing::internal::CaptureStdout();
    EXPECT_EQ(engine->run(), 0);
    EXPECT_EQ(::testing::internal::GetCapturedStdout(), "ok 1\nok 2\n");
    SDL_Surface* png = IMG_Load(shot.c_str());
    ASSERT_NE(png, nullptr);
    // The picture has the device's pixel size, here twice the 320 by 568 of the content.
    EXPECT_EQ(png->w, 640);
    EXPECT_EQ(png->h, 1136);
    SDL_FreeSurface(png);

    prepare("phone-small", path("bad.txt"));
    ::testing::internal::CaptureStdout();
    ::testing::internal::CaptureStderr();
    EXPECT_EQ(engine->run(), 2);
    ::testing::internal::GetCapturedStdout();
    EXPECT_NE(::testing::internal::GetCapturedStderr().find("script:2: unknown command 'fly'"), std::string::npos);

    prepare("phone-small", path("missing.txt"));
    ::testing::internal::CaptureStderr();
    // A missing script doesn't keep the engine from starting. It shows only when run is called,
    // with the same exit code as a bad line.
    EXPECT_EQ(engine->run(), 2);
    EXPECT_NE(::testing::internal::GetCapturedStderr().find("missing.txt"), std::string::npos);
}

}  // namespace
}  // namespace wz::engine::testing
