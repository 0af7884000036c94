/*
 * Makes a lobby panel out of two centred lines of text. The factory keeps the title and builds a
 * panel from it on each call; the panel puts its texts in a group of its own, which destroy()
 * takes out again without touching the rest of the lobby's group.
 */
#include "client/app/controls/lobby/comingSoonPanel.h"

#include "client/app/helpers/skin.h"
#include "client/engine/text.h"

namespace wz::app::lobby {
namespace {

constexpr double kTitleSize = 24, kMessageSize = 20, kGap = 12;

class ComingSoonPanel final : public StatusPanel {
public:
    ComingSoonPanel(engine::Group& group, double width, const std::string& title) {
        const auto& d = skin().default_;
        auto& items = group.add<engine::Group>();
        items.set_name("comingSoon");
        auto& heading = items.add<engine::Text>(title, d.text2.getFont(), kTitleSize);
        heading.set_color(d.text2.getTextColor());
        heading.set_anchor(0.5, 0).set_position(width / 2, kGap);
        auto& message = items.add<engine::Text>("Ten tryb już wkrótce", d.text1.getFont(), kMessageSize);
        message.set_color(d.text1.getTextColor());
        // Placed from the heading's real height: a heading 30 points high puts the message at 12 +
        // 30 + 12 = 54.
        message.set_anchor(0.5, 0).set_position(width / 2, heading.y() + heading.height() + kGap);
        items_ = &items;
    }
    void resume() override {}
    void pause() override {}
    void destroy() override {
        // Does nothing when the reference no longer yields a node.
        if (auto* items = items_.get()) items->engine::Node::remove();
    }

private:
    engine::NodeRef<engine::Group> items_;
};

}  // namespace

StatusPanelFactory comingSoonPanel(std::string title) {
    return [title = std::move(title)](engine::Group& group, double width, engine::Group&) {
        return std::make_unique<ComingSoonPanel>(group, width, title);
    };
}

}  // namespace wz::app::lobby
