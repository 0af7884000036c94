/*
 * Draws the app's controls to PNG files without a window, for every chosen skin and device, and
 * lobby cards for the skin previews. gallery_main() sets up the services and hands the arguments
 * to gallery_run(), which picks one of the two modes. Both modes open a temporary settings store,
 * load a skin, start a headless engine on a manual clock, build the scene, let time pass and save
 * a shot. The engine, settings and stores sit in the shared app services, so they are replaced and
 * dropped in a set order. Exit codes are 0 for success, 1 for a failed run and 2 for bad
 * arguments.
 */
#include "client/app/gallery.h"

#include <algorithm>
#include <filesystem>
#include <iostream>
#include <memory>
#include <optional>

#include "client/app/appServices.h"
#include "client/app/controls/background.h"
#include "client/app/controls/keyValueLabel.h"
#include "client/app/controls/loader.h"
#include "client/app/controls/miniWord/board.h"
#include "client/app/controls/miniWord/keyboard.h"
#include "client/app/controls/popup.h"
#include "client/app/controls/popupYesNo.h"
#include "client/app/controls/progress.h"
#include "client/app/controls/switch.h"
#include "client/app/controls/tabs.h"
#include "client/app/controls/tabs1.h"
#include "client/app/controls/tooltip.h"
#include "client/app/controls/topBar.h"
#include "client/app/helpers/screen.h"
#include "client/app/helpers/settings.h"
#include "client/app/helpers/skin.h"
#include "client/app/helpers/sounds.h"
#include "client/app/scenes/lobby.h"
#include "client/engine/engine.h"
#include "client/engine/screen_layout.h"
#include "client/engine/text.h"
#include "client/platform/clock.h"
#include "client/platform/file_credential_store.h"
#include "client/platform/file_preferences.h"
#include "common/utf8.h"

