// The sound elements of a real skin file reach the service under the right
// names: a skin's own file per effect, its music volume, and nothing at all
// from a skin without a sounds section.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include <nlohmann/json.hpp>

#include "client/app/helpers/skin.h"
#include "client/app/helpers/sounds.h"

namespace wz::app {
namespace {

namespace fs = std::filesystem;

class SkinSoundsTest : public ::testing::Test {
protected:
    fs::path dir = fs::path(::testing::TempDir()) / "skin_sounds_test";

    // A copy of the shipped default skin with its sounds section replaced.
    void write_skin(const std::string& name, const nlohmann::json* sounds) {
        std::ifstream in(fs::path(WZ_RESOURCES_DIR) / "skins" / "default.json");
        nlohmann::json doc = nlohmann::json::parse(in);
        if (sounds)
            doc["default"]["sounds"] = *sounds;
        else
            doc["default"].erase("sounds");
        fs::create_directories(dir / "skins");
        std::ofstream(dir / "skins" / (name + ".json")) << doc.dump();
    }
};

TEST_F(SkinSoundsTest, ReadsEachElementUnderItsEffectKey) {
    const nlohmann::json sounds = {
        {"background", {{"filename", "audio/night.mp3"}, {"volume", 0.25}}},
        {"buttonOff", {{"filename", "audio/nope.wav"}}},
        {"timeout", {{"filename", "audio/gong.wav"}}},
    };
    write_skin("own", &sounds);
    write_skin("none", nullptr);
    Skin skin(dir);

    skin.load("own");
    ASSERT_EQ(skin.name(), "own");
    SkinSounds s = skin_sounds_of(skin);
    EXPECT_EQ(s.files, (std::map<std::string, std::string>{
                           {"background", "audio/night.mp3"}, {"buttonOff", "audio/nope.wav"},
                           {"timeout", "audio/gong.wav"}}));
    ASSERT_TRUE(s.music_volume.has_value());
    EXPECT_DOUBLE_EQ(*s.music_volume, 0.25);

    skin.load("none");
    ASSERT_EQ(skin.name(), "none");
    s = skin_sounds_of(skin);
    EXPECT_TRUE(s.files.empty());
    EXPECT_FALSE(s.music_volume.has_value());
}

}  // namespace
}  // namespace wz::app
