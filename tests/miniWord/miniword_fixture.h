#pragma once
// Mini Word on the app harness in Warsaw time: the recording ads SDK
// (initialised, nothing loaded) and the game scene with a blank lobby to
// close to.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "client/app/controls/miniWord/keyboard.h"
#include "client/app/helpers/settings.h"
#include "client/app/scenes/lobby.h"
#include "client/app/scenes/miniWord/game.h"
#include "client/engine/text.h"
#include "common/utf8.h"
#include "tests/app/local_time.h"
#include "tests/support/app_harness.h"

namespace wz::app::miniWord::testing {

using wz::app::testing::BlankScene;
using wz::app::testing::topmost;
using wz::app::testing::visible_texts;

class MiniWordTest : public wz::app::testing::AppHarness {
public:
    static std::int64_t start() { return wz::app::testing::warsaw(2025, 10, 1, 12); }

protected:
    MiniWordTest() : AppHarness(start()) {}

    void SetUp() override {
        wz::app::testing::use_warsaw_time();
        AppHarness::SetUp();
        install_recording_ads();
        engine->scenes().register_scene(kLobbyScene, [] { return std::make_unique<BlankScene>(); });
        register_game(engine->scenes());
        engine->scenes().go_to(kLobbyScene);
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

    // Taps the keys of a word, through the Polish layer for Polish letters.
    void type(const Keyboard& keyboard, const std::string& word) {
        static const std::map<std::string, std::string> latinKey{{"Ą", "A"}, {"Ć", "C"}, {"Ę", "E"},
                                                                 {"Ł", "L"}, {"Ń", "N"}, {"Ó", "O"},
                                                                 {"Ś", "S"}, {"Ź", "X"}, {"Ż", "Z"}};
        for (char32_t c : utf8::decode(word)) {
            const std::string letter = utf8::encode(c);
            auto polish = latinKey.find(letter);
            if (polish != latinKey.end()) tap(*keyboard.key_centre("switch"));
            tap(*keyboard.key_centre(polish != latinKey.end() ? polish->second : letter));
        }
    }
    // The texts of the topmost dialog of a type ("popup", "popupYesNo", "tooltip"); empty when none.
    std::vector<std::string> dialogTexts(std::string_view type = "popup") {
        engine::Node* d = topmost(engine->stage(), type);
        return d ? visible_texts(*d) : std::vector<std::string>{};
    }
    void closeDialog() { tap({160, 20}); }
    double number(const std::string& key) { return settings().miniWord.getNumber(key).value_or(-1); }
};

}  // namespace wz::app::miniWord::testing
