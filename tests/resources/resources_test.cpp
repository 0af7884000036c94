// The resource files: every path the skin files or the app name must exist
// and decode with the library the app reads it with; pictures, sounds and
// fonts must also be fit for their use (sizes, lengths, levels, Polish
// letters). Skin files are read at test time, whatever they hold.
#include <gtest/gtest.h>

#include <SDL.h>
#include <SDL_image.h>
#include <SDL_mixer.h>
#include <SDL_ttf.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace {

namespace fs = std::filesystem;
// Gathers resource paths from lists in the code and from the JSON files in the skins folder into
// one map, which also remembers where each path was named. One test loads every path in that map
// with the SDL library its ending calls for; the others take narrower lists and check glyphs,
// sizes, proportions, loudness and loop points. The suite opens the audio device once, on a dummy
// driver, at 44.1 kHz, 16 bits and stereo. Decoded samples arrive in that format and all the sound
// arithmetic relies on it, so sounds can be loaded only while the suite is set up.
const fs::path kResources = WZ_RESOURCES_DIR;

// Used only to build img/skins/<name>.png. The skin documents themselves are found by listing
// their folder, so a new one is read without an entry here, but its picture is not checked until
// the name is added.
const char* const kSkins[] = {"default2", "royale", "dark", "pastel", "classic", "default", "halloween25",
                              "halloween25a"};

std::vector<std::string> avatar_paths() {
    std::vector<std::string> p = {
        "avatars/002-android.png.txt", "avatars/001-ios.png.txt",   "avatars/003-cat-ai.png.txt",
        "avatars/005-woman-ai.png.txt", "avatars/004-man-ai.png.txt", "avatars/007-woman-ai.png.txt",
        "avatars/006-man-ai.png.txt",   "avatars/008-woman.png.txt",  "avatars/009-man.png.txt",
        "avatars/010-woman.png.txt",    "avatars/011-astronaut.png.txt", "avatars/012-capybara.png.txt",
        "avatars/emotions/001-girl-confusion.png.txt", "avatars/emotions/002-boy-confusion.png.txt",
        "avatars/emotions/003-girl-hero.png.txt",      "avatars/emotions/004-boy-hero.png.txt",
        "avatars/ai/001-dog.png.txt",     "avatars/ai/002-cat.png.txt",     "avatars/ai/003-man.png.txt",
        "avatars/ai/004-woman.png.txt",   "avatars/ai/005-warrior.png.txt", "avatars/ai/006-ninja.png.txt",
        "avatars/ai/007-capybara.png.txt", "avatars/ai/008-panda.png.txt",
    };
    for (int i = 1; i <= 20; ++i) {
        char name[64];
        // Two digits with a leading zero: 3 gives avatars/halloween25/03.png.txt, 30 characters,
        // well within the buffer.
        std::snprintf(name, sizeof name, "avatars/halloween25/%02d.png.txt", i);
        p.push_back(name);
    }
    return p;
}

