#pragma once
// `tooltip`: a dark red speech bubble whose pointer touches a point of the
// screen, over a light shade, for first-run explanations. Any tap closes it;
// its callback runs after it is gone, so the next tooltip of a chain opened
// from there is the only one on screen. It counts among open_dialogs().
#include <functional>
#include <string>

#include "client/app/controls/popup.h"

namespace wz::engine {
class Engine;
}

namespace wz::app {

class Tooltip : public DialogFrame {
public:
    static constexpr double kPointerWidth = 30, kPointerHeight = 20;
    static constexpr double kEdgeLeft = 5, kEdgeRight = 300;
    // Where the body may go: the close mark stands 12 points out on the right.
    static constexpr double kBodyMinX = 5, kBodyMaxX = 308;
    static constexpr std::int64_t kFadeInMs = 500;

    static Tooltip& create(engine::Engine& engine, engine::Group& parent, double x, double y, const std::string& text,
                           std::function<void()> on_close = {});
    Tooltip(engine::Engine& engine, double x, double y, const std::string& text, std::function<void()> on_close);
    std::string_view type_name() const override { return "tooltip"; }

    void close();
    // The bubble's body and the pointer's tip, in the parent's coordinates.
    engine::Bounds body() const { return body_; }
    engine::Point tip() const { return tip_; }
    double pointer_centre_from_left() const { return base_from_ + kPointerWidth / 2; }
    double pointer_base_from_left() const { return base_from_; }

private:
    std::function<void()> on_close_;
    engine::Bounds body_;
    engine::Point tip_;
    double base_from_ = 0;  // the pointer's base, from the body's left end
};

}  // namespace wz::app
