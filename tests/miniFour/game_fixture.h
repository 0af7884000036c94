#pragma once
// The Mini Four screen on the headless engine with the manual clock: the
// app's settings store on memory backends, house adverts behind adMobHelper,
// a blank lobby to close to, and a boards file of the test's choosing.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "client/app/ads/houseAds.h"
#include "client/app/controls/miniFour/letters.h"
#include "client/app/controls/miniFour/word.h"
#include "client/app/helpers/adMobHelper.h"
#include "client/app/helpers/settings.h"
#include "client/app/scenes/miniFour/game.h"
#include "client/engine/shapes.h"
#include "client/engine/text.h"
#include "common/utf8.h"
#include "tests/support/app_harness.h"

namespace wz::app::miniFour::testing {

using wz::app::testing::BlankScene;

// Boards whose answers the tests know; every key word differs from its anagrams.
inline constexpr const char* kBoards =
    "KOTA,TAKO\nLATO,TOLA,ALTO\nMAPA,PAMA\nRAKI,KIRA\nNOGA,GONA\nSOWA,WOSA\nKURA,RUKA\nZUPA,PUZA\n";

class GameTest : public wz::app::testing::AppHarness {
protected:
    void SetUp() override {
        AppHarness::SetUp();
        boards_file = std::filesystem::path(::testing::TempDir()) /
                      ("minifour-" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
        writeBoards(kBoards);
        settings().miniFour.setValue("mini_four_welcome", true);
    }
    void TearDown() override {
        AppHarness::TearDown();
        std::filesystem::remove(boards_file);
    }

    void writeBoards(const std::string& text) { std::ofstream(boards_file, std::ios::binary) << text; }
    void installAds(HouseAdsOptions options = {}) {
        Config config;
        config.ads_ios = config.ads_android = {"test/banner", "test/interstitial", "test/rewarded"};
        install_house_ads(*engine, config, options);
        adMobHelper().init();
        frames(200);
        ads_ready_ = true;
    }
    // Opens the game from the lobby (the adverts first, unless the test
    // installed its own); a game already built is left first.
    GameScene& open() {
        if (!ads_ready_) installAds();
        auto& scenes = engine->scenes();
        if (!scenes.registered(kGameScene)) {
            scenes.register_scene("lobby", [] { return std::make_unique<BlankScene>(); });
            scenes.register_scene(kGameScene, [this] { return std::make_unique<GameScene>(boards_file); });
        }
        scenes.remove(kGameScene);
        scenes.go_to("lobby");
        frames(20);
        scenes.go_to(kGameScene);
        frames(20);
        return *game();
    }
    GameScene* game() const { return dynamic_cast<GameScene*>(engine->scenes().find(kGameScene)); }

    // A swipe over the tiles holding the letters of `word`, in order; false
    // when the pad lacks one.
    bool swipe(const std::string& word) {
        auto& pad = game()->pad();
        bool used[4] = {};
        bool first = true;
        for (char32_t c : utf8::decode(word)) {
            int tile = -1;
            for (int t = 0; t < 4 && tile < 0; ++t)
                if (!used[t] && pad.letter(t) == utf8::encode(c)) tile = t;
            if (tile < 0) return false;
            used[tile] = true;
            const auto centre = pad.sensor(tile).world_bounds().centre();
            touch(first ? engine::TouchPhase::began : engine::TouchPhase::moved, centre.x, centre.y);
            first = false;
        }
        touch(engine::TouchPhase::ended, 160, 20);
        return true;
    }
    // Spells the current board's key word.
    void scoreWord() { ASSERT_TRUE(swipe(game()->board()->key())); }

    engine::Node* find(const std::string& name) const { return find_in(game()->view(), name); }
    // A node on its way out no longer counts.
    static engine::Node* find_in(const engine::Node& n, const std::string& name) {
        return wz::app::testing::find_first(n, [&](const engine::Node& m) { return m.name() == name && !m.removing(); });
    }
    void tapNamed(const std::string& name) {
        auto* n = find(name);
        ASSERT_NE(n, nullptr) << name;
        tapNode(*n);
    }
    void tapAdClose() {
        auto* n = find_in(engine->overlay(), "houseAdClose");
        ASSERT_NE(n, nullptr);
        tapNode(*n);
    }
    // The letters the word display shows now, faded in.
    std::string shownWord() const {
        std::string s;
        for (int i = 0; i < 4; ++i)
            if (game()->word().letter(i).alpha() > 0.99) s += *game()->word().letter(i).text();
        return s;
    }
    double stored_best() const { return settings().miniFour.getNumber("mini_four_score_normal").value_or(-1); }

    std::filesystem::path boards_file;
    bool ads_ready_ = false;
};

}  // namespace wz::app::miniFour::testing