// Paths the app names in its code rather than in a skin file.
std::vector<std::string> app_paths() {
    std::vector<std::string> p = {
        "fonts/Roboto-Regular.ttf",
        "fonts/Roboto-Bold.ttf",
        "fonts/BebasNeue-Regular.ttf",
        "audio/popup.wav",
        "audio/button.wav",
        "audio/button_off.wav",
        "audio/select.wav",
        "audio/wrong.wav",
        "audio/found.wav",
        "audio/good.wav",
        "audio/timeout.wav",
        "audio/background.mp3",
        "img/discord-logo.png",
        "img/tiktok-logo.png",
        "img/instagram-logo.png",
        "img/facebook-logo.png",
        "img/x-logo.png",
        "img/apple-logo.png",
        "img/halloween25/shop-promo.png",
        "img/backspace_FILL0_wght700_GRAD0_opsz48.png",
        "img/autorenew_48dp_FFFFFF_FILL0_wght700_GRAD0_opsz48.png",
        "img/check_48dp_FFFFFF_FILL0_wght700_GRAD0_opsz48.png",
        "img/thumb_up_48dp_FFFFFF_FILL0_wght400_GRAD0_opsz48.png",
        "img/thumb_down_48dp_FFFFFF_FILL0_wght400_GRAD0_opsz48.png",
        "img/thumb_up_48dp_FFFFFF_FILL1_wght400_GRAD0_opsz48.png",
        "img/thumb_down_48dp_FFFFFF_FILL1_wght400_GRAD0_opsz48.png",
        "img/default/crown_48dp_FFFFFF_FILL0_wght700_GRAD0_opsz48.png",
        "img/emoji_objects_48dp_FFFFFF_FILL0_wght400_GRAD0_opsz48.png",
        "img/replay_48dp_FFFFFF_FILL0_wght700_GRAD0_opsz48.png",
        "img/close_20dp_FFFFFF_FILL0_wght300_GRAD200_opsz20.png",
        "img/circle_mask.png",
    };
    for (const auto& a : avatar_paths()) p.push_back(a);
    for (const char* s : kSkins) p.push_back(std::string("img/skins/") + s + ".png");
    return p;
}

// Every file name a skin document holds: the keys that name resources
// (`filename`, `font`, `font1`, `font2`), at any depth. A font without a
// folder is a system font and not ours to ship.
void collect(const nlohmann::json& j, const std::string& where, std::map<std::string, std::string>& out) {
    if (j.is_object()) {
        for (auto it = j.begin(); it != j.end(); ++it) {
            const std::string& k = it.key();
            const bool names_file = k == "filename" || k == "font" || k == "font1" || k == "font2";
            // A resource key whose value is not a string drops to the else branch, so an object or
            // array under `font` is still searched.
            if (names_file && it->is_string()) {
                const std::string v = it->get<std::string>();
                // A `filename` counts even without a folder, a font only with a slash in it.
                // emplace keeps the first entry, so a path named several times is reported at the
                // first place met.
                if (k == "filename" || v.find('/') != std::string::npos) out.emplace(v, where + "." + k);
            } else {
                // The trail grows with each level: a `font` inside `title` of dark.json is
                // reported as dark.json.title.font.
                collect(*it, where + "." + k, out);
            }
        }
    } else if (j.is_array()) {
        for (std::size_t i = 0; i < j.size(); ++i) collect(j[i], where + "[" + std::to_string(i) + "]", out);
    }
}

// path -> where it is named, for every path of the skins and the app.
std::map<std::string, std::string> every_named_path() {
    std::map<std::string, std::string> paths;
    // Entered before the skins, so a path named in both places is reported as "app".
    for (const auto& p : app_paths()) paths.emplace(p, "app");
    for (const auto& entry : fs::directory_iterator(kResources / "skins")) {
        if (entry.path().extension() != ".json") continue;
        std::ifstream in(entry.path());
        // With exceptions turned off, bad JSON comes back as a discarded value. The failure is
        // then recorded and the remaining skins are still read.
        auto doc = nlohmann::json::parse(in, nullptr, false);
        if (doc.is_discarded()) {
            ADD_FAILURE() << entry.path() << " is not JSON";
            continue;
        }
        collect(doc, entry.path().filename().string(), paths);
    }
    return paths;
}

bool ends_with(const std::string& s, const std::string& tail) {
    // The length test must come first: sizes are unsigned, and a tail longer than the string would
    // make the subtraction wrap round.
    return s.size() >= tail.size() && s.compare(s.size() - tail.size(), tail.size(), tail) == 0;
}

