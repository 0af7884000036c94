#pragma once
// `keyValueLabel`: a statistics row, 272 x 48, the key on the left and the
// value on the right; `even` rows take the alternate colours.
#include <string>

#include "client/engine/node.h"

namespace wz::engine {
class Text;
}

namespace wz::app {

class KeyValueLabel : public engine::Group {
public:
    static constexpr double kWidth = 272, kHeight = 48, kInset = 12;

    KeyValueLabel(const std::string& key, const std::string& value, bool even);
    std::string_view type_name() const override { return "keyValueLabel"; }
    const engine::Text& key_text() const { return *key_; }
    const engine::Text& value_text() const { return *value_; }

private:
    engine::Text* key_ = nullptr;
    engine::Text* value_ = nullptr;
};

}  // namespace wz::app