namespace wz::app {
namespace {

const std::vector<std::string> kSkins = {"default2", "royale", "dark", "pastel",
                                         "classic", "default", "halloween25", "halloween25a"};
const std::vector<std::string> kDevices = {"phone-small", "phone-notch"};

// Stacks the controls from top to bottom with y as the running position; each block adds its own
// height and gap before the next is placed.
void build_controls(engine::Engine& engine, engine::Group& root) {
    root.add<Background>();
    auto& bar = TopBar::create(root, [] {});
    double y = bar.content_y();
    // Without the bar the close button sits in the corner the content starts at.
    if (!bar.shown()) y += 40 + screen().padding.top;

    auto& pages = root.add<engine::Group>();
    pages.set_name("pages");
    // The bar is given the separate pages group, so the rows below it belong to that group and not
    // to the bar.
    auto& tabs =
        root.add<Tabs>(engine, pages, std::vector<TabItem>{{"login", "Logowanie"}, {"register", "Rejestracja"}});
    tabs.set_position(screen().minX, y);
    y += TabBar::kHeight + 12;
    pages.set_y(y);
    auto& stats = pages.add<engine::Group>();
    const char* keys[] = {"Rozegrane gry", "Wygrane", "Najlepszy wynik", "Znalezione słowa"};
    const char* values[] = {"128", "37", "412", "2 906"};
    // Rows lie 52 points apart, at 0, 52, 104 and 156, and the second and fourth get the flag set.
    // The 4 * 52 + 8 added to y below matches this count, so a fifth row needs a change there too.
    for (int i = 0; i < 4; ++i) {
        auto& row = stats.add<KeyValueLabel>(keys[i], values[i], i % 2 == 1);
        row.set_position(24, i * 52);
    }
    auto& other = pages.add<engine::Group>();
    // Page two stands one page width to the right of the first.
    other.set_x(TabBar::kPageWidth);
    other.add<KeyValueLabel>("Druga strona", "2", false).set_position(24, 0);
    y += 4 * 52 + 8;

    // The two switches differ in their initial state: none given, and on.
    auto& off = root.add<Switch>(engine, std::nullopt, [](bool) {});
    off.set_position(24, y);
    auto& on = root.add<Switch>(engine, true, [](bool) {});
    on.set_position(124, y);
    y += Switch::kHeight + 16;

    for (double p : {0.0, 33.0, 100.0}) {
        root.add<Progress>(p).set_position(24, y);
        y += 22;
    }
    auto& loader = Loader::create(engine, root, 160, y + 50);
    loader.show();
}

void build_tabs1(engine::Engine& engine, engine::Group& root) {
    root.add<Background>();
    auto& tabs = Tabs1::create(engine, root, {{"about", "O grze"}, {"classic", "Klasyczny"}, {"royale", "Royale"}});
    for (int i = 1; i <= 3; ++i) {
        // view() counts from 1, hence the loop bounds.
        auto& page = tabs.view(i);
        for (int r = 0; r < 3; ++r)
            page.add<KeyValueLabel>("Strona " + std::to_string(i), std::to_string(r + 1), r % 2 == 1)
                .set_position(12, r * 52);
    }
    // Done once the pages are filled, so the picture shows the bar after a touch and not in its
    // first state.
    tabs.touch_label(2);
}

void build_popup(engine::Engine& engine, engine::Group& root) {
    root.add<Background>();
    Popup::create(engine, root, "Błąd połączenia",
                  "Nie udało się połączyć z serwerem gry. Sprawdź połączenie z internetem i spróbuj ponownie.", "OK");
}

void build_question(engine::Engine& engine, engine::Group& root, bool yes_styled) {
    root.add<Background>();
    // The flag chooses the texts together with the style, so the warning look goes with the
    // log-out question.
    if (yes_styled)
        PopupYesNo::create(engine, root, "Wyloguj", "Czy na pewno chcesz się wylogować?", "TAK", "NIE", true);
    else
        PopupYesNo::create(engine, root, "Nowa gra", "Zagrać jeszcze raz?", "TAK", "NIE", false);
}

void build_tooltips(engine::Engine& engine, engine::Group& root, double x, double y, const std::string& text) {
    root.add<Background>();
    auto& spot = root.add<engine::Circle>(3);
    spot.set_fill(engine::Color{1, 1, 0, 1}).set_position(x, y);
    Tooltip::create(engine, root, x, y, text);
    // The spot marks the point the tooltip was asked to touch. It was added first, so it is raised
    // above the shade and bubble to stay visible in the picture.
    root.to_front(spot);
}

// The judged letters' looks and marks on the board and the keys: against
// BALON, a row of every state with repeated letters, one with a letter
// elsewhere among absent ones, one all elsewhere, and a row being typed.
void build_miniword_marks(engine::Engine& engine, engine::Group& root) {
    root.add<Background>();
    const ScreenLimits& limits = screen();
    auto& content = root.add<engine::Group>();
    // Centres the content in the safe area: 100 points to spare put it 50 below safeTop. With less
    // room than the content needs, the max keeps it at safeTop instead of moving it up.
    content.set_y(limits.safeTop + std::max(0.0, (limits.safeHeight - engine::kContentHeight) / 2));
    auto& board = miniWord::Board::create(content, engine::kContentWidth / 2, 12);
    auto& keyboard = miniWord::Keyboard::create(engine, content,
                                                engine::kContentHeight - 12 - miniWord::Keyboard::kHeight);
    // Set before any row is checked, because the keys get their marks only through this listener.
    board.setCheckListener([&keyboard](const std::string& letter, int, miniWord::LetterState state) {
        keyboard.setStatus(letter, state);
    });
    for (const char* guess : {"LALKA", "KOTEK", "NOBLA", "BAL"}) {
        // Goes by code point, not byte, so a letter outside ASCII would still reach the board
        // whole.
        for (char32_t c : utf8::decode(guess)) board.setText(utf8::encode(c));
        // Only a full row moves the cursor past kWordLength. "BAL" stops short of it, so it stays
        // unjudged as the row being typed.
        if (board.cursor() > miniWord::kWordLength) board.check("BALON");
    }
}

// The app's engine, in place of the one before.
engine::Engine* start_engine(const platform::DeviceInfo& device, platform::Clock& clock) {
    auto& services = app_services();
    // The old engine goes before the new one is created, and the screen measures are reset as the
    // next device may differ in size.
    services.engine.reset();
    reset_screen();
    engine::EngineOptions o;
    o.device = device;
    o.headless = true;
    // The engine gets the clock's address, so the caller's clock must outlive the engine.
    o.clock = &clock;
    auto e = engine::Engine::create(std::move(o));
    if (!e.ok()) {
        std::cerr << "wyrazomat: " << e.error().message << "\n";
        return nullptr;
    }
    services.engine = std::move(e.value());
    // The services own the engine; the returned pointer holds until they drop or replace it.
    return services.engine.get();
}

// The skins to draw: those asked for, or every shipped one whose file exists;
// with none at all the stand-in look still shows the layout.
std::vector<std::string> skins_to_draw(const std::vector<std::string>& asked) {
    std::vector<std::string> out;
    for (const auto& name : asked.empty() ? kSkins : asked) {
        // With an error code exists() does not throw, and a path that cannot be examined counts as
        // a missing skin.
        std::error_code ec;
        if (std::filesystem::exists(skin().resources_dir() / "skins" / (name + ".json"), ec))
            out.push_back(name);
        else
            std::cerr << "gallery: no skin file for \"" << name << "\"\n";
    }
    // If "dark" has a file and "nope" has none, asking for both gives just "dark"; asking for
    // "nope" alone gives "default", whether or not that has a file.
    if (out.empty()) out.push_back("default");
    return out;
}

int draw_gallery(const std::filesystem::path& outdir, const std::vector<std::string>& skins,
                 const std::vector<std::string>& devices) {
    int written = 0;
    for (const auto& skin_name : skins_to_draw(skins)) {
        // Loaded before any page is built, since controls such as the text button and text field
        // take their colours from the skin while being constructed.
        skin().load(skin_name);
        const auto dir = outdir / skin_name;
        std::error_code ec;
        // The error is not examined here; a directory that could not be made shows up when a shot
        // is saved into it.
        std::filesystem::create_directories(dir, ec);
        for (const auto& device_name : devices.empty() ? kDevices : devices) {
            auto device = platform::device_profile(device_name);
            if (!device.ok()) {
                std::cerr << "wyrazomat: " << device.error().message << "\n";
                return 2;
            }
            // A fixed start time gives each device the same clock readings on every run.
            platform::ManualClock clock(1'700'000'000);
            auto e = start_engine(*device, clock);
            if (!e) return 1;
            for (const auto& page : gallery_pages()) {
                // Every page gets a root of its own, so removing that one node clears the whole
                // page.
                auto& root = e->scene_layer().add<engine::Group>();
                build_gallery_page(*e, page, root);
                // Two frames a second apart: every fade and slide has ended, without
                // drawing the sixty frames between (slow on the big phone).
                e->run_frame();
                clock.advance_ms(1000);
                e->run_frame();
                const auto file = dir / (device_name + "-" + page + ".png");
                if (auto saved = e->save_shot(file.string()); !saved.ok()) {
                    std::cerr << "wyrazomat: " << saved.error().message << "\n";
                    return 1;
                }
                ++written;
                // Names Node's remove(), which takes this node from its parent, as opposed to the
                // group's, which takes a child. The frame after it lets the engine settle before
                // the next page is built.
                root.engine::Node::remove();
                e->run_frame();
            }
            app_services().engine.reset();  // before its clock goes
        }
    }
    // One skin on the two default devices makes 2 * 9 = 18 pictures.
    std::cout << "gallery: " << written << " pictures in " << outdir.string() << "\n";
    return 0;
}

// A fresh player's store for one preview, in a directory of its own that
// goes when the preview is drawn.
std::optional<SettingsHome> fresh_store(const std::filesystem::path& dir, const platform::Clock& clock) {
    std::error_code ec;
    // Clears what an interrupted run may have left, so the player really is a fresh one.
    std::filesystem::remove_all(dir, ec);
    std::filesystem::create_directories(dir, ec);
    auto preferences = platform::FilePreferences::open(dir);
    auto credentials = platform::FileCredentialStore::open(dir);
    if (!preferences.ok() || !credentials.ok()) {
        // When both stores fail, the preferences' error is the one printed.
        std::cerr << "wyrazomat: "
                  << (preferences.ok() ? credentials.error().message : preferences.error().message) << "\n";
        return std::nullopt;
    }
    SettingsHome home;
    home.preferences = std::move(preferences).value();
    home.credentials = std::move(credentials).value();
    // Only the address is kept: the clock must live until the settings are dropped.
    home.clock = &clock;
    return home;
}

// The store goes before its directory: nothing writes into the next one.
void drop_store(const std::filesystem::path& dir) {
    auto& services = app_services();
    services.engine.reset();
    services.sounds.reset();
    services.settings.reset();
    services.stores = {};
    std::error_code ec;
    // Runs last, so files written while the services above are torn down go as well.
    std::filesystem::remove_all(dir, ec);
}

// The Mini Word page reads the player's settings: a fresh player's, gone
// when the pictures are drawn.
int run_gallery(const std::filesystem::path& outdir, const std::vector<std::string>& skins,
                const std::vector<std::string>& devices) {
    // Serves the settings for the whole run; draw_gallery() makes another clock for each device's
    // engine.
    platform::ManualClock clock(1'700'000'000);
    const auto store_dir = outdir / ".store";
    auto home = fresh_store(store_dir, clock);
    if (!home) return 1;
    app_services().open_settings(std::move(*home));
    // The code is kept until the store is dropped, so a failed drawing also leaves no store
    // directory behind.
    const int code = draw_gallery(outdir, skins, devices);
    drop_store(store_dir);
    return code;
}

int run_previews(const std::filesystem::path& outdir) {
    std::error_code ec;
    std::filesystem::create_directories(outdir, ec);
    const auto store_dir = outdir / ".store";
    // A card of 130 by 211 points at scale 2, thus 260 by 422 pixels.
    platform::DeviceInfo card;
    card.profile = "shop-card";
    card.platform = "ios";
    card.width_pt = 130;
    card.height_pt = 211;
    card.content_scale = 2;
    // An empty list asks for every shipped skin that has a file.
    for (const auto& name : skins_to_draw({})) {
        skin().load(name);
        platform::ManualClock clock(1'700'000'000);
        // A fresh player on Mini Word: its panel needs no server.
        auto home = fresh_store(store_dir, clock);
        if (!home) return 1;
        app_services().open_settings(std::move(*home));
        // Stored before the lobby scene is entered, so the lobby finds the mode already chosen.
        settings().setValue("global_game_mode", std::string("miniWord"));
        auto e = start_engine(card, clock);
        if (!e) return 1;
        register_lobby(e->scenes());
        e->scenes().go_to(kLobbyScene);
        e->step(1000);
        const auto file = outdir / (name + ".png");
        // The shot needs the living engine, so it comes before drop_store(); its result is
        // examined afterwards, so the store goes even when saving failed.
        auto saved = e->save_shot(file.string());
        drop_store(store_dir);
        if (!saved.ok()) {
            std::cerr << "wyrazomat: " << saved.error().message << "\n";
            return 1;
        }
        std::cout << file.string() << "\n";
    }
    return 0;
}

}  // namespace

// Each name is both a case in build_gallery_page() and a part of the picture's file name. A new
// page belongs in both places: draw_gallery() does not look at the returned bool.
std::vector<std::string> gallery_pages() {
    return {"controls",     "tabs1",          "popup",         "question",      "question-warning",
            "tooltip-left", "tooltip-centre", "tooltip-right", "miniword-marks"};
}

// An unknown name returns false and leaves root untouched. The three tooltip pages put x at 20,
// 160 and 310 to show the bubble near the left edge, in the middle and near the right edge.
bool build_gallery_page(engine::Engine& engine, const std::string& page, engine::Group& root) {
    if (page == "controls")
        build_controls(engine, root);
    else if (page == "tabs1")
        build_tabs1(engine, root);
    else if (page == "popup")
        build_popup(engine, root);
    else if (page == "question")
        build_question(engine, root, false);
    else if (page == "question-warning")
        build_question(engine, root, true);
    else if (page == "tooltip-left")
        build_tooltips(engine, root, 20, 300, "Dotknij litery\ni przeciągnij palcem");
    else if (page == "tooltip-centre")
        build_tooltips(engine, root, 160, 300, "Tu widać czas do końca rundy");
    else if (page == "tooltip-right")
        build_tooltips(engine, root, 310, 120, "Zamknij, gdy skończysz");
    else if (page == "miniword-marks")
        build_miniword_marks(engine, root);
    else
        return false;
    return true;
}

namespace {

int gallery_run(const std::string& mode, const std::vector<std::string>& args) {
    if (args.empty()) {
        std::cerr << "wyrazomat: " << mode << " needs an output directory\n";
        return 2;
    }
    // The previews use the directory alone; further arguments are not looked at.
    if (mode == "--skin-previews") return run_previews(args[0]);
    std::vector<std::string> skins, devices;
    for (std::size_t i = 1; i < args.size(); ++i) {
        // The options may repeat and mix: after the directory, "--skin dark --device phone-notch"
        // fills one entry in each list. An option standing last has no value and is reported as
        // unknown.
        if ((args[i] == "--skin" || args[i] == "--device") && i + 1 < args.size()) {
            (args[i] == "--skin" ? skins : devices).push_back(args[i + 1]);
            ++i;
        } else {
            std::cerr << "wyrazomat: unknown gallery argument \"" << args[i] << "\"\n";
            return 2;
        }
    }
    return run_gallery(args[0], skins, devices);
}


}  // namespace

int gallery_main(const std::string& mode, const std::vector<std::string>& args) {
    // Created before gallery_run(), whose helpers use app_services() throughout, and destroyed
    // when the run is over.
    AppServices services;
    return gallery_run(mode, args);
}

}  // namespace wz::app