class Resources : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        // Has to be set before SDL_Init, which picks the audio driver; the dummy one lets the
        // tests run without a sound card.
        setenv("SDL_AUDIODRIVER", "dummy", 1);
        ASSERT_EQ(SDL_Init(SDL_INIT_AUDIO), 0) << SDL_GetError();
        ASSERT_EQ(TTF_Init(), 0) << TTF_GetError();
        IMG_Init(IMG_INIT_PNG);
        Mix_Init(MIX_INIT_MP3);
        // load_sound depends on these values: it reads the chunks as 16-bit samples and divides by
        // 2 channels and 44100 frames a second. Change them together.
        ASSERT_EQ(Mix_OpenAudio(44100, AUDIO_S16SYS, 2, 1024), 0) << Mix_GetError();
    }
    static void TearDownTestSuite() {
        // Closes down in the reverse direction: the device first, then the libraries, and SDL
        // itself last.
        Mix_CloseAudio();
        Mix_Quit();
        IMG_Quit();
        TTF_Quit();
        SDL_Quit();
    }
};

// An empty `error` means the file decoded; on failure both sizes are 0.
struct Picture {
    int w = 0, h = 0;
    std::string error;
};

Picture load_picture(const fs::path& file) {
    // SDL_image recognises a PNG by its bytes, so files ending in .png.txt load as well.
    SDL_Surface* s = IMG_Load(file.c_str());
    if (!s) return {0, 0, IMG_GetError()};
    Picture p{s->w, s->h, ""};
    SDL_FreeSurface(s);
    return p;
}

// A decoded sound at the device's format (16-bit stereo, 44.1 kHz).
struct Sound {
    double seconds = 0;
    double peak = 0;  // 0..1 of full scale
    double rms = 0;
    std::vector<std::int16_t> samples;
};

// Writes to `error` only on failure, so callers pass in an empty string and test it afterwards.
// The Sound returned with an error is all zeros.
Sound load_sound(const fs::path& file, std::string& error) {
    Sound out;
    // Decodes the whole file into memory, the mp3 music too: a minute at this format takes about
    // 10.6 MB.
    Mix_Chunk* c = Mix_LoadWAV(file.c_str());
    if (!c) {
        error = Mix_GetError();
        return out;
    }
    const auto* data = reinterpret_cast<const std::int16_t*>(c->abuf);
    // Counts samples of both channels together, so one second is 88200 of them.
    const std::size_t n = c->alen / sizeof(std::int16_t);
    // Copied out because the chunk owns the buffer and is freed on the next line.
    out.samples.assign(data, data + n);
    Mix_FreeChunk(c);
    double sum = 0;
    for (std::int16_t v : out.samples) {
        // Dividing by 32768 maps the lowest sample, -32768, to exactly 1.0 and the highest, 32767,
        // to just under it.
        const double x = std::abs(static_cast<double>(v)) / 32768.0;
        out.peak = std::max(out.peak, x);
        sum += x * x;
    }
    out.seconds = static_cast<double>(n) / 2 / 44100;
    // An empty sound gets 0 rather than a division of zero by zero.
    out.rms = n ? std::sqrt(sum / static_cast<double>(n)) : 0;
    return out;
}

TEST_F(Resources, EveryNamedFileExistsAndDecodes) {
    const auto paths = every_named_path();
    // Keeps a loop over next to nothing from passing. The lists in the code alone give 31 + 44
    // avatars + 8 skin pictures = 83 paths.
    ASSERT_GT(paths.size(), 80u);
    for (const auto& [path, where] : paths) {
        SCOPED_TRACE(path + " (named in " + where + ")");
        const fs::path file = kResources / path;
        if (!fs::is_regular_file(file)) {
            ADD_FAILURE() << "missing";
            // The failure is not fatal and the loop goes on, so one run lists every missing file.
            continue;
        }
        if (ends_with(path, ".png") || ends_with(path, ".png.txt")) {
            const Picture p = load_picture(file);
            EXPECT_TRUE(p.error.empty()) << p.error;
            EXPECT_GT(p.w, 0);
        } else if (ends_with(path, ".wav") || ends_with(path, ".mp3")) {
            std::string error;
            const Sound s = load_sound(file, error);
            EXPECT_TRUE(error.empty()) << error;
            EXPECT_GT(s.seconds, 0.02);
        } else if (ends_with(path, ".ttf") || ends_with(path, ".otf")) {
            TTF_Font* f = TTF_OpenFont(file.c_str(), 20);
            EXPECT_NE(f, nullptr) << TTF_GetError();
            if (f) TTF_CloseFont(f);
        } else {
            // An ending without a branch fails instead of being skipped, so a new kind of resource
            // needs its own check here.
            ADD_FAILURE() << "no check for this kind of file";
        }
    }
}

