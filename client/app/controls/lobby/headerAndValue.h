#pragma once
// `headerAndValue`: a caption over a large number, both centred on half the
// given width; the mini-game lobby panels show their counts with it.
#include <cstdint>
#include <string>

#include "client/engine/node.h"

namespace wz::engine {
class Text;
}

namespace wz::app::lobby {

class HeaderAndValue : public engine::Group {
public:
    static constexpr double kHeaderSize = 20, kValueSize = 60;

    // Adds the block to `parent` with its top at the parent's origin.
    static HeaderAndValue& create(engine::Group& parent, double width);
    explicit HeaderAndValue(double width);
    std::string_view type_name() const override { return "headerAndValue"; }

    void updateHeader(const std::string& text);
    void updateValue(const std::string& text);
    void updateValue(std::int64_t value);

    const engine::Text& header() const { return *header_; }
    const engine::Text& value() const { return *value_; }

private:
    engine::Text* header_ = nullptr;
    engine::Text* value_ = nullptr;
};

}  // namespace wz::app::lobby
