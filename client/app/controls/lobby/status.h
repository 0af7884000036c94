#pragma once
// `status`: the lobby's status block, a 288-point column 16 points from the
// left with the skin's logo over a rounded background that holds the
// current mode's panel. It keeps exactly one panel once a mode is loaded;
// loading another mode destroys the old panel first, then fades the
// background in and moves the block to its centre line.
#include <memory>
#include <string>

#include "client/app/controls/lobby/statusPanel.h"
#include "client/engine/node.h"

namespace wz::engine {
class Image;
class RoundedRect;
}  // namespace wz::engine

namespace wz::engine {
class Engine;
}

namespace wz::app::lobby {

class Status : public engine::Group {
public:
    static constexpr double kWidth = 288, kLeft = 16, kLogoWidth = 177, kLogoHeight = 50, kGap = 12;
    static constexpr std::int64_t kSwitchMs = 500;

    // Builds the block in `parent`, which also takes the panels' dialogs.
    static Status& create(engine::Engine& engine, engine::Group& parent, double centre_y);
    Status(engine::Engine& engine, engine::Group& dialogs, double centre_y);
    std::string_view type_name() const override { return "status"; }

    void loadUI(const std::string& mode);
    void pause();
    void resume();
    void destroy();
    bool isLoaded() const { return panel_ != nullptr; }
    const std::string& mode() const { return mode_; }

    const engine::RoundedRect& background() const { return *background_; }
    engine::Group& panelGroup() const { return *panelGroup_; }
    double centre_y() const { return centreY_; }

private:
    engine::Engine& engine_;
    double height() const;

    engine::NodeRef<engine::Group> dialogs_;
    double centreY_;
    engine::RoundedRect* background_ = nullptr;
    engine::Group* panelGroup_ = nullptr;
    std::string mode_;
    std::unique_ptr<StatusPanel> panel_;
};

}  // namespace wz::app::lobby
