#pragma once
// `menu`: the row of rounded buttons at the bottom of the lobby. The fifth
// item changes between "Discord" and "TikTok" every 10.2 s (a 10 s wait and
// a 200 ms slide out, then the new face slides back in); its id always
// matches the face shown. During the Halloween promotion a hidden picture
// sits over "Sklep" and pops up on every resume.
#include <functional>
#include <string>
#include <vector>

#include "client/app/helpers/streak.h"
#include "client/engine/handle.h"
#include "client/engine/node.h"

namespace wz::engine {
class Image;
class RoundedRect;
class Text;
}  // namespace wz::engine

namespace wz::engine {
class Engine;
}

namespace wz::app::lobby {

struct MenuChoice {
    std::string id;
};

class Menu : public engine::Group {
public:
    static constexpr double kItemSize = 48, kIconSize = 24, kItemGap = 12, kTitleOffset = 36;
    static constexpr double kTitleSize = 14, kSlide = 200, kPromotionSize = 32;
    static constexpr std::int64_t kSwapWaitMs = 10000, kSlideOutMs = 200, kSlideInMs = 400;

    using OnChoice = std::function<void(const MenuChoice&)>;
    // The row centred on the screen with its bottom on the lower limit; the
    // promotion is decided by the engine clock's local date.
    static Menu& create(engine::Engine& engine, engine::Group& parent, OnChoice onChoice);
    Menu(engine::Engine& engine, OnChoice onChoice);
    std::string_view type_name() const override { return "menu"; }

    void pause();
    void resume();

    // The top of the row's squares in the parent's coordinates.
    double top() const;
    // An item's square: its centre in the parent's coordinates.
    engine::Point item_centre(std::size_t index) const;
    const std::string& item_id(std::size_t index) const { return items_.at(index).id; }
    const engine::Text& item_title(std::size_t index) const { return *items_.at(index).title; }
    std::size_t size() const { return items_.size(); }
    // The promotion picture, or nullptr outside the promotion.
    engine::Image* promotion() const { return promotion_; }

private:
    engine::Engine& engine_;
    struct Item {
        std::string id;
        engine::Group* group = nullptr;
        engine::RoundedRect* square = nullptr;
        engine::Image* icon = nullptr;
        engine::Text* title = nullptr;
    };
    void add_item(const std::string& id, const std::string& title, const std::string& icon_file, double x);
    void set_icon(Item& item, const std::string& file);
    void press(std::size_t index, bool down);
    void start_swap_timer();
    void slide_out();
    void swap_face();
    void play_promotion();

    OnChoice onChoice_;
    std::vector<Item> items_;
    engine::Image* promotion_ = nullptr;
    engine::Handle swapTimer_;
    bool paused_ = false;
};

}  // namespace wz::app::lobby
