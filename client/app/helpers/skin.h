#pragma once
// The skin: the look of every screen, read from resources/skins/<name>.json.
//
// Screens never read the skin document. They ask an element of the fixed
// tree for a value — skin().classicGame.boardItem.good.getFill() — and the
// element reads the current document at that moment, so nothing is cached
// and a control built after a skin change takes the new look.
//
// The `default` section is required in every file. Every other element is
// optional: it is used only when its section and every object on its path
// are present; otherwise each operation answers what its fallback answers,
// and fallbacks chain. A few operations test a single key instead (bold
// letter fonts, scaleUp, icon tints, sounds), as their comments say.
//
// A required element or key that a file lacks, or a value that cannot be
// read, is a broken file: the operation answers a visible stand-in (magenta
// for colours and fills, 0 for radii, the regular font), writes one console
// line per element and key, and is listed in problems() so tests can prove
// a file complete.
//
// Gradients: `direction` is "top", "bottom", "left" or "right", the side
// where color1 sits (engine::Fill::From); without it, "top".
//
// File names: getFilename gives the resource-relative name from the file
// ("img/icons/close.png"); resource_path() turns it into a path. getFont and
// image fills are already resolved, since they go straight to the engine.
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "client/engine/color.h"

namespace wz::app {

class Skin;

// The operations an element offers, as bits of its type.
namespace skin_ops {
enum : unsigned {
    fill = 1u << 0,
    radius = 1u << 1,
    textColor = 1u << 2,
    textColor1 = 1u << 3,
    textColor2 = 1u << 4,
    font = 1u << 5,
    font1 = 1u << 6,
    font2 = 1u << 7,
    boldFont = 1u << 8,   // getFont1 that may give nothing (board elements)
    point_font = 1u << 9,  // getFont2 of classic tiles: own font2, else own getFont
    color = 1u << 10,     // icon tint, may give nothing
    color1 = 1u << 11,
    color2 = 1u << 12,
    filename = 1u << 13,
    sound = 1u << 14,     // getFilename that may give nothing
    volume = 1u << 15,
    circle = 1u << 16,
    scaleUp = 1u << 17,
};
}  // namespace skin_ops

// Everything an element answers, for tests and tools that walk the tree.
struct SkinValues {
    std::optional<engine::Fill> fill;
    std::optional<double> radius;
    std::optional<engine::Color> textColor, textColor1, textColor2;
    std::optional<std::string> font, font1, font2;
    std::optional<engine::Color> color, color1, color2;
    std::optional<std::string> filename;
    std::optional<double> volume;
    std::optional<bool> circle, scaleUp;
};

// One node of the tree. The typed SkinElement below exposes the operations
// of its kind; this base does the reading and the fallbacks.
class SkinElementBase {
public:
    SkinElementBase() = default;
    SkinElementBase(const SkinElementBase&) = delete;
    SkinElementBase& operator=(const SkinElementBase&) = delete;

    const std::string& path() const { return dotted_; }
    unsigned ops() const { return ops_; }
    // Whether the current document describes this element (all objects on
    // its path present).
    bool present() const;
    // Every offered operation, called once.
    SkinValues values() const;

    // Where each operation goes when the element is absent; empty means
    // the element is required.
    struct Fallbacks {
        std::function<engine::Fill()> fill;
        std::function<double()> radius;
        std::function<engine::Color()> textColor, textColor1, textColor2;
        std::function<std::string()> font, font1, font2;
        std::function<std::optional<std::string>()> boldFont;
        std::function<std::optional<bool>()> circle, scaleUp;
        std::function<engine::Color()> color1, color2;
    };

protected:
    const Fallbacks& fallbacks() const { return fb_; }
    engine::Fill fill_op() const;
    double radius_op() const;
    engine::Color text_color_op(const char* key, const std::function<engine::Color()>& fb) const;
    std::string font_op(const char* key, const std::function<std::string()>& fb) const;
    std::optional<std::string> bold_font_op() const;
    std::string point_font_op() const;
    std::optional<engine::Color> tint_op() const;
    engine::Color color_n_op(const char* key, const char* alpha, const std::function<engine::Color()>& fb) const;
    std::string filename_op() const;
    std::optional<std::string> sound_op() const;
    std::optional<double> volume_op() const;
    bool circle_op() const;
    bool scale_up_op() const;

private:
    friend class Skin;
    const nlohmann::json* node() const;
    // The element's key, or nothing; a missing key of a present element is
    // a problem unless the key is optional.
    const nlohmann::json* key(const char* name, bool optional = false) const;
    void problem(const char* key, const std::string& what) const;