TEST_F(Resources, FontsCoverPolishLetters) {
    std::set<std::string> fonts;
    for (const auto& [path, where] : every_named_path()) {
        if (ends_with(path, ".ttf") || ends_with(path, ".otf")) fonts.insert(path);
    }
    ASSERT_GE(fonts.size(), 3u);
    // The U prefix gives one element per code point, which the loop can pass straight to SDL_ttf;
    // it stops at the closing zero.
    const char32_t letters[] = U"ąćęłńóśźżĄĆĘŁŃÓŚŹŻAZaz09";
    for (const auto& path : fonts) {
        TTF_Font* f = TTF_OpenFont((kResources / path).c_str(), 20);
        // Fatal, since the glyph checks need an open font; fonts later in the set are then not
        // looked at.
        ASSERT_NE(f, nullptr) << path << ": " << TTF_GetError();
        for (const char32_t* c = letters; *c; ++c)
            EXPECT_TRUE(TTF_GlyphIsProvided32(f, static_cast<Uint32>(*c))) << path << " lacks U+" << std::hex
                                                                           << static_cast<unsigned>(*c);
        TTF_CloseFont(f);
    }
}

TEST_F(Resources, AvatarsAreSquarePngsOfAtLeast256) {
    for (const auto& path : avatar_paths()) {
        SCOPED_TRACE(path);
        std::ifstream in(kResources / path, std::ios::binary);
        // Starts as zeros, so a missing or shorter file cannot match the signature.
        char magic[8] = {};
        in.read(magic, 8);
        // Uploaded as image/png whatever the name says, so the bytes must be PNG.
        EXPECT_EQ(std::string(magic, 8), std::string("\x89PNG\r\n\x1a\n", 8));
        const Picture p = load_picture(kResources / path);
        // A picture that fails to load has 0 for both sides and passes this line; the minimum size
        // on the next one catches it.
        EXPECT_EQ(p.w, p.h);
        EXPECT_GE(p.w, 256);
    }
}

TEST_F(Resources, PicturesKeepTheProportionsTheyAreShownAt) {
    struct Row {
        const char* path;
        double w, h;  // points as the screens show them
    };
    const Row rows[] = {
        {"img/tiktok-logo.png", 35, 40},    {"img/instagram-logo.png", 40, 40}, {"img/facebook-logo.png", 40, 40},
        {"img/x-logo.png", 39, 40},         {"img/discord-logo.png", 53, 40},   {"img/logo.png", 142, 40},
        {"img/halloween25/logo.png", 142, 40}, {"img/icons/close.png", 40, 40},
        {"img/halloween25/shop-promo.png", 32, 32},
        // 250 x 0.248 = 62: the mask covers a swatch exactly.
        {"img/circle_mask.png", 250, 250},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.path);
        const Picture p = load_picture(kResources / r.path);
        ASSERT_TRUE(p.error.empty()) << p.error;
        // The cast avoids integer division. For 35 by 40 points the ratio is 0.875: 350 by 400
        // pixels pass, 360 by 400 give 0.9 and fail.
        EXPECT_NEAR(static_cast<double>(p.w) / p.h, r.w / r.h, 0.02);
        EXPECT_GE(p.w, r.w) << "drawn blurred: fewer pixels than points";
    }
}

