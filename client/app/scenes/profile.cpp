/*
 * Builds the player's profile as empty pages first and fills them when the server answers. Once
 * the scene is on screen the token is verified, a good answer to that requests the profile, and
 * the profile's answer fills the rows, name and badges and fades the first page in. A timer
 * started along with the check does the same fade if no usable answer comes in time. The account
 * client is held from create() to destroy(), and later callbacks test it for null before using it.
 */
#include "client/app/scenes/profile.h"

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "client/app/api/api.h"
#include "client/app/controls/background.h"
#include "client/app/controls/keyValueLabel.h"
#include "client/app/controls/popupApiError.h"
#include "client/app/controls/popupYesNo.h"
#include "client/app/controls/progress.h"
#include "client/app/controls/tabs.h"
#include "client/app/controls/textButton.h"
#include "client/app/helpers/analytics.h"
#include "client/app/helpers/dateText.h"
#include "client/app/helpers/fitText.h"
#include "client/app/helpers/image.h"
#include "client/app/helpers/level.h"
#include "client/app/helpers/navigation.h"
#include "client/app/helpers/screen.h"
#include "client/app/helpers/skin.h"
#include "client/app/helpers/sounds.h"
#include "client/engine/engine.h"
#include "client/engine/shapes.h"
#include "client/engine/text.h"
#include "client/engine/widgets/scroll_view.h"