    const Skin* skin_ = nullptr;
    std::vector<std::string> path_;
    std::string dotted_;
    unsigned ops_ = 0;
    Fallbacks fb_;
};

template <unsigned Ops>
class SkinElement : public SkinElementBase {
    static constexpr bool has(unsigned op) { return (Ops & op) != 0; }

public:
    static constexpr unsigned kOps = Ops;

    engine::Fill getFill() const requires(has(skin_ops::fill)) { return fill_op(); }
    double getRadius() const requires(has(skin_ops::radius)) { return radius_op(); }
    // Text colours are always opaque: only the three channels are read.
    engine::Color getTextColor() const requires(has(skin_ops::textColor)) {
        return text_color_op("textColor", fallbacks().textColor);
    }
    engine::Color getTextColor1() const requires(has(skin_ops::textColor1)) {
        return text_color_op("textColor1", fallbacks().textColor1);
    }
    engine::Color getTextColor2() const requires(has(skin_ops::textColor2)) {
        return text_color_op("textColor2", fallbacks().textColor2);
    }
    // A font file path for engine::Text.
    std::string getFont() const requires(has(skin_ops::font)) { return font_op("font", fallbacks().font); }
    std::string getFont1() const requires(has(skin_ops::font1)) { return font_op("font1", fallbacks().font1); }
    std::string getFont2() const requires(has(skin_ops::font2)) { return font_op("font2", fallbacks().font2); }
    // The bold letter font of tiles and keys, or nothing.
    std::optional<std::string> getFont1() const requires(has(skin_ops::boldFont)) { return bold_font_op(); }
    // The font of a tile's point value.
    std::string getFont2() const requires(has(skin_ops::point_font)) { return point_font_op(); }
    // An icon's tint; nothing leaves the icon in its own colours.
    std::optional<engine::Color> getColor() const requires(has(skin_ops::color)) { return tint_op(); }
    engine::Color getColor1() const requires(has(skin_ops::color1)) {
        return color_n_op("color1", "alpha1", fallbacks().color1);
    }
    engine::Color getColor2() const requires(has(skin_ops::color2)) {
        return color_n_op("color2", "alpha2", fallbacks().color2);
    }
    // Resource-relative file name (see Skin::resource_path).
    std::string getFilename() const requires(has(skin_ops::filename)) { return filename_op(); }
    // A sound's file; nothing lets the sound module use its own.
    std::optional<std::string> getFilename() const requires(has(skin_ops::sound)) { return sound_op(); }
    std::optional<double> getVolume() const requires(has(skin_ops::volume)) { return volume_op(); }
    bool isCircle() const requires(has(skin_ops::circle)) { return circle_op(); }
    bool getScaleUp() const requires(has(skin_ops::scaleUp)) { return scale_up_op(); }
};

// The element kinds of the tree, named by what they offer.
namespace skin_kinds {
using namespace skin_ops;
using Fill = SkinElement<fill>;
using Radius = SkinElement<radius>;
using Panel = SkinElement<fill | radius>;
using Text = SkinElement<textColor | font>;
using TextColor = SkinElement<textColor>;
using Button = SkinElement<fill | radius | textColor | font>;
using FillText = SkinElement<fill | textColor | font>;
using State = SkinElement<fill | textColor>;
using TwoTexts = SkinElement<fill | radius | textColor1 | font1 | textColor2 | font2>;
using TwoTextColors = SkinElement<fill | textColor1 | textColor2>;
using Knob = SkinElement<fill | radius | textColor>;
using Picture = SkinElement<filename>;
using Icon = SkinElement<filename | color>;
using Sound = SkinElement<sound>;
using Music = SkinElement<sound | volume>;
using Swatch = SkinElement<circle>;
using ClassicTile = SkinElement<fill | radius | textColor | font | boldFont | point_font | scaleUp>;
using Tile = SkinElement<fill | radius | textColor | font | boldFont>;
using ResultsRow = SkinElement<fill | radius | textColor | font1 | font2>;
using Gauge = SkinElement<textColor1 | font1 | textColor2 | font2 | color1 | color2>;
}  // namespace skin_kinds

class Skin {
public:
    // Skin files are read from <resources_dir>/skins/.
    explicit Skin(std::filesystem::path resources_dir);
    Skin(const Skin&) = delete;
    Skin& operator=(const Skin&) = delete;
    ~Skin();

    // Makes skins/<name>.json current. A file that cannot be opened prints
    // "File error: <reason>" and keeps the current skin (or loads "default"
    // when none is current yet). A file that is not a JSON object with a
    // `default` object is reported with its name and "default" is loaded.
    // Names are letters, digits, '_' and '-'; anything else counts as a
    // file that cannot be opened.
    void load(const std::string& name);
    // The name whose file is current; empty before the first good load.
    const std::string& name() const { return name_; }

