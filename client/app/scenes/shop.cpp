/*
 * Connects the shop's tabs, its pages and the two flows a choice can start. The pages are built
 * once in create and report taps through a single callback, which on_select turns into a skin
 * change, a move to the login scene or an avatar change. The account object and the avatar flow
 * live from create to destroy; callbacks that may run later check these pointers first. Account
 * answers arrive through the listener set in create.
 */
#include "client/app/scenes/shop.h"

#include <vector>

#include "client/app/api/accountTypes.h"
#include "client/app/api/api.h"
#include "client/app/controls/background.h"
#include "client/app/controls/popupApiError.h"
#include "client/app/controls/tabs.h"
#include "client/app/controls/topBar.h"
#include "client/app/helpers/analytics.h"
#include "client/app/helpers/avatarChange.h"
#include "client/app/helpers/navigation.h"
#include "client/app/helpers/settings.h"
#include "client/app/helpers/skin_change.h"
#include "client/app/helpers/streak.h"
#include "client/app/scenes/shop/avatars.h"
#include "client/app/scenes/shop/halloween25.h"
#include "client/app/scenes/shop/skins.h"
#include "client/engine/engine.h"
#include "client/engine/widgets/scroll_view.h"

namespace wz::app {
namespace {

using PageFactory = engine::Group& (*)(engine::Engine&, engine::Group&, const ShopSelect&);

struct ShopTab {
    TabItem item;
    PageFactory create;
};

// The order here is also the page order, as create uses the index for the page's x. The event is
// judged by the engine clock's local date at the moment of building.
std::vector<ShopTab> shop_tabs(engine::Engine& engine) {
    std::vector<ShopTab> tabs;
    if (halloween25_runs(local_date(engine.clock().wall_seconds())))
        tabs.push_back({{"event", "HALLOWEEN"}, &shop::halloween25::create});
    tabs.push_back({{"skins", "SKÓRKI"}, &shop::skins::create});
    tabs.push_back({{"avatars", "AVATARY"}, &shop::avatars::create});
    return tabs;
}

// An answer without the error flag still counts as failed unless its code is 200.
bool failed(const ApiEvent& e) { return e.isError || e.code != 200; }

}  // namespace

ShopScene::ShopScene() = default;
// Defined here because the header only forward-declares the types held by the unique_ptr members,
// and deleting them needs the full types.
ShopScene::~ShopScene() = default;

void ShopScene::create(const engine::SceneParams&) {
    account_ = api::getAccountApi();
    account_->setEventListener([this](const ApiEvent& e) { on_account_event(e); });
    // The callback checks account_ because destroy clears it.
    change_ = std::make_unique<AvatarChange>(engine(), view(), [this] {
        if (account_) account_->renewToken();
    }, true);

    auto& background = view().add<Background>();
    auto& content = view().add<engine::Group>();
    content.set_name("content");
    // After the content: with the bar hidden the close button sits over the
    // tab bar's right end and must stay on top of it.
    TopBar& bar = TopBar::create(view(), [this] { close(); });
    // Must precede the building of the pages: add_page_box measures down to the bottom of the
    // screen and needs the final vertical position.
    content.set_y(bar.content_y());

    const std::vector<ShopTab> tabs = shop_tabs(engine());
    std::vector<TabItem> items;
    for (const ShopTab& tab : tabs) items.push_back(tab.item);
    auto [pages, tab_bar] = add_tabbed_pages(engine(), content, background, std::move(items), kPagesBelowBar);
    tabs_ = &tab_bar;
    const ShopSelect select = [this](const ShopSelection& choice) { on_select(choice); };
    for (std::size_t k = 0; k < tabs.size(); ++k) {
        engine::Group& page = tabs[k].create(engine(), pages, select);
        // The factories build at x 0; page k is then moved k page widths to the right, so the
        // third page starts at two widths.
        page.set_x(static_cast<double>(k) * TabBar::kPageWidth);
        // Only direct children of a page are searched, so a scroll view nested deeper would not
        // turn the pages with a sideways swipe.
        for (const auto& child : page.children())
            if (auto* list = dynamic_cast<engine::ScrollView*>(child.get())) turn_pages_from(*list, tab_bar);
    }

    // The tab bar's y is relative to the content, so the content's own y is added to get the bar's
    // middle in the view.
    bar.setCloseY(content.y() + tab_bar.y() + TabBar::kHeight / 2);
}

void ShopScene::on_select(const ShopSelection& choice) {
    if (choice.name == "skin") {
        change_skin(engine(), choice.id);
        return;
    }
    if (choice.name != "avatar" || !change_) return;
    // A device account has no server profile to take a picture: sign in first.
    if (settings().session.getAccountType() == accountTypes::device) {
        replace_scene(engine(), kLoginScene);
        return;
    }
    change_->start(choice.filename, choice.requirements);
}

void ShopScene::show(engine::Phase phase, const engine::SceneParams&) {
    if (phase != engine::Phase::did || !account_) return;
    account_->verifyToken();
    analytics().logScene("Shop");
}

void ShopScene::destroy() {
    // Freed at the next safe point: answers in between find nothing.
    change_.reset();
    // The account goes last, since the avatar flow's callback uses it.
    account_.reset();
}

bool ShopScene::on_back_button() {
    close();
    // The press counts as handled even when a running upload makes close do nothing.
    return true;
}

void ShopScene::close() {
    if (change_ && change_->uploading()) return;
    return_to_lobby(engine());
}

void ShopScene::on_account_event(const ApiEvent& event) {
    // Failures of other endpoints are passed over without a popup.
    if (event.endpoint == "auth" && failed(event)) showAuthError(engine(), view(), event);
}

void register_shop(engine::SceneManager& scenes) {
    scenes.register_scene(kShopScene, [] { return std::make_unique<ShopScene>(); });
}

}  // namespace wz::app
