/*
 * Lays the settings screen out from top to bottom in a single pass. The panel and switch-row
 * helpers take a top coordinate and return the bottom of what they added, and that value places
 * the next piece. A panel is added before its rows, so that they are drawn over it, and gets its
 * height once the last row is placed. Switch changes go straight to the shared sounds or settings
 * object, while a swatch hands its skin name to the skin change.
 */
#include "client/app/scenes/settings.h"

#include <functional>
#include <optional>

#include "client/app/controls/background.h"
#include "client/app/controls/skinSwatch.h"
#include "client/app/controls/switch.h"
#include "client/app/helpers/analytics.h"
#include "client/app/helpers/convertcolor.h"
#include "client/app/helpers/fitText.h"
#include "client/app/helpers/navigation.h"
#include "client/app/helpers/screen.h"
#include "client/app/helpers/settings.h"
#include "client/app/helpers/skin.h"
#include "client/app/helpers/skin_change.h"
#include "client/app/helpers/sounds.h"
#include "client/engine/engine.h"
#include "client/engine/shapes.h"
#include "client/engine/text.h"

namespace wz::app {
namespace {

using S = SettingsScene;

struct SwatchSkin {
    const char* skin;
    const char* colour1;
    const char* colour2;
    const char* colour3;
};

// The skins offered here; the others are chosen in the shop.
constexpr SwatchSkin kSwatches[] = {
    {"default", "#743b83", "#00BCD4", "#CDDC39"},
    {"classic", "#250931", "#00BCD4", "#CDDC39"},
    {"pastel", "#685091", "#9AC011", "#3e1f5e"},
    {"dark", "#181818", "#5199ba", "#e0be8c"},
};

double panel_left() { return (engine::kContentWidth - S::kPanelWidth) / 2; }

// Puts the text's centre on centre_y in the middle of the content. A caller that knows only the
// top edge has to change the anchor afterwards, as the look title does.
engine::Text& add_header(engine::Group& parent, const std::string& text, double centre_y) {
    const auto& header = skin().default_.header;
    auto& t = parent.add<engine::Text>(text, header.getFont(), S::kTitleSize);
    t.set_color(header.getTextColor());
    t.set_position(engine::kContentWidth / 2, centre_y);
    return t;
}

// The box starts with height 0 and its anchor at the top left, so the later set_size grows it
// downwards from `top`. Every caller has to make that call once its rows are laid out.
engine::RoundedRect& add_panel(engine::Group& parent, double top, const char* name) {
    const auto& look = skin().settings.group;
    auto& box = parent.add<engine::RoundedRect>(S::kPanelWidth, 0, look.getRadius());
    box.set_anchor(0, 0).set_position(panel_left(), top).set_name(name);
    box.set_fill(look.getFill());
    return box;
}

// A switch at the panel's right and its label at the left, centred on it.
// Returns the switch's bottom.
double add_switch_row(engine::Group& parent, double top, const std::string& label, const char* name, bool initial,
                      std::function<void(bool)> on_change, engine::Engine& engine) {
    // The switch is placed first because its left edge limits the label. Of the 296 wide panel,
    // 248 remain between the two insets of 24; the label gets that less the switch's width and the
    // gap of 6.
    auto& toggle = parent.add<Switch>(engine, initial, std::move(on_change));
    const double switch_x = panel_left() + S::kPanelWidth - S::kRowInset - Switch::kWidth;
    toggle.set_position(switch_x, top).set_name(name);

    const auto& look = skin().default_.switch_.label;
    auto& text = parent.add<engine::Text>(label, look.getFont(), S::kLabelSize);
    text.set_color(look.getTextColor());
    const double label_x = panel_left() + S::kRowInset;
    text.set_anchor(0, 0.5).set_position(label_x, top + Switch::kHeight / 2);
    // A long label is fitted to the space left of the switch, with kMinLabelSize passed as the
    // lower limit for its font size.
    fit_width(text, switch_x - label_x - S::kRowGap, S::kMinLabelSize);
    return top + Switch::kHeight;
}

}  // namespace

// The sound panel's bottom decides where the look title goes, and that title's height decides
// where the look panel goes, so these steps can't be reordered.
void SettingsScene::create(const engine::SceneParams&) {
    view().add<Background>();
    const ScreenLimits& limits = screen();
    const bool tall = is_tall_layout(limits);
    const double top = content_top(limits);
    auto& content = view().add<engine::Group>();
    content.set_name("content");

    add_header(content, "Ustawienia", top + kTitleBand / 2).set_name("title");
    const double sound_bottom = add_sound_panel(content, top + kTitleBand);

    auto& look_title = add_header(content, "Wygląd", 0);
    const double look_title_top = sound_bottom + kSectionGap;
    // The anchor moves to the top edge, so y now means the title's top and its height can be added
    // to find the panel below. This replaces the centre of 0 given above.
    look_title.set_anchor(0.5, 0).set_y(look_title_top).set_name("lookTitle");
    add_look_panel(content, look_title_top + look_title.height() + kRowGap);

    // Added to the view after the content group, so the button lies over it. In the tall layout it
    // keeps its own place below the logo's header; otherwise it is centred on the title band, 22
    // below the top.
    auto& close = add_close_button(view(), [&e = engine()] { return_to_lobby(e); });
    if (tall)
        add_header_logo(view());
    else
        close.set_y(top + kTitleBand / 2);
}

// The finished panel is three switch heights plus 36 high: an inset of 12 at both ends and two
// gaps of 6 between the rows.
double SettingsScene::add_sound_panel(engine::Group& content, double top) {
    auto& box = add_panel(content, top, "soundPanel");
    Sounds& s = sounds();
    double y = top + kPanelInset;
    y = add_switch_row(content, y, "Muzyka", "switch-music", s.getMusic(), [](bool on) { sounds().setMusic(on); },
                       engine());
    y = add_switch_row(content, y + kRowGap, "Dźwięki", "switch-gfx", s.getGfx(),
                       [](bool on) {
                           // The switch played its tap before the change: off is heard, on is silent.
                           sounds().setGfx(on);
                           // Played after the setting is stored, so that switching sounds on gives
                           // the tap that the switch itself could not.
                           if (on) sounds().playGfx("button");
                       },
                       engine());
    y = add_switch_row(content, y + kRowGap, "Wibracje", "switch-vibrate", s.getVibrate(),
                       [](bool on) {
                           // The new state is stored first here too: a vibration requested before
                           // it would still meet the old, off setting.
                           sounds().setVibrate(on);
                           if (on) sounds().playVibrate("button");
                       },
                       engine());
    const double bottom = y + kPanelInset;
    box.set_size(kPanelWidth, bottom - top);
    return bottom;
}

double SettingsScene::add_look_panel(engine::Group& content, double top) {
    auto& box = add_panel(content, top, "lookPanel");
    // The swatch shape comes from the skin in use now, not from the skin a swatch offers, so all
    // four look alike.
    const bool circle = skin().settings.buttonSkin.isCircle();
    const double swatch_top = top + kPanelInset;
    double x = kRowInset;
    for (const SwatchSkin& entry : kSwatches) {
        const SwatchColors colors{convertcolor::hex(entry.colour1), convertcolor::hex(entry.colour2),
                                  convertcolor::hex(entry.colour3)};
        auto& swatch = content.add<SkinSwatch>(colors, circle);
        swatch.set_position(x, swatch_top).set_name(std::string("swatch-") + entry.skin);
        // The handler holds its own copy of the name and a reference to the engine, not to the
        // scene, which the skin change leaves.
        swatch.on_tap([&e = engine(), name = std::string(entry.skin)](engine::TapEvent&) {
            change_skin(e, name);
            return true;
        });
        x += SkinSwatch::kSize + kSwatchGap;
    }
    double bottom = swatch_top + SkinSwatch::kSize;

    // The boards read the setting when they are built; a skin without a
    // bold font has nothing to switch.
    if (skin().classicGame.boardItem.getFont1()) {
        // A setting that was never stored counts as off.
        const bool bold = settings().getBool("global_bold").value_or(false);
        // The row adds an inset of 12 and a switch height below the swatches. Without it the panel
        // ends one inset below them.
        bottom = add_switch_row(content, bottom + kPanelInset, "Pogrubienie", "switch-bold", bold,
                                [](bool on) { settings().setValue("global_bold", on); }, engine());
    }
    bottom += kPanelInset;
    box.set_size(kPanelWidth, bottom - top);
    return bottom;
}

void SettingsScene::show(engine::Phase phase, const engine::SceneParams&) {
    // Only the did phase is logged, so one opening is not counted once per phase.
    if (phase == engine::Phase::did) analytics().logScene("Settings");
}

bool SettingsScene::on_back_button() {
    close_to_lobby(engine());
    return true;
}

void register_settings(engine::SceneManager& scenes) {
    scenes.register_scene(kSettingsScene, [] { return std::make_unique<SettingsScene>(); });
}

}  // namespace wz::app