namespace wz::app {
namespace {

using nlohmann::json;

// The page's middle is x = 160, so the inner column of 272 starts at 160 - 136 = 24.
constexpr double kCentreX = 160, kBoxWidth = 296, kInnerWidth = 272, kInnerX = kCentreX - kInnerWidth / 2;
constexpr double kPad = 10, kRowGap = 4, kRowStep = 48 + kRowGap;
// Profile page: the user box (avatar over the name), the progress bar, two
// rows and the two buttons, at fixed places so "WYLOGUJ" stays put when
// the page shows without data.
constexpr double kUserTop = kPad, kAvatarSize = 100, kAvatarY = kUserTop + kPad + kAvatarSize / 2;
constexpr double kNameSize = 30, kNameMinSize = 16, kNameBand = 36, kNameY = kUserTop + kPad + kAvatarSize + 4 + kNameBand / 2;
constexpr double kUserHeight = kPad + kAvatarSize + 4 + kNameBand + 8;
// Traced down the page: the user box runs from 10 to 168, the progress bar sits at 178 and the
// rows start at 198.
constexpr double kProgressY = kUserTop + kUserHeight + kPad, kRowsY = kProgressY + 10 + kPad;
// Buttons are placed by their middle, hence the half heights: two row steps from 198 reach 302,
// and 6 + 24 more puts "EDYTUJ" at 332, which leads to 388 for "WYLOGUJ" and 422 for the box
// height.
constexpr double kButtonHeight = 48, kEditY = kRowsY + 2 * kRowStep + 6 + kButtonHeight / 2;
constexpr double kLogoutY = kEditY + kButtonHeight + 8;
constexpr double kProfileBoxHeight = kLogoutY + kButtonHeight / 2 + kPad;
// Statistics page: seven rows.
constexpr int kStatsRows = 7;
// 12 above and below the rows, less the gap after the last one: 24 + 7 * 52 - 4 = 384. kStatsRows
// must match the number of rows fill() adds.
constexpr double kStatsBoxHeight = 12 * 2 + kStatsRows * kRowStep - kRowGap;
// Badges page: rows of three 86-point images, 93 points apart.
constexpr double kBadgeSize = 86, kBadgeStep = 93, kBadgesWidth = 3 * kBadgeStep, kBadgesTop = 12;

const char* const kLogoutTitle = "Wyloguj";
const char* const kLogoutQuestion = "Czy na pewno chcesz się wylogować?";

bool failed(const ApiEvent& e) { return e.isError || e.code != 200; }

// The decoder has checked every field; these readers still take a missing
// or odd one as empty rather than trusting that.
std::string text_at(const json& j, const char* key) {
    auto it = j.find(key);
    return it != j.end() && it->is_string() ? it->get<std::string>() : std::string();
}
double number_at(const json& j, const char* key) {
    auto it = j.find(key);
    return it != j.end() && it->is_number() ? it->get<double>() : 0;
}
// Takes integers only: a number written as 12.0 is held as floating point by the JSON library and
// gives 0 here, while number_at() accepts both kinds.
std::int64_t whole_at(const json& j, const char* key) {
    auto it = j.find(key);
    return it != j.end() && it->is_number_integer() ? it->get<std::int64_t>() : 0;
}
std::vector<std::string> badge_urls(const json& j) {
    std::vector<std::string> out;
    auto it = j.find("badges");
    if (it == j.end() || !it->is_array()) return out;
    // An object without a url still adds an empty string and so keeps its cell in the grid; an
    // entry that is not an object takes no cell.
    for (const auto& badge : *it)
        if (badge.is_object()) out.push_back(text_at(badge, "url"));
    return out;
}

// Always two digits after the point, so 12.5 becomes "12.50"; snprintf cuts the text at 63
// characters rather than overrun the buffer.
std::string two_decimals(double v) {
    char out[64];
    std::snprintf(out, sizeof out, "%.2f", v);
    return out;
}

engine::RoundedRect& add_box(engine::Group& page, const skin_kinds::Panel& style, double width, double height) {
    auto& box = page.add<engine::RoundedRect>(width, height, style.getRadius());
    box.set_fill(style.getFill());
    box.set_anchor(0.5, 0).set_position(kCentreX, 0);
    return box;
}

// Rows follow each other every 52 points from top, and every second one, starting with the second,
// gets the flag true.
void add_rows(engine::Group& parent, double top, const std::vector<std::pair<std::string, std::string>>& rows) {
    for (std::size_t i = 0; i < rows.size(); ++i) {
        auto& row = parent.add<KeyValueLabel>(rows[i].first, rows[i].second, i % 2 == 1);
        row.set_position(kInnerX, top + static_cast<double>(i) * kRowStep);
    }
}

}  // namespace

ProfileScene::ProfileScene() = default;
ProfileScene::~ProfileScene() = default;

void ProfileScene::create(const engine::SceneParams&) {
    account_ = api::getAccountApi();
    account_->setEventListener([this](const ApiEvent& e) { on_account_event(e); });

    auto& background = view().add<Background>();
    auto& content = view().add<engine::Group>();
    content.set_name("content");
    auto [pages, tabs] = add_tabbed_pages(engine(), content, background,
                                          {{"profile", "PROFIL"}, {"stats", "STATYSTYKI"}, {"badges", "ODZNAKI"}},
                                          kPagesBelowBar);
    tabs_ = &tabs;

    auto& close_icon = add_close_button(view(), [&e = engine()] { return_to_lobby(e); });
    place_below_close(view(), content, close_icon, kBarBelowClose);

    // The three pages lie side by side, one page width apart, in the same order as the tabs above.
    const char* names[] = {"profilePage", "statsPage", "badgesPage"};
    std::vector<engine::Group*> page(3);
    for (int i = 0; i < 3; ++i) {
        page[i] = &pages.add<engine::Group>();
        page[i]->set_name(names[i]).set_x(i * TabBar::kPageWidth);
    }
    // All three pages must be built before an answer is handled, because fill() uses the groups
    // stored here without a null check. That holds since the first request goes out only in
    // show().
    build_profile_page(*page[0]);
    build_stats_page(*page[1]);
    build_badges_page(*page[2]);
}

void ProfileScene::build_profile_page(engine::Group& page) {
    profile_page_ = &page;
    page.set_alpha(0);
    add_box(page, skin().profile.group, kBoxWidth, kProfileBoxHeight);

    user_box_ = &page.add<engine::Group>();
    // Only fill() shows this box, so a page revealed by the timer has no empty frame where the
    // player would be.
    user_box_->set_name("userBox").set_visible(false);
    auto& user = user_box_->add<engine::RoundedRect>(kInnerWidth, kUserHeight, skin().profile.groupUser.getRadius());
    user.set_fill(skin().profile.groupUser.getFill());
    user.set_anchor(0.5, 0).set_position(kCentreX, kUserTop);

    profile_rows_ = &page.add<engine::Group>();
    profile_rows_->set_name("profileRows");

    const double button_width = kInnerWidth;
    edit_ = &page.add<TextButton>(skin().default_.button1, "EDYTUJ", button_width, kButtonHeight, [this] { open_editor(); });
    edit_->set_position(kCentreX, kEditY).set_name("edit");
    edit_->set_visible(false);
    auto& logout = page.add<TextButton>(skin().default_.button3, "WYLOGUJ", button_width, kButtonHeight,
                                        [this] { ask_logout(); });
    logout.set_position(kCentreX, kLogoutY).set_name("logout");
}

void ProfileScene::build_stats_page(engine::Group& page) {
    add_box(page, skin().profile.group, kBoxWidth, kStatsBoxHeight);
    stats_rows_ = &page.add<engine::Group>();
    stats_rows_->set_name("statsRows");
}

void ProfileScene::build_badges_page(engine::Group& page) {
    auto& box = add_box(page, skin().profile.group, kBoxWidth, 0);
    // The box starts with height 0, so it has to be stretched before the scroll area takes its
    // height from it. The max() below keeps that height from going negative when little room is
    // left.
    setMaxHeight(box);
    badges_ = &page.add<engine::ScrollView>(engine(), kBadgesWidth, std::max(0.0, box.height() - 2 * kBadgesTop));
    badges_->set_position(kCentreX - kBadgesWidth / 2, kBadgesTop).set_name("badges");
    badges_->set_content_size(kBadgesWidth, 0);
}

void ProfileScene::show(engine::Phase phase, const engine::SceneParams&) {
    // Requests wait until the scene is fully on screen; the phase before that does nothing.
    if (phase != engine::Phase::did || !account_) return;
    account_->verifyToken();
    // Cancelling first means a timer still running is never lost by overwriting its handle.
    stop_fallback();
    fallback_ = engine().after(kFallbackMs, [this] { reveal(); }, view().lifetime());
    analytics().logScene("Profile");
}

void ProfileScene::hide(engine::Phase phase) {
    // The timer stops as soon as the scene begins to leave, so it cannot start a fade on a page
    // that is going away.
    if (phase == engine::Phase::will) stop_fallback();
}

void ProfileScene::destroy() {
    stop_fallback();
    // Answers still on their way find no client.
    account_.reset();
}

bool ProfileScene::on_back_button() {
    close();
    return true;
}

void ProfileScene::close() { close_to_lobby(engine()); }

void ProfileScene::stop_fallback() {
    engine().cancel(fallback_);
    fallback_ = {};
}

// The first half of the chain asks for the profile only after a good "auth" answer, and the second
// half fills the pages. A failed answer shows its error but leaves the timer running, so the page
// with the sign-out button still appears; the same goes for a profile without an object as data.
void ProfileScene::on_account_event(const ApiEvent& event) {
    if (event.endpoint == "auth") {
        if (failed(event))
            showAuthError(engine(), view(), event);
        else if (account_)
            account_->getProfile();
    } else if (event.endpoint == "profile") {
        if (failed(event)) {
            showGenericError(engine(), view(), event);
        } else if (event.data && event.data->is_object()) {
            stop_fallback();
            fill(*event.data);
        }
    }
}

// Adds new nodes to the groups and removes none, so it is meant for one call per scene. Missing
// fields do not stop it: texts come out empty and numbers as 0.
void ProfileScene::fill(const json& profile) {
    showImageFromUrl(engine(), text_at(profile, "avatar"), *user_box_, kCentreX, kAvatarY, kAvatarSize, kAvatarSize);
    const auto& style = skin().profile.textUser;
    auto& name = user_box_->add<engine::Text>(text_at(profile, "display_name"), style.getFont(), kNameSize);
    name.set_color(style.getTextColor());
    name.set_position(kCentreX, kNameY).set_name("displayName");
    // The name may take 252 points, the inner width less 10 on either side, with 16 as the
    // smallest size.
    fit_width(name, kInnerWidth - 2 * kPad, kNameMinSize);
    user_box_->set_visible(true);

    const std::int64_t points = whole_at(profile, "points");
    const Level level = level_for_points(points);
    const std::string level_text = std::to_string(level.level);
    const std::string joined = local_date_text(number_at(profile, "added"));
    profile_rows_->add<Progress>(level.percent).set_position(kInnerX, kProgressY);
    add_rows(*profile_rows_, kRowsY, {{"Poziom", level_text}, {"Dołaczył", joined}});
    edit_->set_visible(true);

    // The top of 12 is the same margin that kStatsBoxHeight counts: the seventh row ends at 12 + 7
    // * 52 - 4 = 372, which leaves 12 to the box's edge.
    add_rows(*stats_rows_, 12,
             {{"Poziom", level_text},
              {"Liczba punktów", std::to_string(points)},
              {"Średnia punktów", two_decimals(number_at(profile, "points_avg"))},
              {"Liczba gier", std::to_string(whole_at(profile, "games"))},
              {"Liczba słów", std::to_string(whole_at(profile, "words_all"))},
              {"Najwięcej słów", std::to_string(whole_at(profile, "words_max"))},
              {"Dołaczył", joined}});

    const std::vector<std::string> badges = badge_urls(profile);
    for (std::size_t i = 0; i < badges.size(); ++i) {
        // Images are placed by the middle of their cell, hence the 0.5: badge 4 is in column 1 and
        // row 1, so x and y are both 1.5 * 93 = 139.5.
        const double x = (static_cast<double>(i % 3) + 0.5) * kBadgeStep;
        const double y = (static_cast<double>(i / 3) + 0.5) * kBadgeStep;
        showImageFromUrl(engine(), badges[i], badges_->content(), x, y, kBadgeSize, kBadgeSize);
    }
    // Adding 2 before the division rounds the row count up: 7 badges need 3 rows and a height of
    // 279, and no badges give 0.
    badges_->set_content_size(kBadgesWidth, static_cast<double>((badges.size() + 2) / 3) * kBadgeStep);
    reveal();
}

// May run twice, by the timer and then by a late profile; the second fade has the same target of
// 1, so a page already shown stays as it is.
void ProfileScene::reveal() {
    engine().tween(*profile_page_, engine::TweenTargets().fade_to(1), engine::TweenOptions::over(kRevealMs));
}

void ProfileScene::ask_logout() {
    PopupYesNo::create(engine(), view(), kLogoutTitle, kLogoutQuestion, "TAK", "NIE", true, [this](bool yes) {
        if (!yes) return;
        // Signing out has to come before the lobby opens, and the client is tested because
        // destroy() may have released it while the question was up.
        if (account_) account_->logout();
        // The dialog has played "button".
        return_to_lobby(engine());
    });
}

void ProfileScene::open_editor() {
    sounds().playGfx("button");
    replace_scene(engine(), kProfileEditScene);
}

void register_profile(engine::SceneManager& scenes) {
    scenes.register_scene(kProfileScene, [] { return std::make_unique<ProfileScene>(); });
}

}  // namespace wz::app
