#pragma once
// Mini Word on a headless engine with the manual clock in Warsaw time: the
// app's settings store on memory preferences, sounds on recording audio, the
// recording ads SDK (initialised, nothing loaded) and the game scene with a
// blank lobby to close to.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "client/app/controls/miniWord/keyboard.h"
#include "client/app/helpers/adMobHelper.h"
#include "client/app/helpers/screen.h"
#include "client/app/helpers/settings.h"
#include "client/app/helpers/skin.h"
#include "client/app/helpers/sounds.h"
#include "client/app/scenes/lobby.h"
#include "client/app/scenes/miniWord/game.h"
#include "client/engine/console.h"
#include "client/engine/engine.h"
#include "client/engine/text.h"
#include "client/platform/clock.h"
#include "client/platform/fakes/memory_credential_store.h"
#include "client/platform/fakes/memory_preferences.h"
#include "client/platform/fakes/recording_ads.h"
#include "client/platform/fakes/recording_audio.h"
#include "common/utf8.h"
#include "tests/app/local_time.h"

namespace wz::app::miniWord::testing {

class BlankScene final : public engine::Scene {};

inline void collectTexts(const engine::Node& node, std::vector<std::string>& out) {
    if (!node.effectively_visible()) return;
    if (const std::string* t = node.text(); t && !node.is_group()) out.push_back(*t);
    if (node.is_group())
        for (const auto& c : static_cast<const engine::Group&>(node).children()) collectTexts(*c, out);
}

// Depth first, the last match wins: the topmost node of that type.
inline engine::Node* topmost(engine::Node& node, std::string_view type) {
    engine::Node* found = node.type_name() == type && node.effectively_visible() ? &node : nullptr;
    if (node.is_group())
        for (const auto& c : static_cast<engine::Group&>(node).children())
            if (engine::Node* deeper = topmost(*c, type)) found = deeper;
    return found;
}

class MiniWordTest : public ::testing::Test {
public:
    static std::int64_t start() { return wz::app::testing::warsaw(2025, 10, 1, 12); }

protected:
    void SetUp() override {
        wz::app::testing::use_warsaw_time();
        old_sink_ = engine::set_console_sink([this](std::string_view l) { console.emplace_back(l); });
        set_settings_factory([this] {
            SettingsHome home;
            auto memory = std::make_unique<platform::MemoryPreferences>();
            prefs = memory.get();
            home.preferences = std::move(memory);
            home.credentials = std::make_unique<platform::MemoryCredentialStore>();
            home.clock = &clock;
            return home;
        });
        skin().load("default");
        auto recording = std::make_unique<platform::RecordingAudio>();
        SoundsHome home;
        home.settings = &settings();
        home.resources_dir = "/res";
        install_sounds(std::move(recording), std::make_unique<platform::NoHaptics>(), std::move(home));
        sounds().init();
        auto sdk = std::make_unique<platform::RecordingAds>();
        ads = sdk.get();
        AdMobHome adHome;
        adHome.ads = std::move(sdk);
        adHome.clock = &clock;
        adHome.units = {"banner-unit", "interstitial-unit", "video-unit"};
        adHome.after = [](std::int64_t, std::function<void()>) {};
        install_adMobHelper(std::move(adHome));
        adMobHelper().init();
        ads->emit("init", "");

        engine::EngineOptions o;
        o.device = platform::device_profile("phone-small").value();
        o.clock = &clock;
        auto made = engine::Engine::create(std::move(o));
        ASSERT_TRUE(made.ok()) << made.error().message;
        engine = std::move(made.value());
        engine->set_unhandled_error_handler(
            [this](const std::string& m, const std::string& where) { errors.push_back(m + " @ " + where); });
        engine->scenes().register_scene(kLobbyScene, [] { return std::make_unique<BlankScene>(); });
        register_game(engine->scenes());
        engine->scenes().go_to(kLobbyScene);
    }
    void TearDown() override {
        EXPECT_TRUE(errors.empty()) << errors.front();
        engine.reset();
        reset_screen();
        reset_sounds();
        reset_adMobHelper();
        reset_settings();
        set_settings_factory({});
        engine::set_console_sink(old_sink_);
    }

    GameScene& enter() {
        engine->scenes().go_to(kGameScene);
        frames(100);
        auto* scene = dynamic_cast<GameScene*>(engine->scenes().current());
        EXPECT_NE(scene, nullptr);
        return *scene;
    }
    // Closing to the lobby removes the scene, as the close button does.
    void leave() {
        engine->scenes().remove(kGameScene);
        engine->scenes().go_to(kLobbyScene);
        frames(100);
    }

    void frames(double ms) { engine->step(ms); }
    void tapAt(engine::Point p) {
        engine->push_touch(engine::TouchPhase::began, p.x, p.y);
        engine->step(engine::Engine::kFrameMs);
        engine->push_touch(engine::TouchPhase::ended, p.x, p.y);
        engine->step(engine::Engine::kFrameMs);
    }
    void tapNode(const engine::Node& node) {
        const engine::Bounds b = node.world_bounds();
        tapAt({b.x + b.w / 2, b.y + b.h / 2});
    }
    // Taps the keys of a word, through the Polish layer for Polish letters.
    void type(const Keyboard& keyboard, const std::string& word) {
        static const std::map<std::string, std::string> latinKey{{"Ą", "A"}, {"Ć", "C"}, {"Ę", "E"},
                                                                 {"Ł", "L"}, {"Ń", "N"}, {"Ó", "O"},
                                                                 {"Ś", "S"}, {"Ź", "X"}, {"Ż", "Z"}};
        for (char32_t c : utf8::decode(word)) {
            const std::string letter = utf8::encode(c);
            auto polish = latinKey.find(letter);
            if (polish != latinKey.end()) tapAt(*keyboard.keyCentre("switch"));
            tapAt(*keyboard.keyCentre(polish != latinKey.end() ? polish->second : letter));
        }
    }
    // The texts of the topmost dialog of a type ("popup", "popupYesNo", "tooltip"); empty when none.
    std::vector<std::string> dialogTexts(std::string_view type = "popup") {
        std::vector<std::string> texts;
        if (engine::Node* d = topmost(engine->stage(), type)) collectTexts(*d, texts);
        return texts;
    }
    void closeDialog() { tapAt({160, 20}); }
    double number(const std::string& key) { return settings().miniWord.getNumber(key).value_or(-1); }

    platform::ManualClock clock{start()};
    std::unique_ptr<engine::Engine> engine;
    platform::RecordingAds* ads = nullptr;
    platform::MemoryPreferences* prefs = nullptr;
    std::vector<std::string> console, errors;

private:
    engine::ConsoleSink old_sink_;
};

}  // namespace wz::app::miniWord::testing
