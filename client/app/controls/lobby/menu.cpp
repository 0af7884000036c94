/*
 * Lays out the lobby's row of five buttons and reports the chosen one by its id. Each item is a
 * group with a square that takes the touch, an icon and a title; press() animates it and calls
 * onChoice_ on release. The fifth item alternates between two faces in a loop: the timer calls
 * slide_out(), which leads to swap_face(), which starts the timer again. pause() and resume() hold
 * that timer, and resume() also replays the seasonal image over the store item when there is one.
 */
#include "client/app/controls/lobby/menu.h"

#include "client/app/appServices.h"
#include "client/app/controls/lobby/press.h"
#include "client/app/helpers/fitText.h"
#include "client/app/helpers/image.h"
#include "client/app/helpers/screen.h"
#include "client/app/helpers/skin.h"
#include "client/engine/engine.h"
#include "client/engine/image.h"
#include "client/engine/shapes.h"
#include "client/engine/text.h"

namespace wz::app::lobby {
namespace {

constexpr const char* kDiscordIcon = "img/discord-logo.png";
constexpr const char* kTikTokIcon = "img/tiktok-logo.png";
constexpr const char* kPromotionImage = "img/halloween25/shop-promo.png";
// Positions in items_, so they depend on the order of the add_item() calls in the constructor.
constexpr std::size_t kStoreItem = 1, kFifthItem = 4;
constexpr double kTitleMargin = 4, kMinTitleSize = 10;
constexpr double kPressedScale = 1.1, kPressedIconScale = 1.2, kPromotionStart = 0.1;
constexpr std::int64_t kPressMs = 100, kReleaseMs = 150;
constexpr std::int64_t kPromotionWaitMs = 1500, kPromotionGrowMs = 800, kPromotionShrinkMs = 500;

}  // namespace

Menu& Menu::create(engine::Engine& engine, engine::Group& parent, OnChoice onChoice) {
    return parent.add<Menu>(engine, std::move(onChoice));
}

Menu::Menu(engine::Engine& engine, OnChoice onChoice) : engine_(engine), onChoice_(std::move(onChoice)) {
    set_name("menu");
    const auto& icons = skin().default_.icons;
    const double step = kItemSize + kItemGap;
    // Two steps left of the middle, which puts the third of the five items exactly at the centre.
    const double first = engine::kContentWidth / 2 - 2 * step;
    add_item("profile", "Profil", icons.profile.getFilename(), first);
    add_item("store", "Sklep", icons.store.getFilename(), first + step);
    add_item("settings", "Ustawienia", icons.settings.getFilename(), first + 2 * step);
    add_item("help", "Pomoc", icons.help.getFilename(), first + 3 * step);
    add_item("discord", "Discord", kDiscordIcon, first + 4 * step);
    // The row's lowest point is the bottom of the titles.
    const auto& title = *items_.front().title;
    set_y(screen().maxY - kTitleOffset - title.height() / 2);

    // The date is checked once, at construction; a menu that lives past midnight keeps what was
    // decided here.
    if (halloween25_runs(local_date(engine_.clock().wall_seconds()))) {
        const Item& store = items_[kStoreItem];
        promotion_ = &add<engine::Image>(skin().resource_path(kPromotionImage), kPromotionSize, kPromotionSize);
        promotion_->set_name("promotion");
        // Centred on the top right corner of the store's square.
        promotion_->set_position(store.group->x() + kItemSize / 2, -kItemSize / 2);
        promotion_->set_visible(false);
    }
    start_swap_timer();
}

void Menu::add_item(const std::string& id, const std::string& title, const std::string& icon_file, double x) {
    const auto& style = skin().lobby.menuItem;
    Item item;
    item.id = id;
    item.group = &add<engine::Group>();
    item.group->set_name(id).set_position(x, 0);
    item.square = &item.group->add<engine::RoundedRect>(kItemSize, kItemSize, style.getRadius());
    item.square->set_fill(style.getFill());
    item.square->set_name("menu-" + id);  // scripts tap it by this name
    item.icon = &item.group->add<engine::Image>("");
    item.icon->set_tint(style.getTextColor());
    item.icon->set_name("icon");
    item.title = &item.group->add<engine::Text>(title, style.getFont(), kTitleSize);
    item.title->set_color(style.getTextColor());
    item.title->set_position(0, kTitleOffset);
    // "Ustawienia" is wider than an item's share of the row in most fonts.
    fit_width(*item.title, kItemSize + kItemGap - kTitleMargin, kMinTitleSize);
    item.title->set_name("title");
    items_.push_back(item);
    Item& added = items_.back();
    set_icon(added, icon_file);
    // The handlers keep the index, not a reference: later push_back calls may move the items in
    // memory.
    const std::size_t index = items_.size() - 1;
    on_press(engine_, *added.square, {[this, index] { press(index, true); },
                                      [this, index](const engine::TouchEvent&) { press(index, false); }});
}

void Menu::set_icon(Item& item, const std::string& file) {
    const auto [w, h] = aspectRatio(file, kIconSize);
    item.icon->set_file(skin().resource_path(file));
    item.icon->set_size(w, h);
}

double Menu::top() const { return y() - kItemSize / 2; }

// Adds the menu's own position, so the result is in the parent's coordinates; for the fifth item
// it shifts during a slide. An index out of range throws.
engine::Point Menu::item_centre(std::size_t index) const {
    const Item& item = items_.at(index);
    return {x() + item.group->x(), y() + item.group->y()};
}

// The choice is reported wherever the finger lifts: the square keeps the
// touch focus from the moment it is touched.
void Menu::press(std::size_t index, bool down) {
    Item& item = items_[index];
    auto scale = [&e = engine_](engine::Node& node, double to, std::int64_t ms) {
        // A quick release can come while the press is still growing; the old tween is dropped so
        // that the two do not pull the scale both ways.
        e.tweens().cancel_all(node);
        e.tween(node, engine::TweenTargets().scale_to(to), engine::TweenOptions::over(ms));
    };
    scale(*item.square, down ? kPressedScale : 1, down ? kPressMs : kReleaseMs);
    scale(*item.icon, down ? kPressedIconScale : 1, down ? kPressMs : kReleaseMs);
    // The id is read on release, so the fifth item reports the face it has at that moment, even if
    // it changed under the finger.
    if (down || !onChoice_) return;
    const std::string id = item.id;  // the callback may leave the lobby
    onChoice_(MenuChoice{id});
}

void Menu::start_swap_timer() {
    engine::Engine& e = engine_;
    swapTimer_ = e.after(kSwapWaitMs, [this] { slide_out(); }, lifetime());
    // A menu paused during the slide keeps its next wait for the resume.
    if (paused_) e.timers().pause(swapTimer_, e.now_ms());
}

void Menu::slide_out() {
    // The timer has fired, so its handle is dropped. A pause() during the slide is remembered in
    // paused_ and applied when start_swap_timer() makes the next one.
    swapTimer_ = {};
    Item& fifth = items_[kFifthItem];
    engine_.tween(*fifth.group, engine::TweenTargets().x_to(fifth.group->x() + kSlide),
                  engine::TweenOptions::over(kSlideOutMs).then([this] { swap_face(); }));
}

void Menu::swap_face() {
    Item& fifth = items_[kFifthItem];
    const bool to_tik_tok = fifth.id == "discord";
    fifth.id = to_tik_tok ? "tiktok" : "discord";
    fifth.title->set_text(to_tik_tok ? "TikTok" : "Discord");
    set_icon(fifth, to_tik_tok ? kTikTokIcon : kDiscordIcon);
    // The group stands kSlide to the right at this point, so moving back by the same amount
    // returns it to its place.
    engine_.tween(*fifth.group, engine::TweenTargets().x_to(fifth.group->x() - kSlide),
                  engine::TweenOptions::over(kSlideInMs, engine::Easing::out_back).after(kSlideOutMs));
    // The wait counts from the swap, not from the end of the slide back. It has to be longer than
    // kSlideOutMs + kSlideInMs, or the next slide would start from a position in between and the
    // item would drift.
    start_swap_timer();
}

void Menu::pause() {
    paused_ = true;
    engine::Engine& e = engine_;
    // Holds only the wait for the next swap; a slide already under way runs to its end.
    e.timers().pause(swapTimer_, e.now_ms());
}

void Menu::resume() {
    paused_ = false;
    engine::Engine& e = engine_;
    e.timers().resume(swapTimer_, e.now_ms());
    play_promotion();
}

void Menu::play_promotion() {
    if (!promotion_) return;
    engine::Engine* e = &engine_;
    engine::Image& image = *promotion_;
    // resume() may come while an earlier play is still running, so that one is stopped and the
    // image starts small again.
    e->tweens().cancel_all(image);
    image.set_visible(true).set_scale(kPromotionStart);
    // One play takes 1500 ms of waiting, 800 of growing, 1500 at full size and 500 of shrinking,
    // 4300 ms in all; then the image is hidden until the next resume().
    e->tween(image, engine::TweenTargets().scale_to(1),
             engine::TweenOptions::over(kPromotionGrowMs, engine::Easing::out_back)
                 .after(kPromotionWaitMs)
                 .then([e, &image] {
                     e->tween(image, engine::TweenTargets().scale_to(kPromotionStart),
                              engine::TweenOptions::over(kPromotionShrinkMs, engine::Easing::in_back)
                                  .after(kPromotionWaitMs)
                                  .then([&image] { image.set_visible(false); }));
                 }));
}

}  // namespace wz::app::lobby