    // <resources_dir>/<name> for a relative name; absolute names unchanged.
    std::string resource_path(const std::string& name) const;
    const std::filesystem::path& resources_dir() const { return resources_dir_; }

    // "<element path>[.<key>]: <what>" for everything a broken file made an
    // operation stand in for since the last load.
    const std::set<std::string>& problems() const { return problems_; }
    // Every element of the tree, parents before children.
    const std::vector<const SkinElementBase*>& elements() const { return elements_; }

    struct Default {
        skin_kinds::Fill background;
        skin_kinds::Panel group;
        skin_kinds::Text text1, text2, header;
        skin_kinds::Button button1, button2, button3;
        skin_kinds::TwoTexts textField;  // 1 = typed text, 2 = placeholder
        struct Popup : skin_kinds::Radius {
            skin_kinds::Fill background;
            skin_kinds::FillText header, content, button1, button2, button3;
        } popup;
        struct Tabs : skin_kinds::Button {
            skin_kinds::Panel selection;
        } tabs;
        struct KeyValue : skin_kinds::TwoTexts {  // 1 = label, 2 = value
            skin_kinds::TwoTextColors even;
        } keyValue;
        struct Switch : skin_kinds::Text {
            skin_kinds::Panel background;
            skin_kinds::Knob on, off;
            skin_kinds::Text label;
        } switch_;  // `switch` in the file
        struct Progress : skin_kinds::Radius {
            skin_kinds::Fill background, progress;
        } progress;
        skin_kinds::Picture logo;
        struct Icons {
            skin_kinds::Icon close, profile, store, settings, help, rank, down;
        } icons;
        struct Sounds {
            skin_kinds::Music background;
            skin_kinds::Sound popup, button, buttonOff, select, wrong, found, good, timeout;
        } sounds;
    } default_;  // `default` in the file

    struct Lobby {
        skin_kinds::Panel groupStatus;
        struct ButtonPlay : skin_kinds::TwoTexts {  // 1 = "GRAJ", 2 = private-game line
            skin_kinds::Fill separator;
        } buttonPlay;
        struct PopupGameMode {
            skin_kinds::Fill background;
            skin_kinds::Panel popup;
        } popupGameMode;
        skin_kinds::Text modeHeader;
        skin_kinds::TwoTexts modeItem;  // 1 = title, 2 = description
        skin_kinds::Button menuItem;
    } lobby;

    struct Profile {
        skin_kinds::Panel group, groupUser;
        skin_kinds::Text textUser;
    } profile;

    struct Login {
        skin_kinds::Panel group;
    } login;

    struct Settings {
        skin_kinds::Panel group;
        skin_kinds::Swatch buttonSkin;
    } settings;

    struct ClassicGame {
        struct TextTimer : skin_kinds::Text {
            skin_kinds::TextColor blink;
        } textTimer;
        skin_kinds::Text textPointsLabel, textPoints;
        skin_kinds::Button textWord;
        struct TextWords : skin_kinds::Text {
            skin_kinds::TextColor found;
        } textWords;
        skin_kinds::Button message;
        struct BoardItem : skin_kinds::ClassicTile {
            skin_kinds::State selected, good, wrong, found;
        } boardItem;
        struct ResultsItem : skin_kinds::ResultsRow {
            skin_kinds::State even, me;
        } resultsItem;
    } classicGame;

    struct WordGame {
        struct BoardItem : skin_kinds::Tile {
            skin_kinds::State selected, good, wrong, wrongPosition;
        } boardItem;
        struct Keyboard {
            struct Key : skin_kinds::Tile {
                skin_kinds::State active;
            } key;
        } keyboard;
        skin_kinds::Button button;
    } wordGame;

    struct FourGame {
        skin_kinds::Gauge timer;  // 1 = label, 2 = figure
        struct BoardItem : skin_kinds::Tile {
            skin_kinds::State selected;
            skin_kinds::Fill placeholder;
            skin_kinds::Tile word;
        } boardItem;
    } fourGame;

private:
    friend class SkinElementBase;
    template <unsigned>
    friend class SkinElement;

    template <unsigned Ops>
    void bind(SkinElement<Ops>& element, const char* dotted);
    void wire_fallbacks();
    enum class ReadOutcome { loaded, unopened, broken };
    ReadOutcome read_document(const std::string& name);
    void note(const std::string& line) const;

    std::filesystem::path resources_dir_;
    std::string name_;
    std::unique_ptr<nlohmann::json> doc_;
    std::vector<const SkinElementBase*> elements_;
    mutable std::set<std::string> problems_;
};

// The app-wide skin, made on first use over the app's resource directory.
Skin& skin();

}  // namespace wz::app
