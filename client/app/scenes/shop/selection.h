#pragma once
// What a shop page reports when the player taps one of its cards or tiles;
// the pages only report, the shop carries the choice out.
#include <functional>
#include <string>

#include "client/app/api/legacyAvatar.h"

namespace wz::app {

struct ShopSelection {
    std::string name;  // "skin" or "avatar"
    std::string id;    // "skin": the skin's name
    std::string filename;              // "avatar": the picture
    AvatarRequirements requirements;   // "avatar": what unlocks it
};

using ShopSelect = std::function<void(const ShopSelection&)>;

}  // namespace wz::app