TEST_F(Resources, EffectsAreShortAudibleAndUnclipped) {
    const char* effects[] = {"popup", "button", "button_off", "select", "wrong", "found", "good", "timeout"};
    for (const char* e : effects) {
        SCOPED_TRACE(e);
        std::string error;
        const Sound s = load_sound(kResources / "audio" / (std::string(e) + ".wav"), error);
        ASSERT_TRUE(error.empty()) << error;
        EXPECT_LE(s.seconds, 1.0);
        EXPECT_GE(s.seconds, 0.03);
        // 0.99 of full scale is about 32440, so a single sample above that counts as clipping.
        EXPECT_LT(s.peak, 0.99) << "clipped";
        EXPECT_GT(s.peak, 0.2) << "too quiet to hear";
    }
}

void check_music_loop(const fs::path& file, double bar_seconds) {
    std::string error;
    const Sound s = load_sound(file, error);
    // Leaves this function only, so the caller still goes on to the next piece.
    ASSERT_TRUE(error.empty()) << error;
    EXPECT_GE(s.seconds, 60.0);
    EXPECT_LT(s.peak, 0.99) << "clipped";
    EXPECT_GT(s.rms, 0.03) << "too quiet for music";
    // Whole bars: decoder padding would show up as a remainder and as a gap
    // at the loop point.
    const double bars = s.seconds / bar_seconds;
    // The tolerance is one millisecond expressed in bars. With bars of 2.4 s, 60 s is exactly 25
    // bars; 25 ms of padding would make it 25.0104, far outside the allowed 0.0004.
    EXPECT_NEAR(bars, std::round(bars), 0.001 / bar_seconds) << s.seconds << " s";
    // Across the loop point the wave goes on as it does on either side of
    // it: the step from the last frame to the first is no bigger than the
    // steps between neighbouring frames within 10 ms of the seam. A click
    // there would be far bigger.
    const std::size_t frames = s.samples.size() / 2, near = 441;
    // 441 frames are 10 ms at 44.1 kHz. The length check above is not fatal, so a very short file
    // can get this far and has to be stopped before the steps at both ends are indexed.
    ASSERT_GT(frames, 4 * near);
    // Channels are interleaved: frame 3 of channel 1 is samples[7].
    auto at = [&](std::size_t frame, std::size_t ch) { return static_cast<int>(s.samples[2 * frame + ch]); };
    for (std::size_t ch = 0; ch < 2; ++ch) {
        int local = 0;
        for (std::size_t k = 1; k < near; ++k) {
            local = std::max(local, std::abs(at(k, ch) - at(k - 1, ch)));
            // The same walk backwards from the end: k = 1 compares the last two frames.
            local = std::max(local, std::abs(at(frames - 1 - k, ch) - at(frames - k, ch)));
        }
        const int jump = std::abs(at(0, ch) - at(frames - 1, ch));
        // The fixed 64 leaves some room where the music near the seam is almost still. With local
        // steps up to 300, a jump of 664 passes.
        EXPECT_LE(jump, 2 * local + 64) << "channel " << ch << ", steps near the seam up to " << local;
    }
    // And the loop point is not silence: the music plays through it.
    double edge = 0;
    for (std::size_t i = 0; i < 4410 * 2; ++i) edge += std::abs(s.samples[i]) / 32768.0;
    // The mean level over the first 4410 frames, a tenth of a second, in both channels; 0.005 is
    // about 164 out of 32768.
    EXPECT_GT(edge / (4410 * 2), 0.005);
}

TEST_F(Resources, MusicLoopsSeamlesslyForAMinute) {
    struct Loop {
        const char* file;
        double bar_seconds;  // four beats at the piece's tempo
    };
    // Four beats last 240 / tempo seconds: 2.4 s is 100 beats a minute, and at 112 a bar is about
    // 2.143 s, so 28 bars make one minute.
    const Loop loops[] = {{"background.mp3", 2.4}, {"halloween25.mp3", 240.0 / 112}};
    for (const Loop& loop : loops) {
        SCOPED_TRACE(loop.file);
        check_music_loop(kResources / "audio" / loop.file, loop.bar_seconds);
    }
}

}  // namespace
